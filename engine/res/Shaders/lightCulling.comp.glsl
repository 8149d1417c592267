#version 430 core

// Sorts the point lights into 16x16-pixel screen tiles, one work group per tile, for the viewport being drawn. A
// light is listed for a tile when its sphere (centre and range) touches the tile's slice of the view frustum: the
// tile's rectangle seen from the camera, from the near plane to the farthest depth the pre-pass left in the tile (the
// far plane where it drew nothing). Lights wholly behind the opaque scene are thus left out. The near side stays at
// the near plane because translucent surfaces write no depth yet lie in front of it and read the same lists. An
// orthographic camera's rays are parallel, so there the slice is a box.
//
// Each tile's list is its slice of MAX_LIGHTS_PER_TILE entries in VisibleLightIndices, tiles row by row from the
// bottom-left one. It holds the light indices in ascending order and ends with -1, unless it fills the slice.
//
// A work group has 8 threads, each owning four mask words: few threads make the barriers cheap where the driver
// runs threads as coroutines, and each thread builds the tile's frustum, which 8 threads do in one vector batch.
layout(local_size_x = 8) in;

#include "Shaders/pointLights.glsl"
#include "Shaders/screenTiles.glsl"

layout(std430, binding = 1) writeonly buffer VisibleLightIndices
{
	int Indices[];
} visibleLights;

// The nearest and farthest pre-pass depth of each tile's pixels in the viewport, tiles row by row from the
// bottom-left one: depth of field sorts its tiles by them. Tiles outside the viewport are left as they were.
layout(std430, binding = 2) writeonly buffer TileDepthBounds
{
	vec2 Bounds[];
} tileDepths;

uniform sampler2D uDepthMap;
uniform mat4 uViewFromWorld;
uniform mat4 uClipFromView;
// Set with the camera's other matrices; the tiles are culled in view space, so it goes unread.
uniform mat4 uClipFromWorld;
// 1 for an orthographic camera, 0 for a perspective one.
uniform int uIsOrthographic;
uniform int uScreenSizeX;
uniform int uScreenSizeY;
uniform int uWorkGroupsX;
uniform int uWorkGroupsY;
uniform int uLightCount;
// The viewport being drawn, in pixels: the camera's frustum spans it, and only its pixels are culled for.
uniform vec2 uViewportMin;
uniform vec2 uViewportSize;

const int MAX_LIGHTS_PER_TILE = 1024;
const int MASK_WORDS = MAX_LIGHTS_PER_TILE / 32;
const int THREAD_COUNT = 8;
const int WORDS_PER_THREAD = MASK_WORDS / THREAD_COUNT;
const int LIST_TERMINATOR = -1;

shared uint tileMinDepthBits;
shared uint tileMaxDepthBits;
// Bit i set: light i touches the tile.
shared uint visibleMask[MASK_WORDS];

// The tile's frustum in view space: corners 0-3 on the near side, 4-7 on the far side, both counter-clockwise
// from the bottom-left; planes with normals pointing out (near, far, then the four sides).
vec3 corners[8];
vec4 planes[6];

vec3 ViewFromNdc(mat4 viewFromClip, vec3 ndc)
{
	vec4 position = viewFromClip * vec4(ndc, 1.0);
	return position.xyz / position.w;
}

// The box of an orthographic camera's tile: its corners are the tile's rectangle unprojected onto the near plane
// and onto the tile's farthest depth; its sides run along the view direction.
void BuildTileBox(mat4 viewFromClip, vec2 ndcCorners[4], float maxDepth, float nearDistance, float farDistance)
{
	for (int i = 0; i < 4; ++i)
	{
		corners[i] = ViewFromNdc(viewFromClip, vec3(ndcCorners[i], -1.0));
		corners[i + 4] = ViewFromNdc(viewFromClip, vec3(ndcCorners[i], maxDepth * 2.0 - 1.0));
	}

	planes[0] = vec4(0.0, 0.0, 1.0, nearDistance);
	planes[1] = vec4(0.0, 0.0, -1.0, -farDistance);
	// Taken over the whole depth range, so a tile whose farthest depth is the near plane still gets its sides.
	vec3 alongView = ViewFromNdc(viewFromClip, vec3(0.0, 0.0, 1.0)) - ViewFromNdc(viewFromClip, vec3(0.0, 0.0, -1.0));
	vec3 inside = (corners[0] + corners[2]) * 0.5;
	for (int i = 0; i < 4; ++i)
	{
		vec3 normal = normalize(cross(corners[(i + 1) % 4] - corners[i], alongView));
		if (dot(normal, inside - corners[i]) > 0.0)
			normal = -normal;
		planes[i + 2] = vec4(normal, -dot(normal, corners[i]));
	}
}

