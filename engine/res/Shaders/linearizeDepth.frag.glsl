#version 430 core

// Turns the pre-pass depth back into the distance from the camera plane, in world units, written to every channel.
// Depth 1 (nothing drawn) gives the far plane.
#include "Shaders/viewDistance.glsl"

uniform sampler2D uDepth;

layout(location = 0) out vec4 oDistance;

void main()
{
	float distance = ViewDistance(texelFetch(uDepth, ivec2(gl_FragCoord.xy), 0).r);
	oDistance = vec4(vec3(distance), 1.0);
}
