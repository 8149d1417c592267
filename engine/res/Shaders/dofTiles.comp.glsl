#version 430 core

// Sorts the viewport's 16x16-pixel tiles by the work depth of field does for their pixels, from the tiles' depth
// bounds that light culling left. A software rasteriser runs every branch of a program for every pixel, so each kind
// of tile gets a program holding only what its pixels need:
// - FOCUS: every pixel lies in the focus band and is copied;
// - WIDE: every pixel is blurred widely and, around it, the four nearest gather texels are all blurred alike (checked
//   over the tile and its eight neighbours, which hold every texel its pixels read), so the pixel is the filtered read
//   of the gather image, exactly what the full program gives it;
// - MIXED: anything else, drawn by the full depth-of-field program.
// One work group sorts one row of tiles. Each run of neighbouring tiles of one kind becomes one rectangle (two
// triangles in the viewport's clip space), appended to its kind's part of TileVertices and counted in its kind's
// indirect draw, whose count starts at 0: few large triangles rasterise much faster than many small ones.
layout(local_size_x = 64) in;

#include "Shaders/dofRadius.glsl"

layout(std430, binding = 2) readonly buffer TileDepthBounds
{
	vec2 Bounds[];
} tileDepths;

struct DrawArraysCommand
{
	uint Count;
	uint InstanceCount;
	uint First;
	uint BaseInstance;
};

layout(std430, binding = 3) buffer TileDraws
{
	DrawArraysCommand Commands[3];
	// The tiles of each kind, for tests and the benchmark.
	uint TileCounts[3];
} tileDraws;

layout(std430, binding = 4) writeonly buffer TileVertices
{
	vec4 Positions[];
} tileVertices;

uniform float uNear;
uniform float uFar;
uniform int uWorkGroupsX;
uniform int uWorkGroupsY;
// The viewport in pixels (x, y, width, height).
uniform vec4 uViewport;
// The tiles that may be WIDE, (minX, minY, maxX, maxY) both ends included: the viewport's tiles less those near a
// side it shares with another part of the screen, where gather texels hold pixels from outside the viewport.
uniform vec4 uWideTiles;

const int TILE_SIZE = 16;
const uint KIND_FOCUS = 0u;
const uint KIND_WIDE = 1u;
const uint KIND_MIXED = 2u;
// A tile outside the viewport.
const uint KIND_NONE = 3u;
// Rows of up to this many tiles (16384 pixels).
const int MAX_ROW_TILES = 1024;

shared uint rowKinds[MAX_ROW_TILES];

// The same expression as the depth linearisation; a stored distance is a half float, so the bounds are widened by
// more than its rounding.
vec2 DistanceBounds(vec2 depthBounds)
{
	vec2 ndcDepth = depthBounds * 2.0 - 1.0;
	vec2 distance = 2.0 * uNear * uFar / (uFar + uNear - ndcDepth * (uFar - uNear));
	return distance * vec2(1.0 - 1.0 / 1024.0, 1.0 + 1.0 / 1024.0);
}

// The smallest and largest blur radius of distances within `bounds`.
vec2 RadiusBounds(vec2 bounds)
{
	float nearestOffset = bounds.y < uDOFpoint ? uDOFpoint - bounds.y : max(bounds.x - uDOFpoint, 0.0);
	float farthestOffset = max(abs(bounds.x - uDOFpoint), abs(bounds.y - uDOFpoint));
	return vec2(BlurRadiusAtOffset(nearestOffset), BlurRadiusAtOffset(farthestOffset));
}

// The tile's pixels as light culling lays them out (the last column and row reach to the screen's edge), within the
// viewport.
void TilePixels(ivec2 tile, out ivec2 pixelMin, out ivec2 pixelMax)
{
	ivec2 screenSize = ivec2(uRes.xy);
	pixelMin = tile * TILE_SIZE;
	pixelMax = min(pixelMin + TILE_SIZE, screenSize);
	if (tile.x == uWorkGroupsX - 1)
		pixelMax.x = screenSize.x;
	if (tile.y == uWorkGroupsY - 1)
		pixelMax.y = screenSize.y;
	ivec4 viewport = ivec4(uViewport);
	pixelMin = max(pixelMin, viewport.xy);
	pixelMax = min(pixelMax, viewport.xy + viewport.zw);
}

