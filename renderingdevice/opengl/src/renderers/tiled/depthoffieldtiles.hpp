#pragma once

#include "defines.hpp"

namespace Vorn
{
	class GLShaderProgram;

	// The tiles of a viewport sorted by the work depth of field does for their pixels, so each kind is drawn by a
	// program holding only what it needs: a software rasteriser runs every branch of a program for every pixel,
	// which made the full program pay for its rarest paths everywhere. The sorting program (dofTiles.comp.glsl)
	// reads the tiles' depth bounds, which light culling writes into GetDepthBoundsBuffer(), and appends one
	// rectangle per run of same-kind tiles in a row to its kind's part of a vertex buffer, counted in the kind's
	// indirect draw.
	class DepthOfFieldTiles
	{
	public:
		enum class eKind : u32
		{
			// The full-resolution pass's tiles.
			FOCUS = 0, // every pixel in the focus band: copied
			WIDE = 1,  // every pixel the filtered read of the gather image
			MIXED = 2, // anything else: the full program
			// The gather's tiles: the texels whose sample pixel lies in the tile.
			GATHER_BEHIND = 3, // nothing the tile's discs reach lies nearer than the tile: no distances read
			GATHER_FULL = 4,   // anything else: the full gather
			_COUNT
		};

		// Where light culling writes the depth bounds and the sorting program reads them.
		static constexpr u32 DEPTH_BOUNDS_BINDING = 2;

		DepthOfFieldTiles() = default;
		DepthOfFieldTiles(const DepthOfFieldTiles&) = delete;
		DepthOfFieldTiles& operator=(const DepthOfFieldTiles&) = delete;
		// The buffers must go while the context lives: Release() them first.
		~DepthOfFieldTiles() = default;

		// Buffers for a grid of `columns` x `rows` tiles; an earlier grid's are released first.
		void Create(i32 columns, i32 rows);
		void Release();

		// One (nearest, farthest) depth pair per tile, row by row from the bottom-left tile.
		u32 GetDepthBoundsBuffer() const { return DepthBoundsBuffer; }

		// Runs `sortProgram`, bound and with its uniforms set, over every row of tiles, after starting each kind's
		// counts at 0.
		void Sort(GLShaderProgram& sortProgram);
		// Draws the tiles of `kind` with the bound program and the viewport the kind was sorted for (the gather
		// kinds: the gather image's); its vertex shader gets clip-space positions at attribute 0, like the
		// full-screen quad's.
		void Draw(eKind kind) const;
		// The tiles of `kind` the last Sort found; waits for the GPU. For tests and the benchmark.
		u32 ReadTileCount(eKind kind) const;

	private:
		i32 TileCount = 0;
		i32 RowCount = 0;
		u32 DepthBoundsBuffer = 0;
		u32 DrawCommandsBuffer = 0;
		u32 VertexBuffer = 0;
		u32 VertexArray = 0;
	};
} // namespace Vorn
