/*
 * Draws the two overlays over a viewport's finished image. For debug lines, a helper packs the
 * frame's line points and colours into one buffer and points two vertex attributes at its two
 * halves; the lines are then drawn as pairs and the world's lists are emptied. Screen texts are
 * drawn one component at a time, under an orthographic projection built from the viewport's
 * rectangle on the screen. Both functions bind the given framebuffer on entry and bind 0 again on
 * exit.
 */
#include "renderers/overlays/overlays.hpp"

#include "debugdrawing/debugdrawstateworldcomponent.hpp"
#include "ecs/world.hpp"
#include "glshaderprogram.hpp"
#include "math/aarect.hpp"
#include "math/matrix.hpp"
#include "math/vector.hpp"
#include "math/vector2f.hpp"
#include "primitives/debugrenderingbuffers.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/irenderingdevice.hpp"
#include "rendering/itexturedeviceproxy.hpp"
#include "text/screenspacetextcomponent.hpp"

#include <epoxy/gl.h>

#include <cstdint>
#include <utility>

namespace Vorn
{
	namespace
	{
		// A line point is three floats and a colour is four, and a line has two of each, so one
		// line takes 24 bytes of points and 32 bytes of colours.
		constexpr GLsizei LINE_POINT_STRIDE = 3 * sizeof(float);
		constexpr GLsizei LINE_COLOR_STRIDE = 4 * sizeof(float);
		constexpr u64 LINE_POINTS_BYTES = 2 * LINE_POINT_STRIDE;
		constexpr u64 LINE_COLORS_BYTES = 2 * LINE_COLOR_STRIDE;
		// Each letter is drawn as two unindexed triangles.
		constexpr GLsizei VERTICES_PER_LETTER = 6;

		// The whole upload for one frame's lines into the bound buffer: every point first, then every colour.
		void UploadLines(DebugDrawStateWorldComponent const& state, DebugRenderingBuffers& buffers)
		{
			const u64 lineCount = state.DebugLines.GetSize();
			// For 10 lines, the points fill bytes 0 to 240 and the colours bytes 240 to 560. Both
			// sizes are reserved together before either part is written.
			const u64 pointsBytes = lineCount * LINE_POINTS_BYTES;
			const u64 colorsBytes = state.DebugLinesColors.GetSize() * LINE_COLORS_BYTES;
			buffers.Reserve(pointsBytes + colorsBytes);
			glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(pointsBytes), state.DebugLines.GetData());
			glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(pointsBytes), static_cast<GLsizeiptr>(colorsBytes),
			                state.DebugLinesColors.GetData());
			// Attribute 0 reads tightly packed positions from offset 0. Attribute 1 reads colours
			// starting where the points end; with a buffer bound, GL takes the pointer argument as
			// a byte offset into that buffer.
			glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, LINE_POINT_STRIDE, nullptr);
			glEnableVertexAttribArray(0);
			glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, LINE_COLOR_STRIDE,
			                      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(pointsBytes)));
			glEnableVertexAttribArray(1);
		}
	} // namespace

	// The upload copies the arrays as they lie in memory.
	static_assert(sizeof(std::pair<Vector3f, Vector3f>) == LINE_POINTS_BYTES, "debug line points must be packed");
	static_assert(sizeof(std::pair<Color, Color>) == LINE_COLORS_BYTES, "debug line colours must be packed");

	void Overlays::DrawDebugLines(GLShaderProgram& debugShader, DebugRenderingBuffers& buffers, u32 framebuffer,
	                              World* world, CameraComponent const& camera)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		debugShader.BindProgram();
		// The matrix is the camera's clip-from-world, so line points are given in world space.
		debugShader.SetUniform("uMVP", camera.GetClipFromWorld());

		if (DebugDrawStateWorldComponent* state = world->GetWorldComponent<DebugDrawStateWorldComponent>())
		{
			if (!state->DebugLines.IsEmpty())
			{
				glBindVertexArray(buffers.GetVAO());
				glBindBuffer(GL_ARRAY_BUFFER, buffers.GetVBO());
				UploadLines(*state, buffers);
				// Each line is two vertices, and GL_LINES joins them pair by pair.
				glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(2 * state->DebugLines.GetSize()));
				glBindVertexArray(0);
				glBindBuffer(GL_ARRAY_BUFFER, 0);
			}
			// The lists are cleared whether or not anything was drawn, so a later viewport in the
			// same frame finds them empty.
			state->DebugLines.Clear();
			state->DebugLinesColors.Clear();
		}
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	void Overlays::DrawScreenTexts(GLShaderProgram& textShader, u32 framebuffer, World* world,
	                               AARect const& viewportRect, ScreenSize const& screen)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		// Fill mode, no depth test and alpha blending are set here whatever earlier passes left,
		// so glyphs are solid, lie over the scene and blend at their edges.
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
		glDisable(GL_DEPTH_TEST);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

		const float width = static_cast<float>(screen.Width);
		const float height = static_cast<float>(screen.Height);
		const Vector2f& min = viewportRect.GetMin();
		const Vector2f& size = viewportRect.GetSize();
		// The bounds are the viewport's pixel range on the screen. For the right half of a
		// 1920x1080 screen, the height-scaled pair runs from 0 to 1080 and the width-scaled pair
		// from 960 to 1920.
		Matrix projection;
		projection.SetOrthographic(height * min.y, height * (min.y + size.y), width * min.x, width * (min.x + size.x),
		                           -1.0f, 1.0f);

		textShader.BindProgram();
		textShader.SetUniform("u_projection", projection);
		for (auto [component] : world->IterateComponents<ScreenSpaceTextComponent>())
		{
			const Text2D& text = component->GetText();
			// The device buffers are brought up to date before they are read, so the draw matches
			// the current text.
			text.UpdateDeviceBuffers();
			// Only a text with letters has a buffer, and its face is built by then.
			const ITextFieldBufferDeviceProxy* buffer = text.GetTextFieldBuffer();
			if (!buffer)
				continue;
			const ITextureDeviceProxy* atlas = text.GetFontTextureProxy();
			if (!atlas)
				continue;

			textShader.SetUniform("u_textColor", text.GetFontColor());
			const Vector2i& position = component->GetScreenPosition();
			textShader.SetUniform("u_position",
			                      Vector(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f, 1.0f));
			glBindVertexArray(buffer->GetResourceID());
			// The font atlas goes to texture unit 0.
			textShader.BindSampler("uFontAtlas", 0, static_cast<int>(atlas->GetResourceID()));
			// The buffer's size is taken as a letter count: 5 letters draw 30 vertices.
			glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(buffer->GetResourceSize()) * VERTICES_PER_LETTER);
			glBindVertexArray(0);
		}
		glBindTexture(GL_TEXTURE_2D, 0);

		// This restores the state the header promises: blending off and depth test on.
		glDisable(GL_BLEND);
		glEnable(GL_DEPTH_TEST);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}
} // namespace Vorn
