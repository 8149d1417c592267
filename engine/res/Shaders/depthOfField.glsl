// Depth of field by gathering over a disc, shared by the reduced-resolution gather and the full-resolution pass.
// uDepth holds view distances (the linearised depth).
#include "Shaders/dofRadius.glsl"
#include "Shaders/mathConstants.glsl"

uniform sampler2D uImage;
uniform sampler2D uDepth;
uniform float uTime;

// A disc gets about one sample per pixel it covers, up to this many.
const int DOF_MAX_SAMPLE_COUNT = 48;
const int DOF_MIN_SAMPLE_COUNT = 8;
// Fewer serve a gather texel: every pixel blends four texels, each with its spiral turned its own way.
const int DOF_GATHER_SAMPLE_COUNT = 24;
const float GOLDEN_ANGLE = 2.39996323;

// Marks a gather texel left for the full-resolution pass; no signed radius comes near it.
const float DOF_NOT_GATHERED = -1.0e4;

// Jimenez's interleaved gradient noise: turns the sample spiral per pixel, so its rings become fine grain instead
// of visible copies of the image; the time term keeps the grain from standing still.
float SpiralRotation(vec2 pixel)
{
	float noise = fract(52.9829189 * fract(dot(pixel, vec2(0.06711056, 0.00583715))));
	return 2.0 * PI * fract(noise + uTime * 7.31);
}

// The blurred colour of `pixel`, whose own colour, distance and blur radius the caller has read, from at most
// `maxSamples` samples. With `isNothingInFront` (a constant, so the compiler drops the distance reads) the caller
// knows no sample lies nearer than the pixel: every sample then weighs 1, as the distance test would give it.
vec3 GatherDisc(ivec2 pixel, vec3 centreColor, float centreDistance, float centreRadius, int maxSamples,
                bool isNothingInFront)
{
	vec2 centre = vec2(pixel) + 0.5;
	float rotation = SpiralRotation(centre);
	ivec2 lastTexel = ivec2(uRes.xy) - 1;
	int sampleCount = clamp(int(ceil(PI * centreRadius * centreRadius)), DOF_MIN_SAMPLE_COUNT, maxSamples);
	// Sample i lies at angle i * GOLDEN_ANGLE + rotation: its direction is the previous one turned by the golden
	// angle, a complex product instead of a sine and a cosine per sample.
	vec2 direction = vec2(cos(rotation), sin(rotation));
	const vec2 GOLDEN_TURN = vec2(cos(GOLDEN_ANGLE), sin(GOLDEN_ANGLE));
	vec3 colorSum = centreColor;
	float weightSum = 1.0;
	for (int i = 0; i < sampleCount; ++i)
	{
		float sampleOffset = centreRadius * sqrt((float(i) + 0.5) / float(sampleCount));
		vec2 position = centre + sampleOffset * direction;
		direction = vec2(direction.x * GOLDEN_TURN.x - direction.y * GOLDEN_TURN.y,
		                 direction.x * GOLDEN_TURN.y + direction.y * GOLDEN_TURN.x);
		// Colour and distance come from the same texel, unfiltered, so a sample is never half of two surfaces.
		ivec2 texel = clamp(ivec2(floor(position)), ivec2(0), lastTexel);

		// Whatever lies behind this pixel is spread by this pixel's own blur. Something in front only reaches it
		// as far as its own blur spreads, so sharp objects do not bleed a halo into the blurred scene behind them.
		float weight = 1.0;
		if (!isNothingInFront)
		{
			float sampleDistance = texelFetch(uDepth, texel, 0).r;
			if (sampleDistance < centreDistance)
			{
				float reach = length(vec2(texel) + 0.5 - centre);
				weight = clamp(BlurRadius(sampleDistance) - reach + 0.5, 0.0, 1.0);
			}
		}
		colorSum += texelFetch(uImage, texel, 0).rgb * weight;
		weightSum += weight;
	}
	return colorSum / weightSum;
}

// The gather image's texel at `fragment`: the disc of the pixel its sample sits on, with that pixel's signed blur
// radius in alpha, or DOF_NOT_GATHERED where the disc is too small to be taken from this image.
vec4 GatherTexel(ivec2 fragment, bool isNothingInFront)
{
	ivec2 pixel = min(fragment * DOF_GATHER_SCALE + DOF_GATHER_SCALE / 2, ivec2(uRes.xy) - 1);
	float distance = texelFetch(uDepth, pixel, 0).r;
	float radius = BlurRadius(distance);
	// Half the upsample radius: a pixel just wide enough to be upsampled still finds neighbours a little
	// sharper than itself.
	if (radius < DOF_UPSAMPLE_RADIUS * 0.5)
		return vec4(0.0, 0.0, 0.0, DOF_NOT_GATHERED);
	vec3 color = GatherDisc(pixel, texelFetch(uImage, pixel, 0).rgb, distance, radius, DOF_GATHER_SAMPLE_COUNT,
	                        isNothingInFront);
	return vec4(color, SignedBlurRadius(distance));
}