uint TileKind(ivec2 tile)
{
	ivec2 pixelMin;
	ivec2 pixelMax;
	TilePixels(tile, pixelMin, pixelMax);
	if (any(greaterThanEqual(pixelMin, pixelMax)))
		return KIND_NONE;

	vec2 ownBounds = DistanceBounds(tileDepths.Bounds[tile.y * uWorkGroupsX + tile.x]);
	if (RadiusBounds(ownBounds).y < 0.5)
		return KIND_FOCUS;
	if (any(lessThan(tile, ivec2(uWideTiles.xy))) || any(greaterThan(tile, ivec2(uWideTiles.zw))))
		return KIND_MIXED;

	// Neighbours beyond the screen's edge do not exist; those inside it lie in the viewport here.
	ivec2 neighbourMin = max(tile - 1, ivec2(0));
	ivec2 neighbourMax = min(tile + 1, ivec2(uWorkGroupsX, uWorkGroupsY) - 1);
	vec2 bounds = ownBounds;
	for (int y = neighbourMin.y; y <= neighbourMax.y; ++y)
		for (int x = neighbourMin.x; x <= neighbourMax.x; ++x)
		{
			vec2 neighbour = DistanceBounds(tileDepths.Bounds[y * uWorkGroupsX + x]);
			bounds = vec2(min(bounds.x, neighbour.x), max(bounds.y, neighbour.y));
		}
	vec2 radii = RadiusBounds(bounds);
	// The full program's test: every texel's signed radius within max(2, radius / 4) of the pixel's. Texels and
	// pixels here share one side of the focus; the margin covers the half float a texel keeps its radius in.
	bool isOneSide = bounds.y < uDOFpoint || bounds.x > uDOFpoint;
	float margin = 0.1 + radii.y / 1024.0;
	if (isOneSide && radii.x >= DOF_UPSAMPLE_RADIUS && radii.y - radii.x <= max(2.0, 0.25 * radii.x) - margin)
		return KIND_WIDE;
	return KIND_MIXED;
}

void main()
{
	int row = int(gl_WorkGroupID.x);
	int rowTiles = min(uWorkGroupsX, MAX_ROW_TILES);
	for (int x = int(gl_LocalInvocationIndex); x < rowTiles; x += int(gl_WorkGroupSize.x))
		rowKinds[x] = TileKind(ivec2(x, row));
	memoryBarrierShared();
	barrier();

	ivec4 viewport = ivec4(uViewport);
	for (int x = int(gl_LocalInvocationIndex); x < rowTiles; x += int(gl_WorkGroupSize.x))
	{
		uint kind = rowKinds[x];
		if (kind == KIND_NONE || (x > 0 && rowKinds[x - 1] == kind))
			continue;
		int last = x;
		while (last + 1 < rowTiles && rowKinds[last + 1] == kind)
			++last;

		ivec2 pixelMin;
		ivec2 pixelMax;
		ivec2 lastPixelMin;
		ivec2 lastPixelMax;
		TilePixels(ivec2(x, row), pixelMin, pixelMax);
		TilePixels(ivec2(last, row), lastPixelMin, lastPixelMax);
		pixelMax.x = lastPixelMax.x;

		vec2 ndcMin = vec2(pixelMin - viewport.xy) / vec2(viewport.zw) * 2.0 - 1.0;
		vec2 ndcMax = vec2(pixelMax - viewport.xy) / vec2(viewport.zw) * 2.0 - 1.0;
		atomicAdd(tileDraws.TileCounts[kind], uint(last - x + 1));
		uint first = tileDraws.Commands[kind].First + atomicAdd(tileDraws.Commands[kind].Count, 6u);
		tileVertices.Positions[first + 0u] = vec4(ndcMin.x, ndcMin.y, 0.0, 1.0);
		tileVertices.Positions[first + 1u] = vec4(ndcMax.x, ndcMin.y, 0.0, 1.0);
		tileVertices.Positions[first + 2u] = vec4(ndcMax.x, ndcMax.y, 0.0, 1.0);
		tileVertices.Positions[first + 3u] = vec4(ndcMin.x, ndcMin.y, 0.0, 1.0);
		tileVertices.Positions[first + 4u] = vec4(ndcMax.x, ndcMax.y, 0.0, 1.0);
		tileVertices.Positions[first + 5u] = vec4(ndcMin.x, ndcMax.y, 0.0, 1.0);
	}
}
