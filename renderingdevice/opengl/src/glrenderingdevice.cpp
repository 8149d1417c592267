/*
 * Implements the OpenGL rendering device. The constructor creates a 4.3 core context, or a 3.3 one
 * if that fails, registers the device as the single global instance, logs the driver strings and
 * installs debug output. Init then builds the shared quad and cube primitives and the small
 * utility textures. On the 3.3 context it also builds the forward renderer's shared targets and
 * passes, and finally it creates the renderer that matches the context. Each RenderWorld call
 * walks the world's viewports: it fills a SceneView per viewport for the renderer, or only clears
 * the viewport when no renderer is set, then clears the frame's debug lines and swaps once. The
 * destructor deinitialises the renderer, frees targets, passes and primitives, and deletes the
 * context last.
 */
#include "glrenderingdevice.hpp"

#include "gldebugoutput.hpp"

#include "debugdrawing/debugdrawstateworldcomponent.hpp"
#include "ecs/world.hpp"
#include "math/vector.hpp"
#include "primitives/primitivecube.hpp"
#include "primitives/primitivequad.hpp"
#include "proxy/glcubemapdeviceproxy.hpp"
#include "proxy/glmeshdeviceproxy.hpp"
#include "proxy/glparticledeviceproxy.hpp"
#include "proxy/gltextfieldbufferdeviceproxy.hpp"
#include "proxy/gltexturedeviceproxy.hpp"
#include "renderers/common/scenedrawing.hpp"
#include "renderers/forward/forwardrenderer.hpp"
#include "renderers/irendererinterface.hpp"
#include "renderers/sceneview.hpp"
#include "renderers/tiled/tiledforwardrenderer.hpp"
#include "rendering/lights/directionallightcomponent.hpp"
#include "rendering/lights/pointlightcomponent.hpp"
#include "rendering/meshrenderingcomponent.hpp"
#include "rendering/viewport.hpp"
#include "rendering/viewportworldcomponent.hpp"
#include "renderingpasses/blinnphongrenderingpass.hpp"
#include "renderingpasses/forwardrenderingpasses.hpp"
#include "renderingpasses/postprocessrenderingpass.hpp"
#include "renderingtargets/depthrenderingtarget.hpp"
#include "renderingtargets/renderingtargetbase.hpp"
#include "renderingtargets/texture2drenderingtarget.hpp"
#include "utils/check.hpp"
#include "utils/console.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace Vorn
{
	// Set by the constructor and cleared by the destructor; while it is non-null the constructor's
	// check refuses a second device.
	GLRenderingDevice* gRenderingDevice = nullptr;

	namespace
	{
		// glGetString gives null on error, so an empty string is passed to the log calls instead
		// of a null pointer.
		const char* GetGLString(GLenum name)
		{
			const GLubyte* text = glGetString(name);
			return text ? reinterpret_cast<const char*>(text) : "";
		}

		// Uploads tightly packed bytes with the same internal and upload format, nearest filtering
		// and the given wrap mode, then unbinds GL_TEXTURE_2D; the caller keeps the returned GL
		// name.
		GLuint CreateUtilityTexture(GLsizei width, GLsizei height, GLenum format, GLint wrap, const u8* texels)
		{
			GLuint texture = 0;
			glGenTextures(1, &texture);
			glBindTexture(GL_TEXTURE_2D, texture);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
			// RGB rows of these sizes are not 4-byte aligned.
			glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
			glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
			             texels);
			// Puts back GL's default alignment so later uploads elsewhere keep the usual 4-byte
			// row packing.
			glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
			glBindTexture(GL_TEXTURE_2D, 0);
			return texture;
		}

		// Maps a direction component from -1..1 to a byte, truncating toward zero.
		u8 ToUnsignedByte(float component)
		{
			// Worked values: -1 gives 0, 0 gives 127.5 truncated to 127, 1 gives 255; the clamp
			// catches components slightly past the range after normalisation.
			const float scaled = (component * 0.5f + 0.5f) * 255.0f;
			return static_cast<u8>(std::clamp(static_cast<int>(scaled), 0, 255));
		}
	} // namespace

	GLRenderingDevice::GLRenderingDevice(SDL_Window* window, ScreenSize const& size) : Window(window), ScreenDim(size)
	{
		VORN_CHECK(window != nullptr, "Invalid window passed to rendering device.");
		VORN_CHECK(gRenderingDevice == nullptr, "Creating device twice?");
		gRenderingDevice = this;

		// Without 4.3 (no compute shaders) the forward renderer still runs on 3.3.
		if (!CreateContextHighend() && !CreateContextFallback())
			VORN_CHECK(Context != nullptr, "Context creation failed! OpenGL 4.3 is required! Sorry we probably do "
			                               "not support your GPU and Mac OS.");
		VORN_CHECK(Context != nullptr, "OpenGL context creation failed!");
		GLint maxTextureSize = 0;
		glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
		// A negative query result would wrap to a huge size_t, so it is clamped to 0 first.
		MaxTextureSize = static_cast<std::size_t>(std::max(maxTextureSize, 0));

		gConsole.LogInfo("OpenGL context set up successfully");
		gConsole.LogInfo("GL Renderer: {}", GetGLString(GL_RENDERER));
		gConsole.LogInfo("GL Version: {}", GetGLString(GL_VERSION));
		gConsole.LogInfo("GLSL Version: {}", GetGLString(GL_SHADING_LANGUAGE_VERSION));
		// Prints the enum's numeric value, which matches the 0/1 legend in the message.
		gConsole.LogInfo("Fitting renderer (0 - Fallback, 1 - Highend): {}", RendererType);
		GLDebugOutput::Install();

		// Some drivers (software ones under a virtual display among them) refuse vertical sync; the frame loop
		// then simply runs unpaced.
		if (SDL_GL_SetSwapInterval(1) != 0)
			gConsole.LogWarning("Vertical sync could not be enabled, err: {}", SDL_GetError());
	}

	// The renderer is deinitialised while its passes, targets and the context still exist; the
	// GL-backed resources are then freed before the context they live in is deleted.
	GLRenderingDevice::~GLRenderingDevice()
	{
		if (RendererInterface)
			RendererInterface->Deinit();
		CleanUpResources();
		// The utility textures go with the context.
		if (Context)
			SDL_GL_DeleteContext(Context);
		gRenderingDevice = nullptr;
		RendererInterface.reset();
	}

	namespace
	{
		// These attributes only affect the next SDL_GL_CreateContext, so each attempt sets all of
		// them; the fallback's call replaces the 4.3 version request with 3.3. Both ask for a core
		// profile, double buffering, 24-bit depth and 4x multisampling.
		void SetContextAttributes(int majorVersion, int minorVersion)
		{
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, majorVersion);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minorVersion);
			SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
			SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
			SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
			SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
		}
	} // namespace

	// On failure SDL returns null, so Context stays null and the constructor moves on to the 3.3
	// attempt.
	bool GLRenderingDevice::CreateContextHighend()
	{
		SetContextAttributes(4, 3);
		Context = SDL_GL_CreateContext(Window);
		if (!Context)
		{
			gConsole.LogInfo("HighEnd context setup failed, err: {}", SDL_GetError());
			return false;
		}
		RendererType = eRendererType::HIGHEND;
		gConsole.LogInfo("HighEnd context created");
		return true;
	}

	bool GLRenderingDevice::CreateContextFallback()
	{
		SetContextAttributes(3, 3);
		Context = SDL_GL_CreateContext(Window);
		if (!Context)
		{
			gConsole.LogInfo("Fallback context setup failed, err: {}", SDL_GetError());
			return false;
		}
		RendererType = eRendererType::FALLBACK;
		gConsole.LogInfo("Fallback context created: OpenGL 3.3, drawing with the forward renderer");
		return true;
	}

	// Needs the context made current by the constructor. The primitives and utility textures exist
	// before the renderer is created, so its Init can already reach them through the getters. Only
	// the fallback context gets forward passes; on the high-end context those slots stay null.
	void GLRenderingDevice::Init()
	{
		const GLDebugStep step("device set-up");
		gConsole.LogInfo("GLRenderingDevice::Init");
		GetExtensions();
		QuadPrimitive.reset(new PrimitiveQuad());
		CubePrimitive.reset(new PrimitiveCube());
		CreateUtilityTextures();
		if (RendererType == eRendererType::FALLBACK)
			CreateForwardRenderingPasses();
		SetRenderer(std::unique_ptr<IRendererInterface>(CreateRenderer()));
	}

	// Returns an owning raw pointer that Init wraps at once; an unlisted type stops the process
	// through VORN_FAIL.
	IRendererInterface* GLRenderingDevice::CreateRenderer()
	{
		switch (RendererType)
		{
		case eRendererType::FALLBACK:
			return new ForwardRenderer(this);
		case eRendererType::HIGHEND:
			return new TiledForwardRenderer(this);
		default:
			VORN_FAIL("Uknown eRenderingModeType");
		}
	}

	// The old renderer is deinitialised before the move assignment destroys it, and the new one is
	// initialised only if it is non-null.
	void GLRenderingDevice::SetRenderer(std::unique_ptr<IRendererInterface> renderer)
	{
		if (RendererInterface)
			RendererInterface->Deinit();
		RendererInterface = std::move(renderer);
		if (RendererInterface)
			RendererInterface->Init();
	}

	// The targets are created first because the passes bind them as outputs.
	void GLRenderingDevice::CreateForwardRenderingPasses()
	{
		using Slot = eGeometryRenderPassType;
		RenderingTargets[eSharedRenderingTargetType::COLOR] =
		    std::make_unique<Texture2DRenderingTarget>(GL_RGBA16F, eRenderTargetType::HDR_COLOR);
		RenderingTargets[eSharedRenderingTargetType::DEPTH] = std::make_unique<DepthRenderingTarget>();

		GeometryRenderingPasses[Slot::BLINN_PHONG] = std::make_unique<BlinnPhongRenderingPass>(this);
		GeometryRenderingPasses[Slot::SKYBOX] = std::make_unique<SkyboxRenderingPass>(this);
		GeometryRenderingPasses[Slot::TRANSPARENT] = std::make_unique<TransparentRenderingPass>(this);
		GeometryRenderingPasses[Slot::UNLIT] = std::make_unique<UnlitRenderingPass>(this);
		GeometryRenderingPasses[Slot::PARTICLES] = std::make_unique<ParticlesRenderingPass>(this);
		GeometryRenderingPasses[Slot::DEBUG_NORMALS] = std::make_unique<DebugNormalsRenderingPass>(this);
		GeometryRenderingPasses[Slot::DEBUG_NORMALS_WIREFRAME] =
		    std::make_unique<DebugNormalsWireframeRenderingPass>(this);
		GeometryRenderingPasses[Slot::SPRITESHEET] = std::make_unique<SpritesheetRenderingPass>(this);
		GeometryRenderingPasses[Slot::DEBUG] = std::make_unique<DebugRenderingPass>(this);
		GeometryRenderingPasses[Slot::TEXT_2D] = std::make_unique<Text2DRenderingPass>(this);

		RenderingTargetBase* color = RenderingTargets[eSharedRenderingTargetType::COLOR].get();
		RenderingTargetBase* depth = RenderingTargets[eSharedRenderingTargetType::DEPTH].get();
		// Each of these eight passes writes oColor into the HDR colour target and depth into the
		// depth target. A slot that is left out of this list and out of the two calls below is
		// never finalised.
		for (Slot slot : {Slot::BLINN_PHONG, Slot::SKYBOX, Slot::TRANSPARENT, Slot::UNLIT, Slot::PARTICLES,
		                  Slot::DEBUG_NORMALS, Slot::DEBUG_NORMALS_WIREFRAME, Slot::SPRITESHEET})
		{
			RenderingPassBase& pass = *GeometryRenderingPasses[slot];
			pass.AddOutput("oColor", color);
			pass.AddOutput("Depth", depth);
			pass.Finalize();
		}
		// The debug lines and texts go over the finished picture, straight into the window.
		GeometryRenderingPasses[Slot::DEBUG]->Finalize();
		GeometryRenderingPasses[Slot::TEXT_2D]->Finalize();

		// Reads the HDR colour target as uColorBuffer and binds no outputs, like DEBUG and
		// TEXT_2D.
		RegisterPostprocessPass(ePostprocessRenderPassType::FINAL, "Shaders/postprocessFinal.frag.glsl",
		                        {{"uColorBuffer", color}}, {});
	}

	// Leaves every slot null, so the getters return null afterwards; the destructor calls it while
	// the context is still alive.
	void GLRenderingDevice::CleanUpResources()
	{
		for (auto& target : RenderingTargets)
			target.reset();
		for (auto& pass : GeometryRenderingPasses)
			pass.reset();
		for (auto& pass : PostprocessRenderingPasses)
			pass.reset();
		QuadPrimitive.reset();
		CubePrimitive.reset();
	}

	// Assigning to the slot destroys any pass already registered there.
	void GLRenderingDevice::RegisterPostprocessPass(ePostprocessRenderPassType type, String const& fragmentShaderPath,
	                                                std::initializer_list<InputOutputBind> const& inputs,
	                                                std::initializer_list<InputOutputBind> const& outputs)
	{
		std::unique_ptr<RenderingPassBase>& slot = PostprocessRenderingPasses[type];
		slot = std::make_unique<PostprocessRenderingPass>(this, fragmentShaderPath);
		for (const InputOutputBind& output : outputs)
			slot->AddOutput(output.Name, output.Target);
		for (const InputOutputBind& input : inputs)
			slot->AddInput(input.Name, input.Target);
		slot->Finalize();
	}

	// Core profiles list extensions by index through glGetStringi. Clearing first keeps a repeated
	// call from duplicating entries, and a null name is stored as an empty string so indices stay
	// aligned with GL's.
	void GLRenderingDevice::GetExtensions()
	{
		GLint extensionCount = 0;
		glGetIntegerv(GL_NUM_EXTENSIONS, &extensionCount);
		OpenGLExtensions.Clear();
		OpenGLExtensions.Reserve(static_cast<u64>(std::max(extensionCount, 0)));

		gConsole.LogInfo("OpenGL supported extensions:");
		for (GLint i = 0; i < extensionCount; ++i)
		{
			const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
			OpenGLExtensions.PushBack(String(name ? reinterpret_cast<const char*>(name) : ""));
			gConsole.LogInfo("Ext {}: {}", i, OpenGLExtensions[static_cast<u64>(i)]);
		}
	}

	// White is opaque, black is zero in all four channels, and under the inverse of the byte
	// mapping below the flat normal is about (0, 0, 1).
	void GLRenderingDevice::CreateUtilityTextures()
	{
		gConsole.LogInfo("GLRenderingDevice::CreateUtilityTextures");

		const u8 white[] = {255, 255, 255, 255};
		const u8 black[] = {0, 0, 0, 0};
		const u8 flatNormal[] = {128, 128, 255};
		FallbackWhiteTexture = CreateUtilityTexture(1, 1, GL_RGBA, GL_CLAMP_TO_EDGE, white);
		FallbackBlackTexture = CreateUtilityTexture(1, 1, GL_RGBA, GL_CLAMP_TO_EDGE, black);
		FallbackNormalMap = CreateUtilityTexture(1, 1, GL_RGB, GL_CLAMP_TO_EDGE, flatNormal);

		// Random unit directions in the XY plane, tiled over the screen by the renderers.
		constexpr int noiseTexelCount = 4 * 4;
		// 16 texels times 3 bytes gives 48 bytes, one RGB triple per texel.
		u8 noise[noiseTexelCount * 3];
		for (int i = 0; i < noiseTexelCount; ++i)
		{
			const float y = 2.0f * SceneDrawing::NextRandomFraction() - 1.0f;
			const float x = 2.0f * SceneDrawing::NextRandomFraction() - 1.0f;
			// z is 0, so every texel's blue byte is ToUnsignedByte(0) = 127.
			Vector direction(x, y, 0.0f, 1.0f);
			direction.Normalize();
			noise[i * 3 + 0] = ToUnsignedByte(direction.x);
			noise[i * 3 + 1] = ToUnsignedByte(direction.y);
			noise[i * 3 + 2] = ToUnsignedByte(direction.z);
		}
		// GL_REPEAT lets the 4x4 pattern tile when sampled past its edges.
		NoiseTexture = CreateUtilityTexture(4, 4, GL_RGB, GL_REPEAT, noise);
	}

	// The world must carry a ViewportWorldComponent; the check stops the process otherwise.
	void GLRenderingDevice::RenderWorld(World* world)
	{
		const ViewportWorldComponent* viewports = world->GetWorldComponent<ViewportWorldComponent>();
		VORN_CHECK(viewports != nullptr, "World passed to RenderWorld has no viewports component.");

		for (const auto& [id, viewport] : viewports->GetViewports())
		{
			if (!RendererInterface)
			{
				ClearViewport(viewport);
				continue;
			}
			// Each viewport gets a fresh view, filled from the same world components.
			SceneView view(world, viewport);
			FillSceneView(view);
			RendererInterface->Render(view);
		}
		// Lines last one frame even where no viewport drew them.
		if (DebugDrawStateWorldComponent* debugState = world->GetWorldComponent<DebugDrawStateWorldComponent>())
		{
			debugState->DebugLines.Clear();
			debugState->DebugLinesColors.Clear();
		}

		// One swap per call, after every viewport has been drawn or cleared.
		EndFrame();
	}

	// Only PBR meshes are queued, opaque and translucent into separate queues; any other blending
	// mode is skipped. Every directional and point light in the world is added.
	void GLRenderingDevice::FillSceneView(SceneView& view)
	{
		World* world = view.WorldData;
		for (auto [mesh] : world->IterateComponents<MeshRenderingComponent>())
		{
			if (mesh->GetShadingModel() != eShadingMode::PBR)
				continue;
			if (mesh->GetBlendingMode() == eBlendingMode::OPAQUE)
				view.OpaqueQueue.PushBack(mesh);
			else if (mesh->GetBlendingMode() == eBlendingMode::TRANSLUCENT)
				view.TranslucentQueue.PushBack(mesh);
		}
		for (auto [light] : world->IterateComponents<DirectionalLightComponent>())
			view.DirectionalLights.PushBack(light);
		for (auto [light] : world->IterateComponents<PointLightComponent>())
			view.PointLights.PushBack(light);
	}

	// The scissor test confines glClear, which ignores glViewport, to this viewport's rectangle;
	// it is switched off again so later draws are not clipped.
	void GLRenderingDevice::ClearViewport(const Viewport& viewport)
	{
		// Viewport rectangles are fractions of the screen with OpenGL's origin, the bottom-left corner.
		const SceneDrawing::PixelRect pixels =
		    SceneDrawing::ViewportPixels(viewport.GetRect(), ScreenDim.Width, ScreenDim.Height);
		glViewport(pixels.X, pixels.Y, pixels.Width, pixels.Height);
		glEnable(GL_SCISSOR_TEST);
		glScissor(pixels.X, pixels.Y, pixels.Width, pixels.Height);
		glClearColor(VIEWPORT_CLEAR_COLOR.r, VIEWPORT_CLEAR_COLOR.g, VIEWPORT_CLEAR_COLOR.b, VIEWPORT_CLEAR_COLOR.a);
		// glClear honours the depth write mask, so writes are enabled before clearing depth to
		// 1.0.
		glDepthMask(GL_TRUE);
		glClearDepth(1.0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glDisable(GL_SCISSOR_TEST);
	}

	void GLRenderingDevice::EndFrame()
	{
		// Skipped when the window or context is missing.
		if (Window && Context)
			SDL_GL_SwapWindow(Window);
	}

	// ScreenDim is updated first so ClearViewport uses the new size. Shared targets exist only on
	// the fallback context, and null slots are skipped.
	void GLRenderingDevice::Resize(ScreenSize const& size)
	{
		ScreenDim = size;
		for (auto& target : RenderingTargets)
			if (target)
				target->Resize(size);
		if (RendererInterface)
			RendererInterface->Resize(size);
	}

	// Each factory returns a new GL proxy that the caller owns.
	std::unique_ptr<ITextureDeviceProxy> GLRenderingDevice::CreateTexture(std::size_t width, std::size_t height,
	                                                                      std::size_t channels, eTextureUsageType usage)
	{
		return std::unique_ptr<ITextureDeviceProxy>(new GLTextureDeviceProxy(width, height, channels, usage));
	}

	std::unique_ptr<ICubemapDeviceProxy> GLRenderingDevice::CreateCubemap(std::size_t width, std::size_t height)
	{
		return std::unique_ptr<ICubemapDeviceProxy>(new GLCubemapDeviceProxy(width, height));
	}

	std::unique_ptr<ITextFieldBufferDeviceProxy> GLRenderingDevice::CreateTextFieldBuffer()
	{
		return std::unique_ptr<ITextFieldBufferDeviceProxy>(new GLTextFieldBufferDeviceProxy());
	}

	std::unique_ptr<IMeshDeviceProxy> GLRenderingDevice::CreateMesh()
	{
		return std::unique_ptr<IMeshDeviceProxy>(new GLMeshDeviceProxy());
	}

	std::unique_ptr<IParticleDeviceProxy> GLRenderingDevice::CreateParticle()
	{
		return std::unique_ptr<IParticleDeviceProxy>(new GLParticleDeviceProxy());
	}
} // namespace Vorn

// C linkage keeps the symbol name unmangled so it can be looked up by name.
extern "C" Vorn::IRenderingDevice* VornCreateRenderingDevice(SDL_Window* window, Vorn::ScreenSize const& size)
{
	return new Vorn::GLRenderingDevice(window, size);
}
