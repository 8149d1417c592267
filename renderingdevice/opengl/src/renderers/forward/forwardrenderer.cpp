/*
 * Draws one scene view in the forward renderer. It clears the view's part of the geometry targets,
 * then runs the geometry passes the camera's rendering mode calls for, each with the depth, blend,
 * cull and polygon state it needs. The final postprocess pass follows, and debug lines and screen
 * texts are drawn last. Passes are looked up on the device by slot, and a missing pass fails the
 * check. Init, Resize and Deinit only log. Render leaves fill mode, culling, depth test and depth
 * writes on and the default framebuffer bound.
 */
#include "renderers/forward/forwardrenderer.hpp"

#include "gldebugoutput.hpp"
#include "glrenderingdevice.hpp"
#include "math/aarect.hpp"
#include "renderers/common/scenedrawing.hpp"
#include "renderers/sceneview.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "renderingpasses/renderingpassbase.hpp"
#include "utils/check.hpp"
#include "utils/console.hpp"

#include <epoxy/gl.h>

namespace Vorn
{
	ForwardRenderer::ForwardRenderer(GLRenderingDevice* device) : IRendererInterface(device)
	{
		gConsole.LogInfo("ForwardRenderer::ForwardRenderer");
	}

	void ForwardRenderer::Init() { gConsole.LogInfo("ForwardRenderer::Init"); }

	void ForwardRenderer::Resize(ScreenSize const&) { gConsole.LogInfo("ForwardRenderer::Resize"); }

	void ForwardRenderer::Deinit() { gConsole.LogInfo("ForwardRenderer::Deinit"); }

	namespace
	{
		// The passes' names in the driver's messages, by slot.
		const EnumArray<const char*, eGeometryRenderPassType> GEOMETRY_PASS_NAMES = {"Blinn-Phong",
		                                                                             "skybox",
		                                                                             "transparent",
		                                                                             "unlit",
		                                                                             "particles",
		                                                                             "debug normals",
		                                                                             "debug normals wireframe",
		                                                                             "spritesheet",
		                                                                             "debug lines",
		                                                                             "screen texts"};
	} // namespace

	void ForwardRenderer::RunGeometryPass(eGeometryRenderPassType type, SceneView const& view, ePassType passType)
	{
		// The device owns the passes; a null here means this context did not create the forward
		// passes, and the check makes that fatal.
		RenderingPassBase* pass = RenderingDeviceInterface->GetGeometryRenderingPass(type);
		VORN_CHECK(pass != nullptr, "The forward renderer's passes are created only on a fallback context!");
		// The step is named before the pass runs, so driver messages raised during it carry the
		// pass's name.
		GLDebugOutput::SetCurrentStep(GEOMETRY_PASS_NAMES[type]);
		pass->Run(view.WorldData, view.CameraCmp, view.Rect, passType);
	}

