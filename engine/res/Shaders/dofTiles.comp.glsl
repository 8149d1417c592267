#version 430 core

// Sorts the viewport's 16x16-pixel tiles by the work depth of field does for their pixels, from the tiles' depth
// bounds that light culling left. A software rasteriser runs every branch of a program for every pixel, so each kind
// of tile gets a program holding only what its pixels need:
// - FOCUS: every pixel lies in the focus band and is copied;
// - WIDE: every pixel is blurred widely and, around it, the four nearest gather texels are all blurred alike (checked
//   over the tile and its eight neighbours, which hold every texel its pixels read), so the pixel is the filtered read
//   of the gather image, exactly what the full program gives it;
// - MIXED: anything else, drawn by the full depth-of-field program.
// The tile's texels of the quarter-resolution gather image (those whose sample pixel lies in the tile) are sorted
// too: GATHER_BEHIND where no tile the tile's discs reach holds anything nearer than the tile's farthest depth, so
// every sample weighs 1 and no distance needs reading; GATHER_FULL anywhere else.
// One work group sorts one row of tiles. Each run of neighbouring tiles of one kind becomes one rectangle (two
// triangles in the viewport's clip space), appended to its kind's part of TileVertices and counted in its kind's
// indirect draw, whose count starts at 0: few large triangles rasterise much faster than many small ones. The gather
// kinds' rectangles are in the gather viewport's clip space.
layout(local_size_x = 64) in;

#include "Shaders/dofRadius.glsl"
#include "Shaders/screenTiles.glsl"
#include "Shaders/viewDistance.glsl"

const uint KIND_FOCUS = 0u;
const uint KIND_WIDE = 1u;
const uint KIND_MIXED = 2u;
const uint KIND_GATHER_BEHIND = 3u;
const uint KIND_GATHER_FULL = 4u;
const uint KIND_COUNT = 5u;
// A tile outside the viewport.
const uint KIND_NONE = 5u;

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
	DrawArraysCommand Commands[KIND_COUNT];
	// The tiles of each kind, for tests and the benchmark.
	uint TileCounts[KIND_COUNT];
} tileDraws;

layout(std430, binding = 4) writeonly buffer TileVertices
{
	vec4 Positions[];
} tileVertices;

uniform int uWorkGroupsX;
uniform int uWorkGroupsY;
// The viewport in pixels (x, y, width, height).
uniform vec4 uViewport;
// The viewport's tiles less those near a side it shares with another part of the screen, where gather texels hold
// pixels from outside the viewport: (minX, minY, maxX, maxY), both ends included. Only these may be WIDE, and a
// GATHER_BEHIND tile's discs reach only these.
uniform vec4 uInteriorTiles;
// The texels of the gather image this viewport draws, (minX, minY, maxX, maxY), both ends included.
uniform vec4 uGatheredRect;

// Rows of up to this many tiles (16384 pixels).
const int MAX_ROW_TILES = 1024;

// The row's kinds for the full-resolution pass (set 0) and for the gather (set 1).
const int PASS_SET = 0;
const int GATHER_SET = 1;
shared uint rowKinds[2][MAX_ROW_TILES];

// The (nearest, farthest) depth light culling found in `tile`.
vec2 TileDepths(ivec2 tile) { return tileDepths.Bounds[tile.y * uWorkGroupsX + tile.x]; }

// The distances of depth bounds as the linearisation computes them; a stored distance is a half float, so the
// bounds are widened by more than its rounding.
vec2 DistanceBounds(vec2 depthBounds)
{
	vec2 distance = vec2(ViewDistance(depthBounds.x), ViewDistance(depthBounds.y));
	return distance * vec2(1.0 - 1.0 / 1024.0, 1.0 + 1.0 / 1024.0);
}

