/*
 * Holds the GPU buffers for depth-of-field tile sorting. These are one pair of depth bounds per
 * tile, one block holding an indirect draw command and a tile counter per kind, and a vertex
 * buffer split into one equal part per kind. Create sizes them for a grid. Sort resets the
 * commands, runs the compute program with one workgroup per row, and places a barrier before its
 * output is used. Draw then issues one kind's indirect draw, and ReadTileCount reads back one
 * kind's counter.
 */
#include "renderers/tiled/depthoffieldtiles.hpp"

#include "globjectnames.hpp"
#include "glshaderprogram.hpp"

#include <epoxy/gl.h>

#include <cstddef>

namespace Vorn
{
	namespace
	{
		// The sorting program's storage buffer bindings.
		constexpr GLuint DRAW_COMMANDS_BINDING = 3;
		constexpr GLuint VERTICES_BINDING = 4;
		// Each rectangle is two triangles.
		constexpr i32 VERTICES_PER_RECTANGLE = 6;
		constexpr i32 KIND_COUNT = static_cast<i32>(DepthOfFieldTiles::eKind::_COUNT);

		// GL's layout of one glDrawArraysIndirect command.
		struct DrawArraysCommand
		{
			GLuint Count;
			GLuint InstanceCount;
			GLuint First;
			GLuint BaseInstance;
		};

		// The sorting program's TileDraws buffer: a draw per kind, then the tiles of each kind.
		struct TileDraws
		{
			// The commands come first, so kind k's command sits at k * 16 bytes, the offset Draw
			// passes. With five kinds the counters follow at byte 80, making the block 100 bytes.
			DrawArraysCommand Commands[KIND_COUNT];
			GLuint TileCounts[KIND_COUNT];
		};
	} // namespace

	void DepthOfFieldTiles::Create(i32 columns, i32 rows)
	{
		Release();
		// For a 120 x 68 grid there are 8160 tiles: the depth bounds take 65280 bytes and the
		// vertex buffer takes 5 * 8160 * 6 * 16 bytes.
		const i32 tileCount = columns * rows;
		TileCount = tileCount;
		RowCount = rows;

		glGenBuffers(1, &DepthBoundsBuffer);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, DepthBoundsBuffer);
		glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(tileCount) * 2 * sizeof(float), nullptr,
		             GL_DYNAMIC_COPY);

		glGenBuffers(1, &DrawCommandsBuffer);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, DrawCommandsBuffer);
		glBufferData(GL_SHADER_STORAGE_BUFFER, sizeof(TileDraws), nullptr, GL_DYNAMIC_DRAW);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

		// Every kind has room for a rectangle per tile; positions are vec4 for the storage buffer's layout.
		glGenBuffers(1, &VertexBuffer);
		glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
		glBufferData(GL_ARRAY_BUFFER,
		             static_cast<GLsizeiptr>(KIND_COUNT) * tileCount * VERTICES_PER_RECTANGLE * 4 * sizeof(float),
		             nullptr, GL_DYNAMIC_COPY);
		glGenVertexArrays(1, &VertexArray);
		glBindVertexArray(VertexArray);
		glEnableVertexAttribArray(0);
		// Each vertex is read as three floats on a 16-byte stride, skipping the fourth float.
		glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
		glBindVertexArray(0);
		glBindBuffer(GL_ARRAY_BUFFER, 0);
	}

	void DepthOfFieldTiles::Release()
	{
		DeleteBuffer(DepthBoundsBuffer);
		DeleteBuffer(DrawCommandsBuffer);
		DeleteBuffer(VertexBuffer);
		// Release also runs from Create on a new object, where every name is still 0.
		if (VertexArray != 0)
			glDeleteVertexArrays(1, &VertexArray);
		VertexArray = 0;
		TileCount = 0;
		RowCount = 0;
	}

	void DepthOfFieldTiles::Sort(GLShaderProgram& sortProgram)
	{
		TileDraws draws{};
		for (i32 kind = 0; kind < KIND_COUNT; ++kind)
			draws.Commands[kind] = {0, 1, static_cast<GLuint>(kind * TileCount * VERTICES_PER_RECTANGLE), 0};
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, DrawCommandsBuffer);
		glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(draws), &draws);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);

		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, DEPTH_BOUNDS_BINDING, DepthBoundsBuffer);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, DRAW_COMMANDS_BINDING, DrawCommandsBuffer);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, VERTICES_BINDING, VertexBuffer);
		sortProgram.BindProgram();
		// One workgroup is dispatched per row of tiles.
		glDispatchCompute(static_cast<GLuint>(RowCount), 1, 1);
		// The draws read what the program wrote as commands and vertices.
		glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
		// Clearing the bindings keeps later programs from seeing these buffers at these slots.
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, DEPTH_BOUNDS_BINDING, 0);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, DRAW_COMMANDS_BINDING, 0);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, VERTICES_BINDING, 0);
	}

	void DepthOfFieldTiles::Draw(eKind kind) const
	{
		glBindVertexArray(VertexArray);
		glBindBuffer(GL_DRAW_INDIRECT_BUFFER, DrawCommandsBuffer);
		// The kind selects its command by byte offset: MIXED reads the command at byte 32.
		glDrawArraysIndirect(GL_TRIANGLES,
		                     reinterpret_cast<const void*>(static_cast<u64>(kind) * sizeof(DrawArraysCommand)));
		glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
		glBindVertexArray(0);
	}

	u32 DepthOfFieldTiles::ReadTileCount(eKind kind) const
	{
		GLuint count = 0;
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, DrawCommandsBuffer);
		// This read waits for the GPU. The counter of kind k lies at byte 80 + 4k.
		glGetBufferSubData(
		    GL_SHADER_STORAGE_BUFFER,
		    static_cast<GLintptr>(offsetof(TileDraws, TileCounts) + static_cast<u64>(kind) * sizeof(count)),
		    sizeof(count), &count);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
		return count;
	}
} // namespace Vorn
