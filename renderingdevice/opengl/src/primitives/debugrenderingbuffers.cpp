/*
 * Creates and frees the debug lines' vertex array and buffer names and grows the buffer's storage
 * as frames need it.
 */
#include "primitives/debugrenderingbuffers.hpp"

#include "utils/check.hpp"

#include <epoxy/gl.h>

#include <algorithm>

namespace Vorn
{
	DebugRenderingBuffers::DebugRenderingBuffers()
	{
		glGenVertexArrays(1, &VAO);
		VORN_CHECK(VAO != 0, "DebugRenderingBuffers VAO creation failed!");
		glGenBuffers(1, &VBO);
		VORN_CHECK(VBO != 0, "DebugRenderingBuffers VBO creation failed!");
	}

	void DebugRenderingBuffers::Reserve(u64 bytes)
	{
		if (bytes <= Capacity)
			return;
		// With room for 100 bytes and 150 asked, max(150, 200) gives 200; the new storage starts
		// empty, so the old contents are dropped.
		Capacity = std::max(bytes, Capacity * 2);
		glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Capacity), nullptr, GL_DYNAMIC_DRAW);
	}

	DebugRenderingBuffers::~DebugRenderingBuffers()
	{
		glDeleteBuffers(1, &VBO);
		glDeleteVertexArrays(1, &VAO);
	}
} // namespace Vorn
