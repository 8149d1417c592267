#version 430 core

// Sorts the viewport's 16x16-pixel tiles by the work depth of field does for their pixels, from the tiles' depth
// bounds that light culling left. A software rasteriser runs every branch of a program for every pixel, so each kind
// of tile gets a program holding only what its pixels need:
// - FOCUS: every pixel lies in the focus band and is copied;
// - WIDE: every pixel is blurred widely and, around it, the four nearest gather texels are all blurred alike (checked
//   over the tile and its eight neighbours, which hold every texel its pixels read), so the pixel is the filtered read
//   of the gather image, exactly what the full program gives it;
// - MIXED: anything else, drawn by the full depth-of-field program.
// Each tile appends its two triangles (clip space of the viewport) to its kind's part of TileVertices and counts
// them in its kind's indirect draw, whose count starts at 0.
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

void main()
{
	int tileIndex = int(gl_GlobalInvocationID.x);
	if (tileIndex >= uWorkGroupsX * uWorkGroupsY)
		return;
	ivec2 tile = ivec2(tileIndex % uWorkGroupsX, tileIndex / uWorkGroupsX);

	// Tiles as light culling lays them out: the last column and row reach to the screen's edge.
	ivec2 screenSize = ivec2(uRes.xy);
	ivec2 pixelMin = tile * TILE_SIZE;
	ivec2 pixelMax = min(pixelMin + TILE_SIZE, screenSize);
	if (tile.x == uWorkGroupsX - 1)
		pixelMax.x = screenSize.x;
	if (tile.y == uWorkGroupsY - 1)
		pixelMax.y = screenSize.y;
	ivec4 viewport = ivec4(uViewport);
	pixelMin = max(pixelMin, viewport.xy);
	pixelMax = min(pixelMax, viewport.xy + viewport.zw);
	if (any(greaterThanEqual(pixelMin, pixelMax)))
		return;

	vec2 ownBounds = DistanceBounds(tileDepths.Bounds[tileIndex]);
	uint kind = KIND_MIXED;
	if (RadiusBounds(ownBounds).y < 0.5)
		kind = KIND_FOCUS;
	else if (all(greaterThanEqual(tile, ivec2(uWideTiles.xy))) && all(lessThanEqual(tile, ivec2(uWideTiles.zw))))
	{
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
			kind = KIND_WIDE;
	}

	vec2 ndcMin = vec2(pixelMin - viewport.xy) / vec2(viewport.zw) * 2.0 - 1.0;
	vec2 ndcMax = vec2(pixelMax - viewport.xy) / vec2(viewport.zw) * 2.0 - 1.0;
	uint first = tileDraws.Commands[kind].First + atomicAdd(tileDraws.Commands[kind].Count, 6u);
	tileVertices.Positions[first + 0u] = vec4(ndcMin.x, ndcMin.y, 0.0, 1.0);
	tileVertices.Positions[first + 1u] = vec4(ndcMax.x, ndcMin.y, 0.0, 1.0);
	tileVertices.Positions[first + 2u] = vec4(ndcMax.x, ndcMax.y, 0.0, 1.0);
	tileVertices.Positions[first + 3u] = vec4(ndcMin.x, ndcMin.y, 0.0, 1.0);
	tileVertices.Positions[first + 4u] = vec4(ndcMax.x, ndcMax.y, 0.0, 1.0);
	tileVertices.Positions[first + 5u] = vec4(ndcMin.x, ndcMax.y, 0.0, 1.0);
}
