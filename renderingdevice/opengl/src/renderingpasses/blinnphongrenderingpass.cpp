/*
 * A Blinn-Phong forward pass over the world's meshes. The constructor registers the material,
 * ambient-light and per-index light uniforms. OnRun sets the camera uniforms, then calls SetLights
 * to fill the directional, point and spot light arrays. It then draws each mesh that IsDrawn
 * accepts, one draw per sub-mesh, with that sub-mesh's material and three texture units. Each
 * light array holds at most MAX_LIGHTS entries, and a count uniform per light type tells the
 * shader how many entries were written this run.
 */
#include "renderingpasses/blinnphongrenderingpass.hpp"

#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "glrenderingdevice.hpp"
#include "math/angle.hpp"
#include "math/color.hpp"
#include "math/matrix.hpp"
#include "movement/movementsystem.hpp"
#include "renderers/common/scenedrawing.hpp"
#include "rendering/ambientlightworldcomponent.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/lights/directionallightcomponent.hpp"
#include "rendering/lights/pointlightcomponent.hpp"
#include "rendering/lights/spotlightcomponent.hpp"
#include "rendering/meshrenderingcomponent.hpp"
#include "resources/meshresource.hpp"
#include "resources/textureresource.hpp"

#include <epoxy/gl.h>

#include <cmath>
#include <string>

namespace Vorn
{
	namespace
	{
		// Builds the name of one member of a uniform struct array; for example ("uPointLight", 3,
		// "Range") gives "uPointLight[3].Range".
		String LightUniform(const char* array, int index, const char* member)
		{
			return String((std::string(array) + "[" + std::to_string(index) + "]." + member).c_str());
		}
	} // namespace

	// FORCE_ALL accepts every mesh. Otherwise a mesh must be non-translucent and use the PBR
	// shading model. DebugNormalsRenderingPass uses the same test, so its view matches this pass.
	bool BlinnPhongRenderingPass::IsDrawn(const MeshRenderingComponent& mesh, ePassType passType)
	{
		return passType == ePassType::FORCE_ALL ||
		       (mesh.GetBlendingMode() != eBlendingMode::TRANSLUCENT && mesh.GetShadingModel() == eShadingMode::PBR);
	}

	BlinnPhongRenderingPass::BlinnPhongRenderingPass(GLRenderingDevice* device)
	    : RenderingPassBase(device, "Shaders/blinn-phong.vert.glsl", "Shaders/blinn-phong.frag.glsl")
	{
		Program.RegisterUniform("vec4", "uMaterial.Ambient");
		Program.RegisterUniform("vec4", "uMaterial.Diffuse");
		Program.RegisterUniform("vec4", "uMaterial.Specular");
		Program.RegisterUniform("float", "uMaterial.Shininess");
		Program.RegisterUniform("vec4", "uAmbientLight.Color");
		Program.RegisterUniform("float", "uAmbientLight.Intensity");
		// Registers, for each index below MAX_LIGHTS, every per-light name that SetLights can set;
		// SetLights never writes past that index.
		for (int i = 0; i < MAX_LIGHTS; ++i)
		{
			for (const char* array : {"uDirectionalLight", "uPointLight", "uSpotLight"})
			{
				Program.RegisterUniform("vec4", LightUniform(array, i, "Base.Color"));
				Program.RegisterUniform("float", LightUniform(array, i, "Base.Intensity"));
			}
			Program.RegisterUniform("vec4", LightUniform("uDirectionalLight", i, "Direction"));
			Program.RegisterUniform("vec4", LightUniform("uPointLight", i, "Position"));
			Program.RegisterUniform("float", LightUniform("uPointLight", i, "Range"));
			Program.RegisterUniform("vec4", LightUniform("uSpotLight", i, "Position"));
			Program.RegisterUniform("vec4", LightUniform("uSpotLight", i, "Direction"));
			Program.RegisterUniform("float", LightUniform("uSpotLight", i, "Range"));
			Program.RegisterUniform("float", LightUniform("uSpotLight", i, "CutOff"));
			Program.RegisterUniform("float", LightUniform("uSpotLight", i, "OuterCutOff"));
		}
	}

