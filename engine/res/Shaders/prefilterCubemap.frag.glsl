#version 430 core

in vec3 vLocalPosition;

uniform samplerCube uEnvironmentMap;
uniform float uRoughness;

layout(location = 0) out vec4 oColor;

const uint SAMPLE_COUNT = 128u;

#include "Shaders/cubemapCapture.glsl"
#include "Shaders/ggx.glsl"
#include "Shaders/importanceSampling.glsl"

// Prefilters the environment with the GGX lobe of this level's roughness, taking the view direction equal to
// the normal as the split-sum approximation does. Samples are weighted by N.L, and each reads the mip level
// whose texels match its share of the lobe, so a modest sample count gives no fireflies or banding.
void main()
{
	vec3 normal = CubemapTexelDirection(vLocalPosition);
	// A smooth surface reflects a single direction: the environment itself.
	if (uRoughness <= 0.0)
	{
		oColor = vec4(textureLod(uEnvironmentMap, normal, 0.0).rgb, 1.0);
		return;
	}
	vec3 view = normal;

	float faceSize = float(textureSize(uEnvironmentMap, 0).x);
	float texelSolidAngle = 4.0 * PI / (6.0 * faceSize * faceSize);
	float maxLod = float(textureQueryLevels(uEnvironmentMap) - 1);

	vec3 radianceSum = vec3(0.0);
	float weightSum = 0.0;
	for (uint i = 0u; i < SAMPLE_COUNT; ++i)
	{
		vec3 halfVector = ImportanceSampleGGX(Hammersley(i, SAMPLE_COUNT), normal, uRoughness);
		vec3 lightDirection = normalize(2.0 * dot(view, halfVector) * halfVector - view);
		float NdotL = dot(normal, lightDirection);
		if (NdotL <= 0.0)
			continue;

		// With N = V the sample density of the light direction is D(h) / 4.
		float NdotH = max(dot(normal, halfVector), 0.0);
		float density = DistributionGGX(NdotH, uRoughness) / 4.0 + 1e-4;
		float sampleSolidAngle = 1.0 / (float(SAMPLE_COUNT) * density);
		float lod = clamp(0.5 * log2(sampleSolidAngle / texelSolidAngle) + 1.0, 0.0, maxLod);
		radianceSum += textureLod(uEnvironmentMap, lightDirection, lod).rgb * NdotL;
		weightSum += NdotL;
	}
	oColor = vec4(radianceSum / max(weightSum, 1e-4), 1.0);
}
