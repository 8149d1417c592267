#version 430 core

in vec3 vLocalPosition;

uniform samplerCube uEnvCubemap;

layout(location = 0) out vec4 oColor;

const uint SAMPLE_COUNT = 512u;

#include "Shaders/cubemapCapture.glsl"
#include "Shaders/importanceSampling.glsl"

// Convolves the environment with the cosine lobe around the texel's normal. Directions are drawn with density
// cos(theta) / pi, so every sample weighs the same and the mean is irradiance / pi: multiplied by the albedo it
// is the diffuse light. Each sample reads the environment's mip level whose texels cover about the sample's
// share of the hemisphere, which keeps the result smooth with few samples.
void main()
{
	vec3 normal = CubemapTexelDirection(vLocalPosition);
	mat3 tangentFrame = TangentFrame(normal);

	float faceSize = float(textureSize(uEnvCubemap, 0).x);
	float texelSolidAngle = 4.0 * PI / (6.0 * faceSize * faceSize);
	// The smallest levels average whole faces, which would carry light across the horizon.
	float maxLod = max(log2(faceSize) - 3.0, 0.0);

	vec3 radianceSum = vec3(0.0);
	for (uint i = 0u; i < SAMPLE_COUNT; ++i)
	{
		vec2 xi = Hammersley(i, SAMPLE_COUNT);
		float phi = 2.0 * PI * xi.x;
		float cosTheta = sqrt(1.0 - xi.y);
		float sinTheta = sqrt(xi.y);
		vec3 sampleDirection = tangentFrame * vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);

		float density = max(cosTheta, 1e-3) / PI;
		float sampleSolidAngle = 1.0 / (float(SAMPLE_COUNT) * density);
		float lod = clamp(0.5 * log2(sampleSolidAngle / texelSolidAngle), 0.0, maxLod);
		radianceSum += textureLod(uEnvCubemap, sampleDirection, lod).rgb;
	}
	oColor = vec4(radianceSum / float(SAMPLE_COUNT), 1.0);
}
