/*
 * A set of small forward rendering passes. Each constructor names its shader files to
 * RenderingPassBase. Each OnRun reads one kind of component from the World and draws it with the
 * given camera. The passes share the device's fallback textures and primitives and the
 * SceneDrawing helpers. The skybox, spritesheet and debug-normals passes change culling, depth or
 * polygon state and set it back before returning.
 */
#include "renderingpasses/forwardrenderingpasses.hpp"

#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "gameplaytime.hpp"
#include "glrenderingdevice.hpp"
#include "math/matrix.hpp"
#include "math/vector.hpp"
#include "particles/spritesheetcomponent.hpp"
#include "primitives/primitivecube.hpp"
#include "primitives/primitivequad.hpp"
#include "renderers/common/scenedrawing.hpp"
#include "renderers/overlays/overlays.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/meshrenderingcomponent.hpp"
#include "rendering/skyboxworldcomponent.hpp"
#include "renderingpasses/blinnphongrenderingpass.hpp"
#include "resources/meshresource.hpp"
#include "resources/textureresource.hpp"

#include <epoxy/gl.h>

#include <cmath>

namespace Vorn
{
	UnlitRenderingPass::UnlitRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/unlit.vert.glsl", "Shaders/unlit.frag.glsl")
	{
	}

	// Draws every mesh that has a mesh resource, whatever its blending or shading mode, with no
	// lighting. Each sub-mesh is drawn with its albedo colour and albedo map, or with white when
	// it has no map.
	void UnlitRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&, ePassType)
	{
		const u32 white = RDI->GetFallbackWhiteTexture();
		for (auto [mesh] : world->IterateComponents<MeshRenderingComponent>())
		{
			if (!mesh->GetMesh())
				continue;
			Program.SetUniform("uMVPTransform", camera->GetClipFromWorld() * mesh->GetTransform().GetWorldFromModel());
			const auto& subMeshes = mesh->GetMesh()->GetSubMeshes();
			for (u64 i = 0; i < subMeshes.GetSize(); ++i)
			{
				Program.SetUniform("uColor", mesh->GetMaterial(static_cast<int>(i)).Albedo);
				Program.BindSampler("uTexture", 0,
				                    SceneDrawing::TextureName(subMeshes[i]->GetMeshData().GetAlbedoMap(), white));
				SceneDrawing::DrawSubMesh(*subMeshes[i]);
			}
		}
		// Unbinds the 2D texture from the active unit, which is the unit BindSampler last used.
		glBindTexture(GL_TEXTURE_2D, 0);
	}

	TransparentRenderingPass::TransparentRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/transparent.vert.glsl", "Shaders/transparent.frag.glsl")
	{
	}

	void TransparentRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&, ePassType)
	{
		// Only translucent meshes are drawn here. Each one becomes a flat quad, and its geometry,
		// rotation and scale are ignored.
		Program.SetUniform("uTime", GetGameplayTime(world));
		const Vector cameraPosition = camera->GetTransform().GetGlobalTranslation();
		const float halfHeight = VISIBLE_HALF_HEIGHT;
		// The visible box scales with the camera's aspect. For example, a half-height of 10 with
		// an aspect of 1.5 keeps meshes within 10 units in y and 15 units in x of the camera.
		const float halfWidth = camera->GetAspect() * VISIBLE_HALF_HEIGHT;
		for (auto [mesh] : world->IterateComponents<MeshRenderingComponent>())
		{
			if (mesh->GetBlendingMode() != eBlendingMode::TRANSLUCENT || !mesh->GetMesh())
				continue;
			const Vector position = mesh->GetTransform().GetGlobalTranslation();
			// The test uses only x and y, so depth along z never culls a mesh.
			if (std::abs(position.y - cameraPosition.y) > halfHeight ||
			    std::abs(position.x - cameraPosition.x) > halfWidth)
				continue;

			// The matrix is an identity with only a translation: the mesh's position, raised by
			// RAISE along z.
			Matrix square = Matrix::IDENTITY;
			square.SetTranslation(position + Vector(0.0f, 0.0f, RAISE));
			Program.SetUniform("uMVPTransform", camera->GetClipFromWorld() * square);
			// The quad is drawn once per sub-mesh, each time in that sub-mesh's albedo colour.
			for (u64 i = 0; i < mesh->GetMesh()->GetSubMeshes().GetSize(); ++i)
			{
				Program.SetUniform("uBaseColor", mesh->GetMaterial(static_cast<int>(i)).Albedo);
				RDI->GetQuadPrimitive()->Draw();
			}
		}
	}

	SkyboxRenderingPass::SkyboxRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/skybox.vert.glsl", "Shaders/skyboxPanorama.frag.glsl")
	{
	}

	void SkyboxRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&, ePassType)
	{
		// A world without a skybox component gets no sky from this pass.
		const SkyboxWorldComponent* skybox = world->GetWorldComponent<SkyboxWorldComponent>();
		if (!skybox)
			return;

		Program.SetUniform("uTint", skybox->GetTint());
		Program.BindSampler("uPanorama", 0,
		                    SceneDrawing::TextureName(skybox->GetPanorama(), RDI->GetFallbackBlackTexture()));
		// Behind everything: the cube lies at the far plane, seen from inside.
		glDepthMask(GL_FALSE);
		// Depth writes are off, so the sky never hides anything drawn later. GL_LEQUAL lets sky
		// fragments that sit exactly at the far depth pass the test. Culling is off because the
		// cube is seen from inside.
		glEnable(GL_DEPTH_TEST);
		glDisable(GL_CULL_FACE);
		glDepthFunc(GL_LEQUAL);
		SceneDrawing::DrawSky(Program, *RDI, *camera);
		glBindTexture(GL_TEXTURE_2D, 0);
		// Turns culling, GL_LESS and depth writes back on for the passes that follow.
		glEnable(GL_CULL_FACE);
		glDepthFunc(GL_LESS);
		glDepthMask(GL_TRUE);
	}

	ParticlesRenderingPass::ParticlesRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/instanced.vert.glsl", "Shaders/instanced.frag.glsl")
	{
	}

	void ParticlesRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&, ePassType)
	{
		// All particle drawing happens in SceneDrawing. A particle without a texture uses the
		// white fallback.
		SceneDrawing::DrawParticles(Program, world, *camera, RDI->GetFallbackWhiteTexture());
	}

	SpritesheetRenderingPass::SpritesheetRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/spritesheet.vert.glsl", "Shaders/spritesheet.frag.glsl")
	{
	}

	void SpritesheetRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&, ePassType)
	{
		// Culling is off so the quads show from either side; it is turned back on at the end.
		glDisable(GL_CULL_FACE);
		Program.SetUniform("uTime", GetGameplayTime(world));
		// The projection and the model-view matrix are uploaded separately. uScale is taken from
		// the x and y diagonal terms of the model matrix.
		Program.SetUniform("uP", camera->GetClipFromView());
		const u32 white = RDI->GetFallbackWhiteTexture();
		for (auto [sprite] : world->IterateComponents<SpritesheetComponent>())
		{
			const SpritesheetSettings& settings = sprite->GetSettings();
			const Matrix& worldFromModel = sprite->GetTransform().GetWorldFromModel();
			Program.SetUniform("uMV", camera->GetViewFromWorld() * worldFromModel);
			Program.SetUniform("uScale", worldFromModel.m[0][0], worldFromModel.m[1][1]);
			Program.SetUniform("uSubImages", settings.SubImages.x, settings.SubImages.y);
			Program.SetUniform("uColor", settings.SpriteColor);
			// A random start frame is a fraction of the sheet's frame count; for example, 0.5 on a
			// 4 by 4 sheet gives frame 8.
			const float startFrame = settings.IsRandomStartFrame ? SceneDrawing::NextRandomFraction() *
			                                                           settings.SubImages.x * settings.SubImages.y
			                                                     : settings.StartFrame;
			Program.SetUniform("uStartFrame", startFrame);
			Program.SetUniform("uSpeed", settings.Speed);
			Program.BindSampler("uSpritesheet", 0, SceneDrawing::TextureName(sprite->GetSpritesheet(), white));
			RDI->GetQuadPrimitive()->Draw();
		}
		glBindTexture(GL_TEXTURE_2D, 0);
		glEnable(GL_CULL_FACE);
	}

	Text2DRenderingPass::Text2DRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/text2D.vert.glsl", "Shaders/text2D.frag.glsl")
	{
	}

	void Text2DRenderingPass::OnRun(World* world, CameraComponent const*, AARect const& rect, ePassType)
	{
		// Draws the world's screen texts into this viewport's rectangle; the whole screen size is
		// passed as well.
		Overlays::DrawScreenTexts(Program, FBO, world, rect, RDI->GetScreenSize());
	}

	DebugRenderingPass::DebugRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/debug.vert.glsl", "Shaders/debug.frag.glsl")
	{
	}

	void DebugRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&, ePassType)
	{
		// The debug lines are refilled into LineBuffers by Overlays and drawn from there.
		Overlays::DrawDebugLines(Program, LineBuffers, FBO, world, *camera);
	}

	DebugNormalsRenderingPass::DebugNormalsRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/normals.vert.glsl", "Shaders/normals.frag.glsl")
	{
	}

	void DebugNormalsRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&,
	                                      ePassType passType)
	{
		const GLenum rasterisation = SceneDrawing::CurrentPolygonMode();
		for (auto [mesh] : world->IterateComponents<MeshRenderingComponent>())
		{
			// Uses the same mesh test as the Blinn-Phong pass, so normals are shown only for
			// meshes that pass lights.
			if (!mesh->GetMesh() || !BlinnPhongRenderingPass::IsDrawn(*mesh, passType))
				continue;
			const Matrix& worldFromModel = mesh->GetTransform().GetWorldFromModel();
			Program.SetUniform("uTransform", worldFromModel);
			Program.SetUniform("uMVPTransform", camera->GetClipFromWorld() * worldFromModel);
			// Switches to lines for wireframe meshes and puts back the view's mode after each
			// mesh, as the Blinn-Phong pass does.
			glPolygonMode(GL_FRONT_AND_BACK, mesh->GetIsWireframe() ? GL_LINE : rasterisation);
			for (const auto& subMesh : mesh->GetMesh()->GetSubMeshes())
				SceneDrawing::DrawSubMesh(*subMesh);
			glPolygonMode(GL_FRONT_AND_BACK, rasterisation);
		}
	}

	DebugNormalsWireframeRenderingPass::DebugNormalsWireframeRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/debugNormals.vert.glsl", "Shaders/debugNormals.geom.glsl",
	                        "Shaders/debugNormals.frag.glsl")
	{
	}

	// The only pass here built with a geometry shader. It draws every mesh that has a mesh
	// resource, with no filter, and uploads its matrix under the name u_MVP.
	void DebugNormalsWireframeRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&,
	                                               ePassType)
	{
		for (auto [mesh] : world->IterateComponents<MeshRenderingComponent>())
		{
			if (!mesh->GetMesh())
				continue;
			Program.SetUniform("u_MVP", camera->GetClipFromWorld() * mesh->GetTransform().GetWorldFromModel());
			for (const auto& subMesh : mesh->GetMesh()->GetSubMeshes())
				SceneDrawing::DrawSubMesh(*subMesh);
		}
	}
} // namespace Vorn
