#version 430 core

in vec3 vLocalPosition;

uniform sampler2D uEquirectangularMap;

layout(location = 0) out vec4 oColor;

#include "Shaders/cubemapCapture.glsl"
#include "Shaders/equirectangular.glsl"

void main()
{
	vec3 direction = CubemapTexelDirection(vLocalPosition);
	oColor = vec4(textureLod(uEquirectangularMap, EquirectangularCoordinates(direction), 0.0).rgb, 1.0);
}