	void ForwardRenderer::PrepareViewport(SceneView const& view)
	{
		const ScreenSize& screen = RenderingDeviceInterface->GetScreenSize();
		// Truncated like every other viewport, so side-by-side views clear no shared pixel twice
		// and leave none uncleared.
		const SceneDrawing::PixelRect pixels = SceneDrawing::ViewportPixels(view.Rect, screen.Width, screen.Height);
		glViewport(pixels.X, pixels.Y, pixels.Width, pixels.Height);

		// Every geometry pass draws into the same two targets; any one's framebuffer reaches them.
		glBindFramebuffer(
		    GL_FRAMEBUFFER,
		    RenderingDeviceInterface->GetGeometryRenderingPass(eGeometryRenderPassType::BLINN_PHONG)->GetFBO());
		// glClear ignores the viewport; only the scissor keeps this clear from wiping other views
		// in the same targets.
		glEnable(GL_SCISSOR_TEST);
		glScissor(pixels.X, pixels.Y, pixels.Width, pixels.Height);
		// glClear honours the depth mask, so depth writes must be on or the depth clear would do
		// nothing.
		glDepthMask(GL_TRUE);
		glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		// Scissoring is turned off again so the passes draw unclipped.
		glDisable(GL_SCISSOR_TEST);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	void ForwardRenderer::Render(SceneView const& view)
	{
		// Said at the first frame, not at every one.
		if (!IsRenderLogged)
			gConsole.LogInfo("ForwardRenderer::Render");
		// Set on every frame, after the first log, so the message appears once per renderer.
		IsRenderLogged = true;
		// A view without a camera draws nothing, not even the clear.
		if (!view.CameraCmp)
			return;
		// Each pass names itself for the driver's messages; the frame's end leaves no step named.
		const GLDebugStep frameSteps("viewport clear");
		PrepareViewport(view);

		using Slot = eGeometryRenderPassType;
		// The baseline state for every mode: filled polygons, no blending, back faces culled, and
		// the nearer fragment wins.
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
		glDisable(GL_BLEND);
		glEnable(GL_CULL_FACE);
		glCullFace(GL_BACK);
		glDepthFunc(GL_LESS);
		const eRenderingModeType mode = view.CameraCmp->GetRenderingMode();
		switch (mode)
		{
		case eRenderingModeType::LIT:
		// Debug drawing shows the lit scene; the lines and texts come on top like in every mode.
		case eRenderingModeType::DEBUG_DRAW:
			glDepthMask(GL_TRUE);
			glEnable(GL_DEPTH_TEST);
			// The sky runs before the lit meshes, both with depth writes and depth testing on.
			RunGeometryPass(Slot::SKYBOX, view, ePassType::DEFAULT);
			RunGeometryPass(Slot::BLINN_PHONG, view, ePassType::DEFAULT);
			// Effects blend over the lit scene, depth-tested against it but leaving its depth alone.
			glDepthMask(GL_FALSE);
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
			RunGeometryPass(Slot::PARTICLES, view, ePassType::DEFAULT);
			RunGeometryPass(Slot::SPRITESHEET, view, ePassType::DEFAULT);
			break;
		case eRenderingModeType::UNLIT:
		case eRenderingModeType::DEBUG_NORMALS:
			glDepthMask(GL_TRUE);
			glEnable(GL_DEPTH_TEST);
			// The unlit view draws without light, whatever pass the lit view uses.
			RunGeometryPass(mode == eRenderingModeType::UNLIT ? Slot::UNLIT : Slot::DEBUG_NORMALS, view,
			                ePassType::FORCE_ALL);
			glDepthMask(GL_FALSE);
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
			// The transparent pass runs only in these two modes and draws both faces of its
			// meshes, since culling is off.
			glDisable(GL_CULL_FACE);
			RunGeometryPass(Slot::TRANSPARENT, view, ePassType::DEFAULT);
			break;
		case eRenderingModeType::WIREFRAME:
		case eRenderingModeType::DEBUG_NORMALS_WIREFRAME:
			// Line mode stays on for the mesh pass; WIREFRAME reuses the Blinn-Phong slot,
			// rasterised as lines.
			glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
			glDepthMask(GL_TRUE);
			glEnable(GL_DEPTH_TEST);
			RunGeometryPass(mode == eRenderingModeType::WIREFRAME ? Slot::BLINN_PHONG : Slot::DEBUG_NORMALS_WIREFRAME,
			                view, ePassType::FORCE_ALL);
			glDepthMask(GL_FALSE);
			glDisable(GL_BLEND);
			// The debug pass here draws with no depth test or blending, still in line mode.
			glDisable(GL_DEPTH_TEST);
			RunGeometryPass(Slot::DEBUG, view, ePassType::DEFAULT);
			break;
		default:
			// Any mode not listed above is fatal.
			VORN_FAIL("Uknown eRenderingModeType");
		}

		// Postprocess runs with filled polygons and no blending, depth or culling, whatever state
		// the mode left behind.
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
		glDisable(GL_BLEND);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_CULL_FACE);
		RenderingPassBase* final =
		    RenderingDeviceInterface->GetPostprocessRenderingPass(ePostprocessRenderPassType::FINAL);
		VORN_CHECK(final != nullptr, "The forward renderer's passes are created only on a fallback context!");
		GLDebugOutput::SetCurrentStep("postprocess");
		final->Run(view.WorldData, view.CameraCmp, view.Rect, ePassType::DEFAULT);
		// Over the finished picture, so neither exposure nor the camera's effects touch them.
		RunGeometryPass(Slot::DEBUG, view, ePassType::DEFAULT);
		RunGeometryPass(Slot::TEXT_2D, view, ePassType::DEFAULT);

		// The default framebuffer is bound and culling and depth are restored for whatever draws
		// next.
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glEnable(GL_CULL_FACE);
		glEnable(GL_DEPTH_TEST);
		glDepthMask(GL_TRUE);
	}
} // namespace Vorn
