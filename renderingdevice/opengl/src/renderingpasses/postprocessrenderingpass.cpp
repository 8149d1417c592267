/*
 * Feeds a full-screen post-processing shader its per-camera inputs and draws the device's quad
 * with it. The constructors build the program from the common vertex shader and the caller's
 * shaders, and mark every effect input as allowed to be undeclared, so OnRun can set the full list
 * on any effect. RenderingPassBase::Run binds the program, the input textures and the framebuffer,
 * then calls OnRun. OnRun sets time, the pass's pixel resolution, the camera's transform and eight
 * effect values, then draws. The effect values come from the camera's PostprocessSettingsComponent
 * or, without one, from the defaults of EffectValues.
 */
#include "renderingpasses/postprocessrenderingpass.hpp"

#include "ecs/entitytransform.hpp"
#include "gameplaytime.hpp"
#include "glrenderingdevice.hpp"
#include "math/aarect.hpp"
#include "math/matrix.hpp"
#include "math/quaternion.hpp"
#include "math/vector.hpp"
#include "primitives/primitivequad.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/postprocesssettingscomponent.hpp"
#include "utils/console.hpp"

namespace Vorn
{
	namespace
	{
		// What the final shader reads of a camera's settings.
		struct EffectValues
		{
			float Exposure = 1.0f;
			int UseCashetes = 0;
			float DistortionPower = 0.0f;
			float ColorTempValue = PostprocessRenderingPass::NEUTRAL_COLOR_TEMPERATURE;
			float ColorTempLuminancePreservation = 0.0f;
			float SaturationPower = 1.0f;
			float GrainPower = 0.0f;
			float StripesPower = 0.0f;
		};

		// Without settings the picture is left as it is (the defaults above), not given the settings' default grain
		// and stripes.
		EffectValues ReadEffectValues(const PostprocessSettingsComponent* settings)
		{
			EffectValues values;
			// The brace list fills the fields in declaration order, so it must follow
			// EffectValues' member order; two swapped float fields would still compile and
			// silently feed the wrong uniforms.
			if (settings)
				values = {settings->Exposure,
				          settings->UseCashetes,
				          settings->DistortionPower,
				          settings->ColorTempValue,
				          settings->ColorTempLuminancePreservation,
				          settings->SaturationPower,
				          settings->GrainPower,
				          settings->StripesPower};
			return values;
		}

		// The pass feeds every effect shader the same inputs; an effect reads the ones it needs and may leave the
		// others undeclared.
		const char* const EFFECT_INPUTS[] = {"uTime",
		                                     "uResolution",
		                                     "uCameraPosition",
		                                     "uCameraRotation",
		                                     "uExposure",
		                                     "uUseCashetes",
		                                     "uDistortionPower",
		                                     "uColorTempValue",
		                                     "uColorTempLuminancePreservation",
		                                     "uSaturationPower",
		                                     "uGrainPower",
		                                     "uStripesPower"};
	} // namespace

	PostprocessRenderingPass::PostprocessRenderingPass(GLRenderingDevice* device, String const& fragmentShaderPath)
	    : RenderingPassBase(device, VERTEX_SHADER_PATH, fragmentShaderPath)
	{
		// Every name OnRun sets is in this list, so an effect that declares only a few of them,
		// such as uTime and uResolution, can still be driven by the same OnRun.
		Program.AllowUndeclaredUniforms(EFFECT_INPUTS);
	}

	PostprocessRenderingPass::PostprocessRenderingPass(GLRenderingDevice* device, String const& geometryShaderPath,
	                                                   String const& fragmentShaderPath)
	    : RenderingPassBase(device, VERTEX_SHADER_PATH, geometryShaderPath, fragmentShaderPath)
	{
		// The geometry-shader form gets the same allowance, since it runs the same OnRun.
		Program.AllowUndeclaredUniforms(EFFECT_INPUTS);
	}

	// The pass type is ignored; every call draws the same quad with the same inputs.
	void PostprocessRenderingPass::OnRun(World* world, CameraComponent const* camera, AARect const& rect, ePassType)
	{
		const ScreenSize& screen = RDI->GetScreenSize();
		Program.SetUniform("uTime", GetGameplayTime(world));
		// The resolution is the rect's share of the screen in pixels: a 1920x1080 screen and a
		// rect of size (0.5, 1) give 960 by 1080.
		Program.SetUniform("uResolution", static_cast<float>(screen.Width) * rect.GetSize().x,
		                   static_cast<float>(screen.Height) * rect.GetSize().y);

		// The camera is dereferenced without a check, so Run must never be given a null camera.
		const EntityTransform& cameraTransform = camera->GetTransform();
		Program.SetUniform("uCameraPosition", cameraTransform.GetGlobalTranslation());
		// The shader gets the rotation as a matrix built from the global quaternion, not the
		// quaternion itself.
		Program.SetUniform("uCameraRotation", cameraTransform.GetGlobalRotation().ToRotationMatrix());

		const PostprocessSettingsComponent* settings = camera->GetSibling<PostprocessSettingsComponent>();
		// NoSettingsLog is keyed by the camera entity's ID and told on each run whether settings
		// are missing; the message is written only when Begins returns true.
		if (NoSettingsLog.Begins(camera->GetOwner()->GetID().GetValue(), settings == nullptr))
			gConsole.LogInfo("void PostprocessRenderingPass::OnRun: PostprocessSettings is NULL");
		// Set even without settings, so a previous camera's values do not linger.
		const EffectValues used = ReadEffectValues(settings);
		Program.SetUniform("uExposure", used.Exposure);
		Program.SetUniform("uUseCashetes", static_cast<int>(used.UseCashetes));
		Program.SetUniform("uDistortionPower", used.DistortionPower);
		Program.SetUniform("uColorTempValue", used.ColorTempValue);
		Program.SetUniform("uColorTempLuminancePreservation", used.ColorTempLuminancePreservation);
		Program.SetUniform("uSaturationPower", used.SaturationPower);
		Program.SetUniform("uGrainPower", used.GrainPower);
		Program.SetUniform("uStripesPower", used.StripesPower);

		// Drawn last, once all uniforms are set, into whatever framebuffer Run bound.
		RDI->GetQuadPrimitive()->Draw();
	}
} // namespace Vorn