// The smallest and largest blur radius of distances within `bounds`.
vec2 RadiusBounds(vec2 bounds)
{
	float nearestOffset = bounds.y < uDOFpoint ? uDOFpoint - bounds.y : max(bounds.x - uDOFpoint, 0.0);
	float farthestOffset = max(abs(bounds.x - uDOFpoint), abs(bounds.y - uDOFpoint));
	return vec2(BlurRadiusAtOffset(nearestOffset), BlurRadiusAtOffset(farthestOffset));
}

// The tile's pixels inside the viewport, as light culling saw them.
void ViewportTilePixels(ivec2 tile, out ivec2 pixelMin, out ivec2 pixelMax)
{
	ivec4 viewport = ivec4(uViewport);
	TilePixels(tile, ivec2(uWorkGroupsX, uWorkGroupsY), ivec2(uRes.xy), viewport.xy, viewport.zw, pixelMin, pixelMax);
}

bool IsInViewport(ivec2 tile)
{
	ivec2 pixelMin;
	ivec2 pixelMax;
	ViewportTilePixels(tile, pixelMin, pixelMax);
	return all(lessThan(pixelMin, pixelMax));
}

bool IsInterior(ivec2 tile)
{
	return all(greaterThanEqual(tile, ivec2(uInteriorTiles.xy))) && all(lessThanEqual(tile, ivec2(uInteriorTiles.zw)));
}

