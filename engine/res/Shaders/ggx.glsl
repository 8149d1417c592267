// The GGX (Trowbridge-Reitz) normal distribution, alpha = roughness^2, shared by the lighting and the prefiltered
// environment so the lobe lit directly and the one read from the sky are the same.
#ifndef GGX_GLSL
#define GGX_GLSL

#include "Shaders/mathConstants.glsl"

float DistributionGGX(float NdotH, float roughness)
{
	float alphaSquared = roughness * roughness * roughness * roughness;
	float denominator = NdotH * NdotH * (alphaSquared - 1.0) + 1.0;
	return alphaSquared / (PI * denominator * denominator);
}

#endif
