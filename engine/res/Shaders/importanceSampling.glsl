// Low-discrepancy sample points and the directions the image-based-lighting tables are integrated over.
#ifndef IMPORTANCE_SAMPLING_GLSL
#define IMPORTANCE_SAMPLING_GLSL

#include "Shaders/mathConstants.glsl"

// The bits of `bits` mirrored about the binary point: the Van der Corput sequence in base 2.
float RadicalInverse(uint bits)
{
	bits = (bits << 16u) | (bits >> 16u);
	bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
	bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
	bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
	bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
	return float(bits) * 2.3283064365386963e-10;
}

vec2 Hammersley(uint index, uint count) { return vec2(float(index) / float(count), RadicalInverse(index)); }

// Columns tangent, bitangent, normal: turns a direction around +Z into one around `normal`.
mat3 TangentFrame(vec3 normal)
{
	vec3 up = abs(normal.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
	vec3 tangent = normalize(cross(up, normal));
	vec3 bitangent = cross(normal, tangent);
	return mat3(tangent, bitangent, normal);
}

// Half vector around +Z drawn with density D(h) * cos(theta_h), alpha = roughness^2.
vec3 ImportanceSampleGGX(vec2 xi, float roughness)
{
	float alpha = roughness * roughness;
	float phi = 2.0 * PI * xi.x;
	float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (alpha * alpha - 1.0) * xi.y));
	float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
	return vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
}

// The same around `normal`.
vec3 ImportanceSampleGGX(vec2 xi, vec3 normal, float roughness)
{
	return normalize(TangentFrame(normal) * ImportanceSampleGGX(xi, roughness));
}

#endif
