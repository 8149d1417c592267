#version 430 core

// Debug view of the depth pre-pass: the view distance as grey, black at the near plane and white at the far one,
// linear in distance so that depth steps read as they are in the scene.
#include "Shaders/viewDistance.glsl"

uniform sampler2D uDepthMap;

layout(location = 0) out vec4 oColor;

void main()
{
	float distance = ViewDistance(texelFetch(uDepthMap, ivec2(gl_FragCoord.xy), 0).r);
	oColor = vec4(vec3(clamp((distance - uNear) / (uFar - uNear), 0.0, 1.0)), 1.0);
}