// The full-resolution pass's kind of a tile in the viewport.
uint TileKind(ivec2 tile)
{
	vec2 ownBounds = DistanceBounds(TileDepths(tile));
	if (RadiusBounds(ownBounds).y < 0.5)
		return KIND_FOCUS;
	if (!IsInterior(tile))
		return KIND_MIXED;

	// Neighbours beyond the screen's edge do not exist; those inside it lie in the viewport here.
	ivec2 neighbourMin = max(tile - 1, ivec2(0));
	ivec2 neighbourMax = min(tile + 1, ivec2(uWorkGroupsX, uWorkGroupsY) - 1);
	vec2 bounds = ownBounds;
	for (int y = neighbourMin.y; y <= neighbourMax.y; ++y)
		for (int x = neighbourMin.x; x <= neighbourMax.x; ++x)
		{
			vec2 neighbour = DistanceBounds(TileDepths(ivec2(x, y)));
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

// The gather's kind of a tile in the viewport.
uint GatherKind(ivec2 tile)
{
	if (!IsInterior(tile))
		return KIND_GATHER_FULL;

	// A sample lies within its disc's radius of the texel's pixel, and lands on the texel under it.
	vec2 ownDepths = TileDepths(tile);
	float radius = RadiusBounds(DistanceBounds(ownDepths)).y;
	int reach = int(ceil((radius + 2.0) / float(TILE_SIZE)));
	ivec2 reachMin = max(tile - reach, ivec2(0));
	ivec2 reachMax = min(tile + reach, ivec2(uWorkGroupsX, uWorkGroupsY) - 1);
	if (!IsInterior(reachMin) || !IsInterior(reachMax))
		return KIND_GATHER_FULL;
	// Distances grow with depth, so nothing nearer than the tile's farthest pixel means no depth below its bound.
	float nearestDepth = 1.0;
	for (int y = reachMin.y; y <= reachMax.y; ++y)
		for (int x = reachMin.x; x <= reachMax.x; ++x)
			nearestDepth = min(nearestDepth, TileDepths(ivec2(x, y)).x);
	return nearestDepth >= ownDepths.y ? KIND_GATHER_BEHIND : KIND_GATHER_FULL;
}

// Appends the rectangle (minX, minY)-(maxX, maxY), in pixels of a viewport `area` (x, y, width, height), to `kind`.
void AppendRectangle(uint kind, ivec2 rectMin, ivec2 rectMax, ivec4 area, int tileCount)
{
	vec2 ndcMin = vec2(rectMin - area.xy) / vec2(area.zw) * 2.0 - 1.0;
	vec2 ndcMax = vec2(rectMax - area.xy) / vec2(area.zw) * 2.0 - 1.0;
	atomicAdd(tileDraws.TileCounts[kind], uint(tileCount));
	uint first = tileDraws.Commands[kind].First + atomicAdd(tileDraws.Commands[kind].Count, 6u);
	tileVertices.Positions[first + 0u] = vec4(ndcMin.x, ndcMin.y, 0.0, 1.0);
	tileVertices.Positions[first + 1u] = vec4(ndcMax.x, ndcMin.y, 0.0, 1.0);
	tileVertices.Positions[first + 2u] = vec4(ndcMax.x, ndcMax.y, 0.0, 1.0);
	tileVertices.Positions[first + 3u] = vec4(ndcMin.x, ndcMin.y, 0.0, 1.0);
	tileVertices.Positions[first + 4u] = vec4(ndcMax.x, ndcMax.y, 0.0, 1.0);
	tileVertices.Positions[first + 5u] = vec4(ndcMin.x, ndcMax.y, 0.0, 1.0);
}

// The last tile of the run of same-kind tiles in `set` that starts at `first`, or -1 where no run starts there.
int RunLast(int set, int first, int rowTiles)
{
	uint kind = rowKinds[set][first];
	if (kind == KIND_NONE || (first > 0 && rowKinds[set][first - 1] == kind))
		return -1;
	int last = first;
	while (last + 1 < rowTiles && rowKinds[set][last + 1] == kind)
		++last;
	return last;
}

void main()
{
	int row = int(gl_WorkGroupID.x);
	int rowTiles = min(uWorkGroupsX, MAX_ROW_TILES);
	for (int x = int(gl_LocalInvocationIndex); x < rowTiles; x += int(gl_WorkGroupSize.x))
	{
		ivec2 tile = ivec2(x, row);
		bool isInViewport = IsInViewport(tile);
		rowKinds[PASS_SET][x] = isInViewport ? TileKind(tile) : KIND_NONE;
		rowKinds[GATHER_SET][x] = isInViewport ? GatherKind(tile) : KIND_NONE;
	}
	memoryBarrierShared();
	barrier();

	ivec4 viewport = ivec4(uViewport);
	ivec4 gatherViewport = ivec4(ivec2(uGatheredRect.xy), ivec2(uGatheredRect.zw - uGatheredRect.xy) + 1);
	ivec2 gatherSize = (ivec2(uRes.xy) + DOF_GATHER_SCALE - 1) / DOF_GATHER_SCALE;
	for (int x = int(gl_LocalInvocationIndex); x < rowTiles; x += int(gl_WorkGroupSize.x))
	{
		int last = RunLast(PASS_SET, x, rowTiles);
		if (last >= 0)
		{
			ivec2 pixelMin;
			ivec2 pixelMax;
			ivec2 lastPixelMin;
			ivec2 lastPixelMax;
			ViewportTilePixels(ivec2(x, row), pixelMin, pixelMax);
			ViewportTilePixels(ivec2(last, row), lastPixelMin, lastPixelMax);
			AppendRectangle(rowKinds[PASS_SET][x], pixelMin, ivec2(lastPixelMax.x, pixelMax.y), viewport, last - x + 1);
		}

		// A tile's texels are those whose sample pixel (4t + 2) lies in it; the last column and row reach to the
		// gather image's edge.
		last = RunLast(GATHER_SET, x, rowTiles);
		if (last >= 0)
		{
			const int texelsPerTile = TILE_SIZE / DOF_GATHER_SCALE;
			ivec2 texelMin = ivec2(x, row) * texelsPerTile;
			ivec2 texelMax = ivec2(last + 1, row + 1) * texelsPerTile;
			if (last == uWorkGroupsX - 1)
				texelMax.x = gatherSize.x;
			if (row == uWorkGroupsY - 1)
				texelMax.y = gatherSize.y;
			texelMin = max(texelMin, gatherViewport.xy);
			texelMax = min(texelMax, gatherViewport.xy + gatherViewport.zw);
			if (all(lessThan(texelMin, texelMax)))
				AppendRectangle(rowKinds[GATHER_SET][x], texelMin, texelMax, gatherViewport, last - x + 1);
		}
	}
}
