// The screen's 16x16-pixel tiles as light culling lays them out, shared with the programs that read its per-tile
// results, which must see the same pixels in each tile.
const int TILE_SIZE = 16;

// The pixels of `tile`, from pixelMin up to but not including pixelMax, inside the viewport (corner viewportMin,
// size viewportSize). `tileCounts` may fall short of the screen: the last column and row then reach to its edge. A
// tile wholly outside the viewport gets no pixels (pixelMin not below pixelMax).
void TilePixels(ivec2 tile, ivec2 tileCounts, ivec2 screenSize, ivec2 viewportMin, ivec2 viewportSize,
                out ivec2 pixelMin, out ivec2 pixelMax)
{
	pixelMin = tile * TILE_SIZE;
	pixelMax = min(pixelMin + TILE_SIZE, screenSize);
	if (tile.x == tileCounts.x - 1)
		pixelMax.x = screenSize.x;
	if (tile.y == tileCounts.y - 1)
		pixelMax.y = screenSize.y;
	pixelMin = max(pixelMin, viewportMin);
	pixelMax = min(pixelMax, viewportMin + viewportSize);
}