void BuildTileFrustum(ivec2 pixelMin, ivec2 pixelMax, float maxDepth)
{
	mat4 viewFromClip = inverse(uClipFromView);
	float nearDistance = -ViewFromNdc(viewFromClip, vec3(0.0, 0.0, -1.0)).z;
	float farDistance = -ViewFromNdc(viewFromClip, vec3(0.0, 0.0, maxDepth * 2.0 - 1.0)).z;

	vec2 ndcMin = (vec2(pixelMin) - uViewportMin) / uViewportSize * 2.0 - 1.0;
	vec2 ndcMax = (vec2(pixelMax) - uViewportMin) / uViewportSize * 2.0 - 1.0;
	vec2 ndcCorners[4] = vec2[](ndcMin, vec2(ndcMax.x, ndcMin.y), ndcMax, vec2(ndcMin.x, ndcMax.y));
	if (uIsOrthographic != 0)
	{
		BuildTileBox(viewFromClip, ndcCorners, maxDepth, nearDistance, farDistance);
		return;
	}
	for (int i = 0; i < 4; ++i)
	{
		// The camera sits at the origin: every point of a corner's ray is a multiple of its near-plane point.
		vec3 ray = ViewFromNdc(viewFromClip, vec3(ndcCorners[i], -1.0));
		ray /= -ray.z;
		corners[i] = ray * nearDistance;
		corners[i + 4] = ray * farDistance;
	}

	planes[0] = vec4(0.0, 0.0, 1.0, nearDistance);
	planes[1] = vec4(0.0, 0.0, -1.0, -farDistance);
	vec3 inside = (corners[4] + corners[6]) * 0.5;
	for (int i = 0; i < 4; ++i)
	{
		vec3 normal = normalize(cross(corners[i + 4], corners[(i + 1) % 4 + 4]));
		if (dot(normal, inside) > 0.0)
			normal = -normal;
		planes[i + 2] = vec4(normal, 0.0);
	}
}

float PlaneDistance(int plane, vec3 point) { return dot(planes[plane].xyz, point) + planes[plane].w; }

float SegmentDistance(vec3 point, vec3 start, vec3 end)
{
	vec3 segment = end - start;
	float t = clamp(dot(point - start, segment) / max(dot(segment, segment), 1e-12), 0.0, 1.0);
	return length(point - (start + segment * t));
}

// Exact test: the sphere touches the frustum when the frustum's closest point lies within the radius. Outside a
// convex solid that point is either the foot of the centre on a face it projects into, or on an edge.
bool SphereTouchesFrustum(vec3 centre, float radius)
{
	bool isInside = true;
	for (int i = 0; i < 6; ++i)
	{
		float distance = PlaneDistance(i, centre);
		if (distance > radius)
			return false;
		isInside = isInside && distance <= 0.0;
	}
	if (isInside)
		return true;

	float closest = 1e30;
	for (int face = 0; face < 6; ++face)
	{
		float distance = PlaneDistance(face, centre);
		if (distance <= 0.0)
			continue;
		vec3 foot = centre - planes[face].xyz * distance;
		bool isOnFace = true;
		for (int other = 0; other < 6; ++other)
			isOnFace = isOnFace && (other == face || PlaneDistance(other, foot) <= 1e-5 * (1.0 + length(foot)));
		if (isOnFace)
			closest = min(closest, distance);
	}
	for (int i = 0; i < 4; ++i)
	{
		int next = (i + 1) % 4;
		closest = min(closest, SegmentDistance(centre, corners[i], corners[next]));
		closest = min(closest, SegmentDistance(centre, corners[i + 4], corners[next + 4]));
		closest = min(closest, SegmentDistance(centre, corners[i], corners[i + 4]));
	}
	return closest <= radius;
}