	void BlinnPhongRenderingPass::SetLights(World* world)
	{
		// Without an ambient-light world component, the ambient term is black at intensity 0, so
		// it adds nothing.
		const AmbientLightWorldComponent* ambient = world->GetWorldComponent<AmbientLightWorldComponent>();
		Program.SetUniform("uAmbientLight.Color", ambient ? ambient->GetColor() : Color::BLACK);
		Program.SetUniform("uAmbientLight.Intensity", ambient ? ambient->GetIntensity() : 0.0f);

		// Each light type has its own counter, reset before its loop. Lights past MAX_LIGHTS, in
		// iteration order, are dropped without notice.
		int count = 0;
		for (auto [light] : world->IterateComponents<DirectionalLightComponent>())
		{
			if (count == MAX_LIGHTS)
				break;
			Program.SetUniform(LightUniform("uDirectionalLight", count, "Direction"),
			                   MovementSystem::GetGlobalForward(light->GetTransform()));
			Program.SetUniform(LightUniform("uDirectionalLight", count, "Base.Color"), light->GetColor());
			Program.SetUniform(LightUniform("uDirectionalLight", count, "Base.Intensity"), light->GetIntensity());
			++count;
		}
		// Entries at or above this count keep whatever an earlier run wrote, so the count alone
		// marks which entries are valid.
		Program.SetUniform("uDirectionalLightCount", count);

		count = 0;
		for (auto [light] : world->IterateComponents<PointLightComponent>())
		{
			if (count == MAX_LIGHTS)
				break;
			Program.SetUniform(LightUniform("uPointLight", count, "Range"), light->GetRange());
			Program.SetUniform(LightUniform("uPointLight", count, "Position"),
			                   light->GetTransform().GetGlobalTranslation());
			Program.SetUniform(LightUniform("uPointLight", count, "Base.Color"), light->GetColor());
			Program.SetUniform(LightUniform("uPointLight", count, "Base.Intensity"), light->GetIntensity());
			++count;
		}
		Program.SetUniform("uPointLightCount", count);

		count = 0;
		for (auto [light] : world->IterateComponents<SpotLightComponent>())
		{
			if (count == MAX_LIGHTS)
				break;
			Program.SetUniform(LightUniform("uSpotLight", count, "Range"), light->GetRange());
			// Cut-off angles are stored in degrees and uploaded as cosines; for example, 30
			// degrees gives about 0.866.
			Program.SetUniform(LightUniform("uSpotLight", count, "CutOff"),
			                   std::cos(Angle::FromDegrees(light->GetCutOff()).AsRadians()));
			Program.SetUniform(LightUniform("uSpotLight", count, "OuterCutOff"),
			                   std::cos(Angle::FromDegrees(light->GetOuterCutOff()).AsRadians()));
			Program.SetUniform(LightUniform("uSpotLight", count, "Position"),
			                   light->GetTransform().GetGlobalTranslation());
			Program.SetUniform(LightUniform("uSpotLight", count, "Direction"),
			                   MovementSystem::GetGlobalForward(light->GetTransform()));
			Program.SetUniform(LightUniform("uSpotLight", count, "Base.Color"), light->GetColor());
			Program.SetUniform(LightUniform("uSpotLight", count, "Base.Intensity"), light->GetIntensity());
			++count;
		}
		Program.SetUniform("uSpotLightCount", count);
	}

	void BlinnPhongRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const&, ePassType passType)
	{
		// camera is dereferenced without a check, so callers must pass a valid camera.
		Program.SetUniform("uCameraPosition", SceneDrawing::ViewerPosition(*camera));
		Program.SetUniform("uCameraForward", MovementSystem::GetGlobalForward(camera->GetTransform()));
		SetLights(world);

		const u32 white = RDI->GetFallbackWhiteTexture();
		const u32 flatNormal = RDI->GetFallbackNormalMap();
		// The wireframe views rasterise everything as lines; the others only wireframe components.
		const GLenum rasterisation = SceneDrawing::CurrentPolygonMode();
		for (auto [mesh] : world->IterateComponents<MeshRenderingComponent>())
		{
			if (!mesh->GetMesh() || !IsDrawn(*mesh, passType))
				continue;
			const EntityTransform& transform = mesh->GetTransform();
			Program.SetUniform("uTransform", transform.GetWorldFromModel());
			// Both the world transform and the parent-relative transform are uploaded, with the
			// product already formed for uMVPTransform.
			Program.SetUniform("uLocalTransform", transform.GetParentFromModel());
			Program.SetUniform("uMVPTransform", camera->GetClipFromWorld() * transform.GetWorldFromModel());
			// A wireframe mesh is drawn as lines; any other mesh uses the view's current mode.
			glPolygonMode(GL_FRONT_AND_BACK, mesh->GetIsWireframe() ? GL_LINE : rasterisation);

			const auto& subMeshes = mesh->GetMesh()->GetSubMeshes();
			for (u64 i = 0; i < subMeshes.GetSize(); ++i)
			{
				// GetMaterial is indexed by sub-mesh, so each sub-mesh can carry its own material.
				const Material& material = mesh->GetMaterial(static_cast<int>(i));
				// The shader adds the ambient term as it is: the material's own light.
				Program.SetUniform("uMaterial.Ambient", material.Emissive);
				Program.SetUniform("uMaterial.Diffuse", material.Albedo);
				// Diffuse and specular both take the albedo. Shininess is a constant and not part
				// of the material.
				Program.SetUniform("uMaterial.Specular", material.Albedo);
				Program.SetUniform("uMaterial.Shininess", SHININESS);

				const Mesh& data = subMeshes[i]->GetMeshData();
				Program.BindSampler("uDiffuseTexture", 0, SceneDrawing::TextureName(data.GetAlbedoMap(), white));
				// The roughness map fills the specular slot. Missing maps fall back to the
				// device's white texture, or to its flat normal map for normals.
				Program.BindSampler("uSpecularMap", 1, SceneDrawing::TextureName(data.GetRoughnessMap(), white));
				Program.BindSampler("uNormalMap", 2, SceneDrawing::TextureName(data.GetNormalMap(), flatNormal));

				SceneDrawing::DrawSubMesh(*subMeshes[i]);
			}
			// Puts back the mode read before the loop, so the next mesh starts from the view's
			// setting.
			glPolygonMode(GL_FRONT_AND_BACK, rasterisation);
		}
		// Leaves texture unit 0 active after binding samplers on units 0 to 2.
		glActiveTexture(GL_TEXTURE0);
	}
} // namespace Vorn
