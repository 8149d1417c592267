/*
 * Implements the drawing steps the renderers share: whole-pixel viewport rectangles, a texture
 * name with a fallback, sub-mesh and sky draws, and the instanced particle draw. The helpers read
 * only their arguments and the current GL state. DrawSky sets uniforms on a program the caller has
 * already made current, while DrawParticles binds its own. They draw with the device's cube and
 * quad primitives and with each emitter's particle proxy.
 */
#include "renderers/common/scenedrawing.hpp"

#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "gameplaytime.hpp"
#include "glrenderingdevice.hpp"
#include "glshaderprogram.hpp"
#include "math/aarect.hpp"
#include "particles/particlecomponent.hpp"
#include "primitives/primitivecube.hpp"
#include "primitives/primitivequad.hpp"
#include "proxy/glparticledeviceproxy.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "resources/textureresource.hpp"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>

namespace Vorn
{
	namespace
	{
		// The view's +Z axis in the world: cameras look down their -Z.
		Vector DirectionToViewer(CameraComponent const& camera)
		{
			// Column 2 of the inverse, m[0..2][2], is where the view's +Z axis lands in the world.
			const Matrix worldFromView = camera.GetViewFromWorld().GetInversed();
			Vector direction(worldFromView.m[0][2], worldFromView.m[1][2], worldFromView.m[2][2]);
			// Normalised so the direction has unit length whatever scale the matrix holds.
			direction.Normalize();
			return direction;
		}
	} // namespace

	SceneDrawing::PixelRect SceneDrawing::ViewportPixels(AARect const& rect, i32 screenWidth, i32 screenHeight)
	{
		const float width = static_cast<float>(screenWidth);
		const float height = static_cast<float>(screenHeight);
		// A 1280x720 screen with rect min (0.5, 0) and max (1, 1) gives X 640, Y 0, width 640 and
		// height 720; a left neighbour ending at 0.5 also ends at 640.
		const i32 minX = static_cast<i32>(width * rect.GetMin().x);
		const i32 minY = static_cast<i32>(height * rect.GetMin().y);
		const i32 maxX = static_cast<i32>(width * rect.GetMax().x);
		const i32 maxY = static_cast<i32>(height * rect.GetMax().y);
		return {minX, minY, maxX - minX, maxY - minY};
	}

	int SceneDrawing::TextureName(const TextureResource* texture, u32 fallback)
	{
		// A resource whose proxy is not set yet draws with the caller's fallback, such as the
		// white texture.
		if (texture && texture->GetTextureProxy())
			return static_cast<int>(texture->GetTextureProxy()->GetResourceID());
		return static_cast<int>(fallback);
	}