void main()
{
	ivec2 tile = ivec2(gl_WorkGroupID.xy);
	uint thread = gl_LocalInvocationIndex;
	// A tile on the viewport's border is culled for its pixels inside the viewport; one wholly outside is not
	// read while this viewport is drawn.
	ivec2 pixelMin;
	ivec2 pixelMax;
	TilePixels(tile, ivec2(uWorkGroupsX, uWorkGroupsY), ivec2(uScreenSizeX, uScreenSizeY), ivec2(uViewportMin),
	           ivec2(uViewportSize), pixelMin, pixelMax);
	int listStart = (tile.y * uWorkGroupsX + tile.x) * MAX_LIGHTS_PER_TILE;
	if (any(greaterThanEqual(pixelMin, pixelMax)))
	{
		if (thread == 0u)
			visibleLights.Indices[listStart] = LIST_TERMINATOR;
		return;
	}

	if (thread == 0u)
	{
		tileMinDepthBits = floatBitsToUint(1.0);
		tileMaxDepthBits = 0u;
	}
	uint firstWord = thread * uint(WORDS_PER_THREAD);
	for (uint word = firstWord; word < firstWord + uint(WORDS_PER_THREAD); ++word)
		visibleMask[word] = 0u;
	memoryBarrierShared();
	barrier();

	// Depths are 0..1, whose float bits order like the values.
	float minDepth = 1.0;
	float maxDepth = 0.0;
	ivec2 extent = pixelMax - pixelMin;
	if (all(greaterThanEqual(extent, ivec2(2))))
	{
		// One gather reads a 2x2 block of depths, a quarter of the reads one by one. Blocks start two pixels apart;
		// where a side has an odd number of pixels the last block is pulled back inside, reading some twice.
		vec2 texelSize = 1.0 / vec2(textureSize(uDepthMap, 0));
		for (int y = pixelMin.y; y < pixelMax.y; y += 2)
			for (int x = pixelMin.x + 2 * int(thread); x < pixelMax.x; x += 2 * THREAD_COUNT)
			{
				ivec2 block = min(ivec2(x, y), pixelMax - 2);
				vec4 depths = textureGather(uDepthMap, (vec2(block) + 1.0) * texelSize, 0);
				minDepth = min(minDepth, min(min(depths.x, depths.y), min(depths.z, depths.w)));
				maxDepth = max(maxDepth, max(max(depths.x, depths.y), max(depths.z, depths.w)));
			}
	}
	else
	{
		for (int y = pixelMin.y; y < pixelMax.y; ++y)
			for (int x = pixelMin.x + int(thread); x < pixelMax.x; x += THREAD_COUNT)
			{
				float depth = texelFetch(uDepthMap, ivec2(x, y), 0).r;
				minDepth = min(minDepth, depth);
				maxDepth = max(maxDepth, depth);
			}
	}
	atomicMin(tileMinDepthBits, floatBitsToUint(minDepth));
	atomicMax(tileMaxDepthBits, floatBitsToUint(maxDepth));
	memoryBarrierShared();
	barrier();

	if (thread == 0u)
		tileDepths.Bounds[tile.y * uWorkGroupsX + tile.x] =
		    vec2(uintBitsToFloat(tileMinDepthBits), uintBitsToFloat(tileMaxDepthBits));
	BuildTileFrustum(pixelMin, pixelMax, uintBitsToFloat(tileMaxDepthBits));
	int lightCount = min(uLightCount, MAX_LIGHTS_PER_TILE);
	for (int i = int(thread); i < lightCount; i += THREAD_COUNT)
	{
		PointLight light = lightBuffer.Lights[i];
		float range = light.RangeIntensity.x;
		if (range <= 0.0)
			continue;
		vec3 centre = (uViewFromWorld * vec4(light.Position.xyz, 1.0)).xyz;
		if (SphereTouchesFrustum(centre, range))
			atomicOr(visibleMask[i / 32], 1u << uint(i % 32));
	}
	memoryBarrierShared();
	barrier();

	// Each thread writes its mask words' lights after those of the words before them, keeping the list sorted.
	int slot = 0;
	for (uint word = 0u; word < firstWord; ++word)
		slot += bitCount(visibleMask[word]);
	for (uint word = firstWord; word < firstWord + uint(WORDS_PER_THREAD); ++word)
	{
		uint bits = visibleMask[word];
		while (bits != 0u)
		{
			visibleLights.Indices[listStart + slot] = int(word) * 32 + findLSB(bits);
			++slot;
			bits &= bits - 1u;
		}
	}
	if (thread == uint(THREAD_COUNT - 1) && slot < MAX_LIGHTS_PER_TILE)
		visibleLights.Indices[listStart + slot] = LIST_TERMINATOR;
}
