#pragma once

#include "defines.hpp"
#include "memory/baseobject.hpp"

namespace Vorn
{
	// A vertex array and buffer pair for the debug lines, kept by its user and refilled every frame. Only the names
	// are created: the user fills the buffer and describes its attributes.
	class DebugRenderingBuffers : public BaseObject
	{
	public:
		DebugRenderingBuffers();
		~DebugRenderingBuffers() override;
		DebugRenderingBuffers(const DebugRenderingBuffers&) = delete;
		DebugRenderingBuffers& operator=(const DebugRenderingBuffers&) = delete;

		u32 GetVAO() const { return VAO; }
		u32 GetVBO() const { return VBO; }

		// With the buffer bound to GL_ARRAY_BUFFER, gives it room for at least `bytes`. Storage is reallocated only
		// when it is too small (to twice the old room, or `bytes` if more), so a frame's lines usually refill it.
		void Reserve(u64 bytes);
		// Bytes of storage the buffer has; 0 until the first Reserve.
		u64 GetCapacity() const { return Capacity; }

	private:
		u32 VAO = 0;
		u32 VBO = 0;
		u64 Capacity = 0;
	};
} // namespace Vorn