	void SceneDrawing::DrawSubMesh(const MeshResource::SubMesh& subMesh)
	{
		glBindVertexArray(subMesh.GetMeshProxy()->GetResourceID());
		// Three 32-bit indices per triangle, read from the start of the element buffer the vertex
		// array holds.
		glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(subMesh.GetMeshData().GetTriangleCount() * 3),
		               GL_UNSIGNED_INT, nullptr);
		// Unbinding keeps later buffer calls from changing this mesh's vertex array.
		glBindVertexArray(0);
	}

	Matrix SceneDrawing::WithoutTranslation(Matrix matrix)
	{
		// The translation sits in column 3, so zeroing its first three rows leaves rotation and
		// scale untouched.
		matrix.m[0][3] = 0.0f;
		matrix.m[1][3] = 0.0f;
		matrix.m[2][3] = 0.0f;
		return matrix;
	}

	Vector SceneDrawing::ViewerPosition(CameraComponent const& camera)
	{
		const Vector& position = camera.GetTransform().GetGlobalTranslation();
		if (camera.GetIsPerspective())
			return Vector(position.x, position.y, position.z, 1.0f);
		// Orthographic rays are parallel, so only a direction is given, with w 0.
		const Vector direction = DirectionToViewer(camera);
		return Vector(direction.x, direction.y, direction.z, 0.0f);
	}

	void SceneDrawing::DrawSky(GLShaderProgram& skyShader, GLRenderingDevice const& device,
	                           CameraComponent const& camera)
	{
		skyShader.SetUniform("uClipFromWorld",
		                     camera.GetClipFromView() * WithoutTranslation(camera.GetViewFromWorld()));
		if (camera.GetIsPerspective())
		{
			// A w of 0 marks the perspective case; the orthographic branch below sends w 1 with a
			// real direction.
			skyShader.SetUniform("uParallelViewDirection", Vector(0.0f, 0.0f, 0.0f, 0.0f));
			device.GetCubePrimitive()->Draw();
			return;
		}
		// Cameras look down their -Z, so negating the direction toward the viewer gives the
		// direction the whole quad shows.
		const Vector forward = -DirectionToViewer(camera);
		skyShader.SetUniform("uParallelViewDirection", Vector(forward.x, forward.y, forward.z, 1.0f));
		device.GetQuadPrimitive()->Draw();
	}

	u32 SceneDrawing::CurrentPolygonMode()
	{
		// Old drivers report front and back faces separately; both are always set together here.
		GLint modes[2] = {GL_FILL, GL_FILL};
		glGetIntegerv(GL_POLYGON_MODE, modes);
		return static_cast<u32>(modes[0]);
	}

	// The fractional part keeps the value in 0..1 whatever RAND_MAX the C library has.
	float SceneDrawing::NextRandomFraction()
	{
		// With RAND_MAX 32767 the largest value, 32767, gives 1.0, whose fraction is 0. A larger
		// RAND_MAX of 65535 gives about 2.00003, and 0.00003 is kept.
		const double value = static_cast<double>(std::rand()) / 32767.0;
		return static_cast<float>(value - std::floor(value));
	}

	void SceneDrawing::DrawParticles(GLShaderProgram& particleShader, World* world, CameraComponent const& camera,
	                                 u32 whiteTexture)
	{
		// Quads are drawn whichever face points at the camera; culling is switched back on at the
		// end, even if the caller had it off.
		glDisable(GL_CULL_FACE);
		particleShader.BindProgram();
		// Time and projection are the same for every emitter, so they are set once, before the
		// loop.
		particleShader.SetUniform("uTime", GetGameplayTime(world));
		particleShader.SetUniform("uScreenFromView", camera.GetClipFromView());
		for (auto [particles] : world->IterateComponents<ParticleComponent>())
		{
			const ParticleEmitter* emitter = particles->GetEmitter();
			const ParticleEmitter::Settings& settings = emitter->GetSettings();
			const SpritesheetSettings& sprite = settings.Spritesheet;
			particleShader.SetUniform("uViewFromWorld", camera.GetViewFromWorld());
			// World-space particles already hold world positions, so they get the identity; the
			// other particles follow the component's transform.
			particleShader.SetUniform("uWorldFromModel", settings.SimulationSpace == eSimulationSpace::WORLD_SPACE
			                                                 ? Matrix::IDENTITY
			                                                 : particles->GetTransform().GetWorldFromModel());
			particleShader.SetUniform("uEmitterColor", settings.EmitterColor);
			particleShader.SetUniform("uSpriteColor", sprite.SpriteColor);
			// A new start frame is drawn every time the emitter is drawn, among columns times rows
			// frames; 4x4 sub-images give a value in 0..16.
			const float startFrame = sprite.IsRandomStartFrame
			                             ? NextRandomFraction() * sprite.SubImages.x * sprite.SubImages.y
			                             : sprite.StartFrame;
			particleShader.SetUniform("uSpriteStartFrame", startFrame);
			particleShader.SetUniform("uSpriteSpeed", sprite.Speed);
			particleShader.SetUniform("uSpriteSubImages", sprite.SubImages.x, sprite.SubImages.y);
			// Without a spritesheet the flag is 0 and the white texture is bound, so the sampler
			// still has a texture.
			particleShader.SetUniform("uHasSprite", emitter->GetSpritesheet() ? 1.0f : 0.0f);
			particleShader.BindSampler("uSpritesheet", 0, TextureName(emitter->GetSpritesheet(), whiteTexture));

			const auto* proxy = static_cast<const GLParticleDeviceProxy*>(emitter->GetParticleProxy());
			glBindVertexArray(proxy->GetVAO());
			// One instance per particle, each the quad's vertex count of vertices, so each emitter
			// takes a single draw.
			glDrawArraysInstanced(GL_TRIANGLES, 0, PrimitiveQuad::VERTEX_COUNT,
			                      static_cast<GLsizei>(emitter->GetInstancesCount()));
			glBindVertexArray(0);
		}
		// BindSampler left unit 0 active; its 2D binding is cleared and unit 0 is left active for
		// the caller.
		glBindTexture(GL_TEXTURE_2D, 0);
		glActiveTexture(GL_TEXTURE0);
		glEnable(GL_CULL_FACE);
	}
} // namespace Vorn
