#pragma once

#include "defines.hpp"
#include "math/matrix.hpp"
#include "math/vector.hpp"
#include "resources/meshresource.hpp"

namespace Vorn
{
	class AARect;
	class CameraComponent;
	class GLRenderingDevice;
	class GLShaderProgram;
	class TextureResource;
	class World;

	// Drawing steps and small helpers both renderers use, so each thing is drawn one way.
	namespace SceneDrawing
	{
		// A viewport's rectangle of the window in whole pixels, from the bottom-left corner.
		struct PixelRect
		{
			i32 X = 0;
			i32 Y = 0;
			i32 Width = 0;
			i32 Height = 0;
		};

		// The pixels of `rect` (fractions of the screen): each edge is truncated to a whole pixel, the sizes follow
		// from the edges, so viewports that share an edge share it exactly, with no pixel left out or drawn twice.
		PixelRect ViewportPixels(AARect const& rect, i32 screenWidth, i32 screenHeight);

		// The texture's name, or `fallback` while it has none (not loaded, or failed to load).
		int TextureName(const TextureResource* texture, u32 fallback);

		// Binds the sub-mesh's vertex array and draws all its triangles.
		void DrawSubMesh(const MeshResource::SubMesh& subMesh);

		// The matrix without its translation: the sky follows the camera's rotation only.
		Matrix WithoutTranslation(Matrix matrix);

		// Where the lighting shaders see the camera from, in homogeneous world coordinates: a perspective camera's
		// position with w 1; for an orthographic camera, whose rays are parallel, the unit direction from the scene
		// back toward it with w 0.
		Vector ViewerPosition(CameraComponent const& camera);

		// Draws the sky around `camera` with `skyShader` (the sky vertex program): the device's cube turned with the
		// camera, or for an orthographic camera the device's quad over the viewport, all of it the sky in the view
		// direction. The sky's textures, tint and drawing state are the caller's.
		void DrawSky(GLShaderProgram& skyShader, GLRenderingDevice const& device, CameraComponent const& camera);

		// The rasterisation mode in effect, GL_FILL or GL_LINE.
		u32 CurrentPolygonMode();

		// A random value in 0..1 from the C library's generator, whatever its RAND_MAX.
		float NextRandomFraction();

		// Draws every ParticleComponent of the world through `camera` with `particleShader` (the instanced quad
		// program), each emitter's live particles in one instanced draw, with face culling off. Blending, depth and
		// the framebuffer are the caller's.
		void DrawParticles(GLShaderProgram& particleShader, World* world, CameraComponent const& camera,
		                   u32 whiteTexture);
	} // namespace SceneDrawing
} // namespace Vorn
