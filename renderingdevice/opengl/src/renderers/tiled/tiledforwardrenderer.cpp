/*
 * Draws one camera's view per frame with tiled forward lighting: a depth pre-pass fills DepthMap,
 * a compute pass sorts the point lights into per-tile lists, then opaque meshes, sky, translucent
 * meshes and particles are drawn into the HDR framebuffer. Post passes follow as a chain of
 * textures: depth is linearised, depth of field turns ColorBuffer into PostColorBuffer0, tone
 * mapping writes PostColorBuffer1, overlays are drawn over it, and gamma correction copies it to
 * the window. Init must run before Render; Resize rebuilds what depends on the screen size, and
 * Deinit deletes the GL objects while the context exists. The passes share GL state, and the ones
 * that change blending, depth writes, culling, depth function or the depth test set them back to
 * what Init enabled. The image-based lighting cubemaps come from EnvCapture, captured once the
 * world has a sky.
 */
#include "renderers/tiled/tiledforwardrenderer.hpp"

#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "gameplaytime.hpp"
#include "gldebugoutput.hpp"
#include "glframebufferstatus.hpp"
#include "globjectnames.hpp"
#include "glrenderingdevice.hpp"
#include "math/matrix.hpp"
#include "math/vector.hpp"
#include "movement/movementsystem.hpp"
#include "primitives/debugrenderingbuffers.hpp"
#include "primitives/primitivecube.hpp"
#include "primitives/primitivequad.hpp"
#include "renderers/common/scenedrawing.hpp"
#include "renderers/overlays/overlays.hpp"
#include "renderers/sceneview.hpp"
#include "renderers/tiled/brdftable.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/lights/directionallightcomponent.hpp"
#include "rendering/lights/pointlightcomponent.hpp"
#include "rendering/meshrenderingcomponent.hpp"
#include "rendering/postprocesssettingscomponent.hpp"
#include "rendering/skyboxworldcomponent.hpp"
#include "resources/meshresource.hpp"
#include "resources/textureresource.hpp"
#include "utils/console.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace Vorn
{
	namespace
	{
		// Storage-buffer binding points used by both the culling compute pass and the lighting
		// passes; RenderLightCulling and SetLightingUniforms bind the same buffers at these
		// indices.
		constexpr GLint LIGHT_BUFFER_BINDING = 0;
		constexpr GLint VISIBLE_LIGHT_INDICES_BINDING = 1;
		// The lighting passes bind their cubemaps and table at units 0 to 2 and the material maps at 3 to 8.
		constexpr int LAST_MATERIAL_MAP_UNIT = 8;
		// Each point light's record is twelve floats written as three groups of four: position
		// with w 1, colour, then range, intensity and two fixed values.
		constexpr int FLOATS_PER_LIGHT_RECORD = 12;
		// Exponent handed to the gamma shader in the last pass.
		constexpr float DISPLAY_GAMMA = 2.2f;
		// Pixels per side of one texel of the depth of field's gather image; the shaders use the same factor.
		constexpr i32 DOF_GATHER_SCALE = 4;
		// The HDR framebuffer's outputs: the scene colour, then the lighting shaders' normal.
		constexpr GLenum HDR_DRAW_BUFFERS[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};

		using SceneDrawing::PixelRect;

		// The pixel rectangle of the view on the current screen; the viewport, light culling and
		// depth of field all go through it, so they agree on the same pixels.
		PixelRect ViewportPixels(SceneView const& view, ScreenSize const& screen)
		{
			return SceneDrawing::ViewportPixels(view.Rect, screen.Width, screen.Height);
		}

		// What the post chain reads from a camera's PostprocessSettingsComponent, with the values a camera without
		// one gets.
		struct PostprocessValues
		{
			float Exposure = 1.0f;
			float DOFPoint = 1000.0f;
			float DOFRange = 800.0f;
			float DOFSize = 0.2f;
		};

		// `camera` must be non-null. Without a PostprocessSettingsComponent sibling the defaults
		// above are returned unchanged, so a camera without one still gets exposure 1 and the
		// default focus.
		PostprocessValues ReadPostprocessValues(const CameraComponent* camera)
		{
			PostprocessValues values;
			if (const PostprocessSettingsComponent* settings = camera->GetSibling<PostprocessSettingsComponent>())
			{
				values.Exposure = settings->Exposure;
				values.DOFPoint = settings->DOFPoint;
				values.DOFRange = settings->DOFRange;
				values.DOFSize = settings->DOFSize;
			}
			return values;
		}

		// Range -1 marks the slot as empty.
		void WriteEmptyLightRecord(float* record)
		{
			// Position at the origin, black colour with alpha 1, range -1, intensity 0, then the
			// same two fixed values as a live record.
			const float empty[FLOATS_PER_LIGHT_RECORD] = {0.0f, 0.0f, 0.0f,  1.0f, 0.0f, 0.0f,
			                                              0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 1.0f};
			std::copy(empty, empty + FLOATS_PER_LIGHT_RECORD, record);
		}

		// One mip level with no initial data, read as floats; it leaves texture unit's 2D binding
		// at 0. Used for the depth map as well as the colour targets, so `format` may be
		// GL_DEPTH_COMPONENT.
		GLuint CreateScreenTexture(ScreenSize const& size, GLint internalFormat, GLenum format, GLint filter,
		                           GLint wrap)
		{
			GLuint texture = 0;
			glGenTextures(1, &texture);
			glBindTexture(GL_TEXTURE_2D, texture);
			glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size.Width, size.Height, 0, format, GL_FLOAT, nullptr);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
			glBindTexture(GL_TEXTURE_2D, 0);
			return texture;
		}

		// `framebuffer` is set before the check, so a failed one is still deleted with the others.
		void CreateColorFramebuffer(u32& framebuffer, GLuint colorTexture, const char* name)
		{
			// Leaves framebuffer 0 bound whatever the check reports.
			glGenFramebuffers(1, &framebuffer);
			glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
			glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
			CheckFramebufferComplete(name);
			glBindFramebuffer(GL_FRAMEBUFFER, 0);
		}

		// Six black 1x1 faces.
		GLuint CreateBlackCubemap()
		{
			// Stands in for the irradiance and prefilter maps until a capture exists, so the
			// lighting shaders sample zero ambient light instead of an unbound unit.
			const float black[3] = {0.0f, 0.0f, 0.0f};
			GLuint cubemap = 0;
			glGenTextures(1, &cubemap);
			glBindTexture(GL_TEXTURE_CUBE_MAP, cubemap);
			for (GLenum face = 0; face < 6; ++face)
				glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB16F, 1, 1, 0, GL_RGB, GL_FLOAT, black);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
			glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
			return cubemap;
		}

		// Runs from unit 8 down to 1 so the last active unit is 1 before unit 0 is made active
		// again; unit 0's 2D binding is left as it is, and later BindSampler calls start from unit
		// 0 active.
		void UnbindMaterialMapUnits()
		{
			for (int unit = LAST_MATERIAL_MAP_UNIT; unit >= 1; --unit)
			{
				glActiveTexture(GL_TEXTURE0 + unit);
				glBindTexture(GL_TEXTURE_2D, 0);
			}
			glActiveTexture(GL_TEXTURE0);
		}
	} // namespace

	// Each program is built from its shader files here; the uniforms the passes set later are
	// registered below by type and name.
	TiledForwardRenderer::TiledForwardRenderer(GLRenderingDevice* device)
	    : IRendererInterface(device), Capture(device),
	      DepthShader("Shaders/depth.vert.glsl", "Shaders/depth.frag.glsl"),
	      LightCullingShader("Shaders/lightCulling.comp.glsl"),
	      LightAccumulationShader("Shaders/lightAccumulation.vert.glsl", "Shaders/lightAccumulation.frag.glsl"),
	      HdrShader("Shaders/hdr.vert.glsl", "Shaders/hdr.frag.glsl"),
	      SkyboxShader("Shaders/skybox.vert.glsl", "Shaders/skybox.frag.glsl"),
	      LinearizeDepthShader("Shaders/hdr.vert.glsl", "Shaders/linearizeDepth.frag.glsl"),
	      GammaShader("Shaders/hdr.vert.glsl", "Shaders/gamma.frag.glsl"),
	      ParticleShader("Shaders/instanced.vert.glsl", "Shaders/instanced.frag.glsl"),
	      TranslucentShader("Shaders/lightAccumulation.vert.glsl", "Shaders/translucent.frag.glsl"),
	      EquiToCubemapShader("Shaders/cubemapCapture.vert.glsl", "Shaders/equiHdr.frag.glsl"),
	      IntegrateBRDFShader("Shaders/hdr.vert.glsl", "Shaders/integrateBRDF.frag.glsl"),
	      DOFShader("Shaders/hdr.vert.glsl", "Shaders/dof.frag.glsl"),
	      DOFGatherShader("Shaders/hdr.vert.glsl", "Shaders/dofGather.frag.glsl"),
	      DOFGatherBehindShader("Shaders/hdr.vert.glsl", "Shaders/dofGatherBehind.frag.glsl"),
	      DOFTilesShader("Shaders/dofTiles.comp.glsl"),
	      DOFCopyShader("Shaders/hdr.vert.glsl", "Shaders/dofCopy.frag.glsl"),
	      DOFUpsampleShader("Shaders/hdr.vert.glsl", "Shaders/dofUpsample.frag.glsl"),
	      Text2DShader("Shaders/text2D.vert.glsl", "Shaders/text2D.frag.glsl"),
	      DebugShader("Shaders/debug.vert.glsl", "Shaders/debug.frag.glsl")
	{
		// The opaque and translucent lighting programs get the same lighting uniforms because
		// SetLightingUniforms and DrawLitMeshes set the same names on both.
		LightAccumulationShader.RegisterUniform("float", "uTime");
		RegisterLightingUniforms(LightAccumulationShader);

		HdrShader.RegisterUniform("sampler2D", "uHdrBuffer");
		HdrShader.RegisterUniform("float", "uExposure");

		SkyboxShader.RegisterUniform("mat4", "uClipFromWorld");
		SkyboxShader.RegisterUniform("vec4", "uTint");

		LinearizeDepthShader.RegisterUniform("float", "uNear");
		LinearizeDepthShader.RegisterUniform("float", "uFar");

		GammaShader.RegisterUniform("sampler2D", "uImage");
		GammaShader.RegisterUniform("float", "uGamma");

		ParticleShader.RegisterUniform("float", "uTime");
		ParticleShader.RegisterUniform("mat4", "uScreenFromView");
		ParticleShader.RegisterUniform("mat4", "uViewFromWorld");
		ParticleShader.RegisterUniform("mat4", "uWorldFromModel");
		ParticleShader.RegisterUniform("vec4", "uColor");

		// Same lighting set as the opaque program, plus time.
		TranslucentShader.RegisterUniform("float", "uTime");
		RegisterLightingUniforms(TranslucentShader);

		// The full depth-of-field program reads the blur-radius values, both images, and the
		// gathered image with its texel rectangle.
		DOFShader.RegisterUniform("vec4", "uRes");
		DOFShader.RegisterUniform("sampler", "uImage");
		DOFShader.RegisterUniform("sampler", "uDepth");
		DOFShader.RegisterUniform("float", "uTime");
		DOFShader.RegisterUniform("float", "uDOFpoint");
		DOFShader.RegisterUniform("float", "uDOFrange");
		DOFShader.RegisterUniform("float", "uDOFsize");
		DOFShader.RegisterUniform("sampler", "uGathered");
		DOFShader.RegisterUniform("vec4", "uGatheredRect");

		DebugShader.RegisterUniform("mat4", "uMVP");
	}

	TiledForwardRenderer::~TiledForwardRenderer() = default;

	// One ColorIntensity and Direction pair is registered per directional slot up to
	// MaxDirectionalLightsCount, matching the slots SetLightingUniforms fills.
	void TiledForwardRenderer::RegisterLightingUniforms(GLShaderProgram& program)
	{
		program.RegisterUniform("vec4", "uViewPosition");
		program.RegisterUniform("mat4", "uClipFromModel");
		program.RegisterUniform("mat4", "uWorldFromModel");
		program.RegisterUniform("vec4", "uMaterial.Emissive");
		program.RegisterUniform("vec4", "uMaterial.Albedo");
		program.RegisterUniform("float", "uMaterial.Roughness");
		program.RegisterUniform("float", "uMaterial.Metallic");
		program.RegisterUniform("float", "uMaterial.OpacityMaskThreshold");
		program.RegisterUniform("sampler2D", "uBrdfLUT");
		program.RegisterUniform("samplerCube", "uIrradianceMap");
		program.RegisterUniform("samplerCube", "uPrefilterMap");
		program.RegisterUniform("sampler2D", "uEmissiveMap");
		program.RegisterUniform("sampler2D", "uAlbedoMap");
		program.RegisterUniform("sampler2D", "uRoughnessMap");
		program.RegisterUniform("sampler2D", "uMetallicMap");
		program.RegisterUniform("sampler2D", "uNormalMap");
		program.RegisterUniform("sampler2D", "uAmbientOcclusionMap");
		// For slot 0 the names are "uDirectionalLight[0].ColorIntensity" and
		// "uDirectionalLight[0].Direction".
		for (i32 i = 0; i < MaxDirectionalLightsCount; ++i)
		{
			const String prefix = String("uDirectionalLight[") + String::From(i) + "].";
			program.RegisterUniform("vec4", prefix + "ColorIntensity");
			program.RegisterUniform("vec4", prefix + "Direction");
		}
		program.RegisterUniform("int", "uDirectionalLightCount");
		program.RegisterUniform("int", "uLightCount");
		program.RegisterUniform("int", "uWorkGroupsX");
		program.RegisterUniform("int", "uWorkGroupsY");
	}

	// Order matters: SetupLightsBuffers computes WorkGroupsX and WorkGroupsY, which the culling
	// and depth-of-field passes use, and the light buffer must exist before it is mapped below.
	void TiledForwardRenderer::Init()
	{
		const GLDebugStep step("renderer set-up");
		gConsole.LogInfo("TiledForwardRenderer::Init");
		const ScreenSize size = RenderingDeviceInterface->GetScreenSize();
		gConsole.LogInfo("TiledForwardRenderer::Init SCREEN_SIZE: ({},{})", size.Width, size.Height);

		// Enabled for the whole context; RenderSkybox turns it off only for its own draw and back
		// on after.
		glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
		CreateRenderTargets(size);
		SetupLightsBuffers(size);
		PreintegrateBRDF();
		// Kept until Deinit; Resize does not touch it, nor the BRDF table, since neither depends
		// on the screen size.
		BlackCubemap = CreateBlackCubemap();
		DebugLineBuffers = std::make_unique<DebugRenderingBuffers>();

		// Every slot starts empty; from then on each frame rewrites all of them.
		if (float* records = MapLightBuffer("Init"))
		{
			// Each slot starts at MaxLightsCount records apart, FLOATS_PER_LIGHT_RECORD floats
			// each.
			for (i32 slot = 0; slot < MaxLightsCount; ++slot)
				WriteEmptyLightRecord(records + slot * FLOATS_PER_LIGHT_RECORD);
			UnmapLightBuffer("Init");
		}

		// The default state the passes assume on entry: depth writes on, depth test on, back faces
		// culled.
		glDepthMask(GL_TRUE);
		glEnable(GL_DEPTH_TEST);
		glEnable(GL_CULL_FACE);
		glCullFace(GL_BACK);
	}

	// Everything sized by the screen is deleted and built again; the environment capture, BRDF
	// table and black cubemap are kept.
	void TiledForwardRenderer::Resize(ScreenSize const& size)
	{
		const GLDebugStep step("renderer resize");
		gConsole.LogInfo("TiledForwardRenderer::Resize ({}, {})", size.Width, size.Height);
		// A window without area (minimised, on some systems) cannot be drawn into: the targets keep their size
		// until it has one again, rather than become framebuffers nothing can complete.
		if (size.Width <= 0 || size.Height <= 0)
			return;
		// The light buffers are recreated with fresh tile counts, so their records start undefined
		// until the next Render rewrites all slots.
		DeleteLightsBuffers();
		DeleteRenderTargets();
		SetupLightsBuffers(size);
		CreateRenderTargets(size);
	}

	// Must run while the GL context is current, since every call here deletes GL objects.
	void TiledForwardRenderer::Deinit()
	{
		gConsole.LogInfo("TiledForwardRenderer::Deinit");
		DeleteLightsBuffers();
		DeleteRenderTargets();
		DeleteTexture(PreintegratedBrdfLUT);
		DeleteTexture(BlackCubemap);
		DebugLineBuffers.reset();
		// The capture's cubemaps go here too, so a later Init and Render capture the sky again.
		Capture.Release();
		Timings.Release();
	}

	void TiledForwardRenderer::CreateRenderTargets(ScreenSize const& size)
	{
		// Nearest filtering and border clamping; the depth map is sampled by the culling pass and
		// by LinearizeDepth.
		DepthMap = CreateScreenTexture(size, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_NEAREST, GL_CLAMP_TO_BORDER);
		const float borderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
		glBindTexture(GL_TEXTURE_2D, DepthMap);
		// A border of 1 is the far depth, so samples that fall outside the texture read as empty
		// background.
		glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, borderColor);
		glBindTexture(GL_TEXTURE_2D, 0);

		// Depth-only framebuffer for the pre-pass: no colour attachment, so draw and read buffers
		// are set to none for it to be complete.
		glGenFramebuffers(1, &FBOdepthMap);
		glBindFramebuffer(GL_FRAMEBUFFER, FBOdepthMap);
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, DepthMap, 0);
		glDrawBuffer(GL_NONE);
		glReadBuffer(GL_NONE);
		CheckFramebufferComplete("FBOdepthMap (DepthMap)");
		glBindFramebuffer(GL_FRAMEBUFFER, 0);

		ColorBuffer = CreateScreenTexture(size, GL_RGB16F, GL_RGB, GL_LINEAR, GL_CLAMP_TO_EDGE);
		// Unsized GL_RGB, unlike the float colour buffer: normals are stored at the driver's
		// default precision.
		NormalBuffer = CreateScreenTexture(size, GL_RGB, GL_RGB, GL_LINEAR, GL_CLAMP_TO_EDGE);
		// The HDR framebuffer has its own depth, separate from DepthMap, so the opaque pass clears
		// and writes depth again.
		glGenRenderbuffers(1, &RboDepth);
		glBindRenderbuffer(GL_RENDERBUFFER, RboDepth);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, size.Width, size.Height);
		glBindRenderbuffer(GL_RENDERBUFFER, 0);

		glGenFramebuffers(1, &FBOhdr);
		glBindFramebuffer(GL_FRAMEBUFFER, FBOhdr);
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ColorBuffer, 0);
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, NormalBuffer, 0);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, RboDepth);
		// Attachment 0 receives the colour and attachment 1 the normal; RenderSkybox narrows this
		// to attachment 0 for its draw.
		glDrawBuffers(2, HDR_DRAW_BUFFERS);
		CheckFramebufferComplete("FBOhdr (ColorBuffer, NormalBuffer, RboDepth)");
		glBindFramebuffer(GL_FRAMEBUFFER, 0);

		// Depth of field works on the HDR colour and tone mapping reads its result, so that image keeps floats:
		// an 8-bit one would clip bright sky and emissive surfaces to 1 before the exposure is applied.
		PostColorBuffer0 = CreateScreenTexture(size, GL_RGB16F, GL_RGB, GL_LINEAR, GL_CLAMP_TO_EDGE);
		// The tone-mapped image, so floats are no longer needed; overlays and gamma correction
		// read and write it.
		PostColorBuffer1 = CreateScreenTexture(size, GL_RGB, GL_RGB, GL_LINEAR, GL_CLAMP_TO_EDGE);
		// Float storage for the linearised distances depth of field reads; LinearizeDepth attaches
		// it to FBOpost1 only for its own draw.
		LinearDepth = CreateScreenTexture(size, GL_RGB16F, GL_RGB, GL_LINEAR, GL_CLAMP_TO_EDGE);
		CreateColorFramebuffer(FBOpost0, PostColorBuffer0, "FBOpost0 (PostColorBuffer0)");
		CreateColorFramebuffer(FBOpost1, PostColorBuffer1, "FBOpost1 (PostColorBuffer1)");

		// Alpha holds each texel's blur radius, negative in front of the focus, or a far-off negative mark where
		// the texel was not gathered.
		const ScreenSize gatherSize{(size.Width + DOF_GATHER_SCALE - 1) / DOF_GATHER_SCALE,
		                            (size.Height + DOF_GATHER_SCALE - 1) / DOF_GATHER_SCALE};
		// The gather size rounds up, so a 1281-pixel width gives (1281 + 3) / 4 = 321 texels and
		// every pixel has one.
		DOFGatherBuffer = CreateScreenTexture(gatherSize, GL_RGBA16F, GL_RGBA, GL_LINEAR, GL_CLAMP_TO_EDGE);
		CreateColorFramebuffer(FBOdofGather, DOFGatherBuffer, "FBOdofGather (DOFGatherBuffer)");
	}

	void TiledForwardRenderer::DeleteRenderTargets()
	{
		DeleteFramebuffer(FBOdepthMap);
		DeleteFramebuffer(FBOhdr);
		DeleteFramebuffer(FBOpost0);
		DeleteFramebuffer(FBOpost1);
		DeleteFramebuffer(FBOdofGather);
		DeleteTexture(DepthMap);
		DeleteTexture(ColorBuffer);
		DeleteTexture(NormalBuffer);
		DeleteTexture(PostColorBuffer0);
		DeleteTexture(PostColorBuffer1);
		DeleteTexture(LinearDepth);
		DeleteTexture(DOFGatherBuffer);
		DeleteRenderbuffer(RboDepth);
	}

	// The same grid sizes the light-index buffer, the culling dispatch and the depth-of-field
	// tiles, so they must be built together.
	void TiledForwardRenderer::SetupLightsBuffers(ScreenSize const& size)
	{
		// The remainder is added before dividing, not rounded up: a width of 1281 still gives 80 tiles.
		WorkGroupsX = (size.Width + size.Width % TILE_SIZE) / TILE_SIZE;
		WorkGroupsY = (size.Height + size.Height % TILE_SIZE) / TILE_SIZE;
		// With the remainder under half a tile the added remainder does not reach another tile, so
		// the last pixels of a row can lie past the last tile.
		const i32 tileCount = WorkGroupsX * WorkGroupsY;
		gConsole.LogInfo("TiledForwardRenderer::Init workGroups: ({},{}), numberOfTiles: {}", WorkGroupsX, WorkGroupsY,
		                 tileCount);

		glGenBuffers(1, &LightBuffer);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, LightBuffer);
		glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(MaxLightsCount) * LIGHT_RECORD_SIZE, nullptr,
		             GL_DYNAMIC_DRAW);

		glGenBuffers(1, &VisibleLightIndicesBuffer);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, VisibleLightIndicesBuffer);
		// Room for MaxLightsCount indices per tile, four bytes each, so each tile can list every
		// light.
		glBufferData(GL_SHADER_STORAGE_BUFFER,
		             static_cast<GLsizeiptr>(MaxLightsCount) * tileCount * static_cast<GLsizeiptr>(sizeof(i32)),
		             nullptr, GL_STATIC_DRAW);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
		// Depth of field uses the culling grid, one of its tiles per culling work group; the depth
		// bounds the culling pass writes are indexed the same way.
		DOFTiles.Create(WorkGroupsX, WorkGroupsY);
	}

	void TiledForwardRenderer::DeleteLightsBuffers()
	{
		DeleteBuffer(LightBuffer);
		DeleteBuffer(VisibleLightIndicesBuffer);
		DOFTiles.Release();
	}

	void TiledForwardRenderer::PreintegrateBRDF()
	{
		PreintegratedBrdfLUT = CreatePreintegratedBrdfLUT(RenderingDeviceInterface, IntegrateBRDFShader);
	}

	// Lights beyond MaxLightsCount are dropped in the order view.PointLights holds them.
	i32 TiledForwardRenderer::GetVisibleLightCount(SceneView const& view) const
	{
		return static_cast<i32>(std::min<u64>(view.PointLights.GetSize(), static_cast<u64>(MaxLightsCount)));
	}

	// Every slot is rewritten each frame, so a light that left the view last frame does not linger
	// in its old slot.
	void TiledForwardRenderer::UpdateLightsBufferFromScene(SceneView const& view)
	{
		const i32 lightCount = GetVisibleLightCount(view);
		// Logged once when the overflow begins, not on each frame it lasts.
		if (TooManyLightsLog.Begins(view.PointLights.GetSize() > static_cast<u64>(MaxLightsCount)))
			gConsole.LogInfo("TiledForwardRenderer::UpdateLightsBufferFromScene more lights than supported by "
			                 "renderer({})",
			                 MaxLightsCount);

		float* records = MapLightBuffer("UpdateLightsBufferFromScene");
		// With no mapping the buffer keeps last frame's records; MapLightBuffer has already logged
		// and unbound it.
		if (!records)
			return;
		for (i32 slot = 0; slot < MaxLightsCount; ++slot)
		{
			float* record = records + slot * FLOATS_PER_LIGHT_RECORD;
			// Slots past the visible count are emptied so the culling shader sees range -1 there.
			if (slot >= lightCount)
			{
				WriteEmptyLightRecord(record);
				continue;
			}
			const PointLightComponent* light = view.PointLights[static_cast<u64>(slot)];
			const Vector& position = light->GetTransform().GetGlobalTranslation();
			const Color& color = light->GetColor();
			const float values[FLOATS_PER_LIGHT_RECORD] = {position.x,
			                                               position.y,
			                                               position.z,
			                                               1.0f,
			                                               color.r,
			                                               color.g,
			                                               color.b,
			                                               color.a,
			                                               light->GetRange(),
			                                               light->GetIntensity(),
			                                               0.0f,
			                                               1.0f};
			std::copy(values, values + FLOATS_PER_LIGHT_RECORD, record);
		}
		UnmapLightBuffer("UpdateLightsBufferFromScene");
	}

	// On success the light buffer stays bound to GL_SHADER_STORAGE_BUFFER, because
	// UnmapLightBuffer unmaps whatever is bound there: nothing else may be bound to that target
	// between the two calls.
	float* TiledForwardRenderer::MapLightBuffer(const char* step)
	{
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, LightBuffer);
		float* records = static_cast<float*>(glMapBuffer(GL_SHADER_STORAGE_BUFFER, GL_READ_WRITE));
		// A buffer the driver will not map stays so frame after frame: said when it begins.
		if (LightBufferMapFailureLog.Begins(records == nullptr))
			gConsole.LogError("TiledForwardRenderer::{} LightBuffer cannot be mapped: the point lights keep their "
			                  "previous records",
			                  step);
		// On failure there is nothing to unmap, so the binding is cleared here instead.
		if (!records)
			glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
		return records;
	}

	// Only for a non-null MapLightBuffer result, with the light buffer still bound.
	void TiledForwardRenderer::UnmapLightBuffer(const char* step)
	{
		// False when the driver lost the store while it was mapped (a mode switch, for one); the next frame
		// writes every record again.
		if (glUnmapBuffer(GL_SHADER_STORAGE_BUFFER) == GL_FALSE)
			gConsole.LogError("TiledForwardRenderer::{} LightBuffer lost its records while mapped", step);
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
	}

	// Once a capture has cleared the dirty flag this returns at once, so the world is no longer
	// searched for a sky each frame. `world` must be non-null.
	void TiledForwardRenderer::UpdateEnvCapture(World* world)
	{
		if (!Capture.GetIsDirty())
			return;
		const SkyboxWorldComponent* skybox = world->GetWorldComponent<SkyboxWorldComponent>();
		// UpdateEnv keeps the capture dirty when the sky has no panorama, so this runs again next
		// frame.
		if (skybox)
			Capture.UpdateEnv(skybox);
		// Said when the sky goes missing, not on every frame without one.
		if (NoSkyLog.Begins(skybox == nullptr))
			gConsole.LogInfo("TiledForwardRenderer::UpdateEnvCapture SkyboxWorldComponent not found!");
	}

	// No camera means no frame at all: no pass runs and no timing step is begun or ended.
	void TiledForwardRenderer::Render(SceneView const& view)
	{
		if (!view.CameraCmp)
			return;
		// Each step below names itself for the driver's messages; the frame's end leaves no step named.
		const GLDebugStep frameSteps(nullptr);

		// The lights are uploaded before culling, which reads their records.
		BeginStep(PASS_LIGHT_UPLOAD);
		UpdateLightsBufferFromScene(view);
		BeginStep(PASS_ENVIRONMENT_CAPTURE);
		// Captured before the lighting passes, which pick the irradiance and prefilter maps, and
		// before the sky pass, which needs the environment cubemap.
		UpdateEnvCapture(view.WorldData);

		// Set after the capture, which leaves the viewport at its last level's size.
		const PixelRect viewport = ViewportPixels(view, RenderingDeviceInterface->GetScreenSize());
		glViewport(viewport.X, viewport.Y, viewport.Width, viewport.Height);
		glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

		// The pre-pass must come first: culling reads DepthMap for each tile's depth range.
		BeginStep(PASS_DEPTH_PRE_PASS);
		RenderDepthPrePass(view);
		BeginStep(PASS_LIGHT_CULLING);
		RenderLightCulling(view);
		BeginStep(PASS_OPAQUE_LIGHTING);
		RenderOpaqueLighting(view);
		BeginStep(PASS_SKYBOX);
		RenderSkybox(view);
		BeginStep(PASS_TRANSLUCENT);
		RenderTranslucent(view);
		BeginStep(PASS_PARTICLES);
		RenderParticles(view);

		// Linear depth is made from DepthMap before depth of field, which reads it.
		BeginStep(PASS_LINEAR_DEPTH);
		LinearizeDepth(view);
		BeginStep(PASS_DEPTH_OF_FIELD);
		RenderDepthOfField(view);
		BeginStep(PASS_TONE_MAPPING);
		RenderToneMapping(view);
		// Over the tone-mapped image, so neither exposure nor blur touches them; gamma still does.
		BeginStep(PASS_OVERLAYS);
		Overlays::DrawDebugLines(DebugShader, *DebugLineBuffers, FBOpost1, view.WorldData, *view.CameraCmp);
		Overlays::DrawScreenTexts(Text2DShader, FBOpost1, view.WorldData, view.Rect,
		                          RenderingDeviceInterface->GetScreenSize());
		BeginStep(PASS_GAMMA);
		RenderGammaCorrection();
		// Closes the gamma step, the last one begun.
		Timings.End();
	}

	// The same name goes to the timings and to the debug output, so both report the same step.
	void TiledForwardRenderer::BeginStep(const char* name)
	{
		Timings.Begin(name);
		GLDebugOutput::SetCurrentStep(name);
	}

	// Only the opaque queue is drawn, so the depth that culling and depth of field read is that of
	// opaque surfaces alone.
	void TiledForwardRenderer::RenderDepthPrePass(SceneView const& view)
	{
		DepthShader.BindProgram();
		glBindFramebuffer(GL_FRAMEBUFFER, FBOdepthMap);
		glClear(GL_DEPTH_BUFFER_BIT);

		const Matrix& clipFromWorld = view.CameraCmp->GetClipFromWorld();
		const u32 white = RenderingDeviceInterface->GetFallbackWhiteTexture();
		// Meshes whose resource is not set are skipped here and in DrawLitMeshes alike.
		for (const MeshRenderingComponent* mesh : view.OpaqueQueue)
		{
			if (!mesh->GetMesh())
				continue;
			// Clip-from-model is clipFromWorld times the mesh's world-from-model, applied to model
			// positions.
			DepthShader.SetUniform("uScreenFromModel", clipFromWorld * mesh->GetTransform().GetWorldFromModel());
			for (const auto& subMesh : mesh->GetMesh()->GetSubMeshes())
			{
				// The fallback white texture is bound at unit 0 before each submesh, so the depth
				// program never samples an unbound unit.
				glActiveTexture(GL_TEXTURE0);
				glBindTexture(GL_TEXTURE_2D, white);
				SceneDrawing::DrawSubMesh(*subMesh);
			}
		}
		glBindTexture(GL_TEXTURE_2D, 0);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// Each work group handles one tile, reading DepthMap and writing that tile's list of visible
	// light indices and its depth bounds.
	void TiledForwardRenderer::RenderLightCulling(SceneView const& view)
	{
		const CameraComponent* camera = view.CameraCmp;
		const ScreenSize& screen = RenderingDeviceInterface->GetScreenSize();

		LightCullingShader.BindProgram();
		LightCullingShader.SetUniform("uViewFromWorld", camera->GetViewFromWorld());
		LightCullingShader.SetUniform("uClipFromWorld", camera->GetClipFromWorld());
		LightCullingShader.SetUniform("uClipFromView", camera->GetClipFromView());
		// The shader flag means orthographic, the inverse of GetIsPerspective.
		LightCullingShader.SetUniform("uIsOrthographic", camera->GetIsPerspective() ? 0 : 1);
		LightCullingShader.SetUniform("uScreenSizeX", static_cast<int>(screen.Width));
		LightCullingShader.SetUniform("uScreenSizeY", static_cast<int>(screen.Height));
		LightCullingShader.SetUniform("uWorkGroupsX", static_cast<int>(WorkGroupsX));
		LightCullingShader.SetUniform("uWorkGroupsY", static_cast<int>(WorkGroupsY));
		LightCullingShader.SetUniform("uLightCount", static_cast<int>(GetVisibleLightCount(view)));
		const PixelRect viewport = ViewportPixels(view, screen);
		// The viewport is given in pixels, so tiles outside the view can be told apart from those
		// inside it.
		LightCullingShader.SetUniform("uViewportMin", static_cast<float>(viewport.X), static_cast<float>(viewport.Y));
		LightCullingShader.SetUniform("uViewportSize", static_cast<float>(viewport.Width),
		                              static_cast<float>(viewport.Height));

		glActiveTexture(GL_TEXTURE0);
		// Set through the raw GL call while the program is bound; the depth map is then bound to
		// unit 0.
		glUniform1i(glGetUniformLocation(LightCullingShader.GetProgramHandle(), "uDepthMap"), 0);
		glBindTexture(GL_TEXTURE_2D, DepthMap);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, LIGHT_BUFFER_BINDING, LightBuffer);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, VISIBLE_LIGHT_INDICES_BINDING, VisibleLightIndicesBuffer);
		// Each tile's depth bounds, which depth of field sorts its tiles by, come out of the same depth reads.
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, DepthOfFieldTiles::DEPTH_BOUNDS_BINDING,
		                 DOFTiles.GetDepthBoundsBuffer());

		// One work group per tile, WorkGroupsX by WorkGroupsY.
		glDispatchCompute(static_cast<GLuint>(WorkGroupsX), static_cast<GLuint>(WorkGroupsY), 1);
		// The lists are written through a storage buffer, which later passes only see after a barrier.
		glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);

		// Unbound so that no later pass reads these buffers by accident; the lighting passes bind
		// the first two again.
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, LIGHT_BUFFER_BINDING, 0);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, VISIBLE_LIGHT_INDICES_BINDING, 0);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, DepthOfFieldTiles::DEPTH_BOUNDS_BINDING, 0);
		glBindTexture(GL_TEXTURE_2D, 0);
	}

	// Sets what both lighting programs share and leaves both light buffers bound; the caller must
	// unbind them after drawing, as RenderOpaqueLighting and RenderTranslucent do.
	void TiledForwardRenderer::SetLightingUniforms(GLShaderProgram& program, SceneView const& view)
	{
		program.SetUniform("uLightCount", static_cast<int>(GetVisibleLightCount(view)));
		program.SetUniform("uWorkGroupsX", static_cast<int>(WorkGroupsX));
		program.SetUniform("uWorkGroupsY", static_cast<int>(WorkGroupsY));
		program.SetUniform("uViewPosition", SceneDrawing::ViewerPosition(*view.CameraCmp));

		i32 directionalLightCount = 0;
		for (const DirectionalLightComponent* light : view.DirectionalLights)
		{
			// Directional lights past MaxDirectionalLightsCount are ignored in the order
			// view.DirectionalLights holds them; the count sent is the number of slots filled.
			if (directionalLightCount == MaxDirectionalLightsCount)
				break;
			const String prefix = String("uDirectionalLight[") + String::From(directionalLightCount) + "].";
			const Color& color = light->GetColor();
			program.SetUniform(prefix + "ColorIntensity", Vector(color.r, color.g, color.b, light->GetIntensity()));
			program.SetUniform(prefix + "Direction", MovementSystem::GetGlobalForward(light->GetTransform()));
			++directionalLightCount;
		}
		program.SetUniform("uDirectionalLightCount", static_cast<int>(directionalLightCount));

		// Until the capture has run, both cubemaps are the black one, so ambient light is zero
		// rather than undefined.
		const u32 irradianceMap = Capture.GetIrradianceMap() != 0 ? Capture.GetIrradianceMap() : BlackCubemap;
		const u32 prefilterMap = Capture.GetPrefilterMap() != 0 ? Capture.GetPrefilterMap() : BlackCubemap;
		program.BindSamplerCube("uIrradianceMap", 0, static_cast<int>(irradianceMap));
		program.BindSamplerCube("uPrefilterMap", 1, static_cast<int>(prefilterMap));
		program.BindSampler("uBrdfLUT", 2, static_cast<int>(PreintegratedBrdfLUT));
		// The same bindings as in the culling pass, so the shaders read the lists it wrote.
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, LIGHT_BUFFER_BINDING, LightBuffer);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, VISIBLE_LIGHT_INDICES_BINDING, VisibleLightIndicesBuffer);
	}

	// Per mesh it sets both matrices once; per submesh it sets the material at the same index and
	// binds that submesh's maps at units 3 to 8 before drawing.
	void TiledForwardRenderer::DrawLitMeshes(GLShaderProgram& program, SceneView const& view,
	                                         Dynarray<MeshRenderingComponent*> const& meshes)
	{
		const Matrix& clipFromWorld = view.CameraCmp->GetClipFromWorld();
		const u32 white = RenderingDeviceInterface->GetFallbackWhiteTexture();
		const u32 flatNormal = RenderingDeviceInterface->GetFallbackNormalMap();
		for (const MeshRenderingComponent* mesh : meshes)
		{
			if (!mesh->GetMesh())
				continue;
			const Matrix& worldFromModel = mesh->GetTransform().GetWorldFromModel();
			program.SetUniform("uClipFromModel", clipFromWorld * worldFromModel);
			program.SetUniform("uWorldFromModel", worldFromModel);

			const auto& subMeshes = mesh->GetMesh()->GetSubMeshes();
			for (u64 i = 0; i < subMeshes.GetSize(); ++i)
			{
				// Materials are indexed like submeshes, so submesh i uses material i.
				const Material& material = mesh->GetMaterial(static_cast<int>(i));
				program.SetUniform("uMaterial.Emissive", material.Emissive);
				program.SetUniform("uMaterial.Albedo", material.Albedo);
				program.SetUniform("uMaterial.Roughness", material.Roughness);
				program.SetUniform("uMaterial.Metallic", material.Metallic);
				program.SetUniform("uMaterial.OpacityMaskThreshold", material.OpacityMaskThreshold);

				const Mesh& data = subMeshes[i]->GetMeshData();
				// A map that is not set falls back to white, and the normal map to the flat
				// normal, so each unit always has a texture.
				program.BindSampler("uEmissiveMap", 3, SceneDrawing::TextureName(data.GetEmissiveMap(), white));
				program.BindSampler("uAlbedoMap", 4, SceneDrawing::TextureName(data.GetAlbedoMap(), white));
				program.BindSampler("uRoughnessMap", 5, SceneDrawing::TextureName(data.GetRoughnessMap(), white));
				program.BindSampler("uMetallicMap", 6, SceneDrawing::TextureName(data.GetMetallicMap(), white));
				program.BindSampler("uNormalMap", 7, SceneDrawing::TextureName(data.GetNormalMap(), flatNormal));
				program.BindSampler("uAmbientOcclusionMap", 8,
				                    SceneDrawing::TextureName(data.GetAmbientOcclusionMap(), white));
				SceneDrawing::DrawSubMesh(*subMeshes[i]);
			}
		}
	}

	// Draws opaque meshes into FBOhdr with the default depth state, testing against the depth
	// cleared here.
	void TiledForwardRenderer::RenderOpaqueLighting(SceneView const& view)
	{
		// Clears material units left bound by earlier passes before the lighting program binds its
		// own.
		UnbindMaterialMapUnits();
		glBindFramebuffer(GL_FRAMEBUFFER, FBOhdr);
		// The sky is drawn wherever the meshes leave the far depth, so with a sky every pixel of the viewport is
		// written and only the depth needs clearing.
		const bool isSkyDrawn = Capture.GetEnvCubemap() != 0;
		// This test must match the one in RenderSkybox: if the sky were skipped while the colour
		// went uncleared, the previous frame would show through.
		glClear(isSkyDrawn ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

		LightAccumulationShader.BindProgram();
		LightAccumulationShader.SetUniform("uTime", GetGameplayTime(view.WorldData));
		SetLightingUniforms(LightAccumulationShader, view);
		DrawLitMeshes(LightAccumulationShader, view, view.OpaqueQueue);

		glBindVertexArray(0);
		UnbindMaterialMapUnits();
		// Both light buffers, bound by SetLightingUniforms, are unbound before the next pass.
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, LIGHT_BUFFER_BINDING, 0);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, VISIBLE_LIGHT_INDICES_BINDING, 0);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// Drawn after the opaque meshes, so only pixels they left at the far depth are covered.
	void TiledForwardRenderer::RenderSkybox(SceneView const& view)
	{
		if (Capture.GetEnvCubemap() == 0)
			return;

		const SkyboxWorldComponent* skybox = view.WorldData->GetWorldComponent<SkyboxWorldComponent>();
		// Without a sky component the sky is drawn untinted, in white.
		const Color tint = skybox ? skybox->GetTint() : Color::WHITE;
		const CameraComponent* camera = view.CameraCmp;

		glBindFramebuffer(GL_FRAMEBUFFER, FBOhdr);
		SkyboxShader.BindProgram();
		SkyboxShader.SetUniform("uTint", tint);
		SkyboxShader.BindSamplerCube("uCubemap", 0, static_cast<int>(Capture.GetEnvCubemap()));
		// The camera is inside the sky's geometry, so its faces point away from it and would be
		// culled.
		glDisable(GL_CULL_FACE);
		// LEQUAL lets the sky pass where the depth still holds the cleared far value; the default
		// LESS is restored after.
		glDepthFunc(GL_LEQUAL);
		glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
		// The sky has no normal to give: drawing it into the colour alone saves a second write per sky pixel.
		glDrawBuffers(1, HDR_DRAW_BUFFERS);
		SceneDrawing::DrawSky(SkyboxShader, *RenderingDeviceInterface, *camera);
		glDrawBuffers(2, HDR_DRAW_BUFFERS);
		glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
		glEnable(GL_CULL_FACE);
		glDepthFunc(GL_LESS);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// Translucent meshes are drawn after the sky so they blend over it; they test against the
	// opaque depth but do not write depth.
	void TiledForwardRenderer::RenderTranslucent(SceneView const& view)
	{
		UnbindMaterialMapUnits();
		glBindFramebuffer(GL_FRAMEBUFFER, FBOhdr);
		// With depth writes off, translucent surfaces do not hide one another or the particles
		// drawn next.
		glDepthMask(GL_FALSE);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

		TranslucentShader.BindProgram();
		SetLightingUniforms(TranslucentShader, view);
		DrawLitMeshes(TranslucentShader, view, view.TranslucentQueue);

		glBindVertexArray(0);
		UnbindMaterialMapUnits();
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, LIGHT_BUFFER_BINDING, 0);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, VISIBLE_LIGHT_INDICES_BINDING, 0);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glDepthMask(GL_TRUE);
		glDisable(GL_BLEND);
	}

	// Alpha-blended over everything drawn so far, without writing depth; both states are restored
	// after.
	void TiledForwardRenderer::RenderParticles(SceneView const& view)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, FBOhdr);
		glDepthMask(GL_FALSE);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		SceneDrawing::DrawParticles(ParticleShader, view.WorldData, *view.CameraCmp,
		                            RenderingDeviceInterface->GetFallbackWhiteTexture());
		glDepthMask(GL_TRUE);
		glDisable(GL_BLEND);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// Borrows FBOpost1 by swapping its colour attachment to LinearDepth, drawing the full-screen
	// quad, then attaching PostColorBuffer1 again; tone mapping and the overlays rely on that
	// restore.
	void TiledForwardRenderer::LinearizeDepth(SceneView const& view)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, FBOpost1);
		// Only the current viewport is written, so the rest of LinearDepth keeps earlier contents.
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, LinearDepth, 0);
		LinearizeDepthShader.BindProgram();
		LinearizeDepthShader.BindSampler("uDepth", 0, static_cast<int>(DepthMap));
		LinearizeDepthShader.SetUniform("uNear", view.CameraCmp->GetClippingPlaneNear());
		LinearizeDepthShader.SetUniform("uFar", view.CameraCmp->GetClippingPlaneFar());
		LinearizeDepthShader.SetUniform("uIsOrthographic", view.CameraCmp->GetIsPerspective() ? 0 : 1);
		RenderingDeviceInterface->GetQuadPrimitive()->Draw();
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, PostColorBuffer1, 0);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// Shared by the tile sorter and the depth-of-field programs so all of them compute the same
	// blur radius per pixel.
	void TiledForwardRenderer::SetBlurRadiusUniforms(GLShaderProgram& program, SceneView const& view)
	{
		const PostprocessValues settings = ReadPostprocessValues(view.CameraCmp);
		const ScreenSize& screen = RenderingDeviceInterface->GetScreenSize();
		const float width = static_cast<float>(screen.Width);
		const float height = static_cast<float>(screen.Height);
		// The full screen size and its reciprocals, not the viewport's: 1920 by 1080 gives (1920,
		// 1080, 1/1920, 1/1080).
		program.SetUniform("uRes", Vector(width, height, 1.0f / width, 1.0f / height));
		program.SetUniform("uDOFpoint", settings.DOFPoint);
		program.SetUniform("uDOFrange", settings.DOFRange);
		program.SetUniform("uDOFsize", settings.DOFSize);
	}

	// ColorBuffer at unit 0 is the lit scene before any post step; LinearDepth at unit 1. The
	// gathered image goes at unit 2, bound by the caller where needed.
	void TiledForwardRenderer::SetDepthOfFieldUniforms(GLShaderProgram& program, SceneView const& view)
	{
		SetBlurRadiusUniforms(program, view);
		program.SetUniform("uTime", GetGameplayTime(view.WorldData));
		program.BindSampler("uImage", 0, static_cast<int>(ColorBuffer));
		program.BindSampler("uDepth", 1, static_cast<int>(LinearDepth));
	}

	// Finds which culling tiles cover the viewport and which of them are far enough from shared
	// sides to use the specialised programs, then lets DOFTiles sort the tiles with the compute
	// program.
	void TiledForwardRenderer::SortDepthOfFieldTiles(SceneView const& view, Vector const& gatheredRect)
	{
		const ScreenSize& screen = RenderingDeviceInterface->GetScreenSize();
		const PixelRect viewport = ViewportPixels(view, screen);
		// Near a side the viewport shares with another part of the screen, gather texels hold pixels from outside
		// the viewport, which the tiles' depth bounds do not describe: the two tiles nearest such a side are left
		// to the full programs.
		constexpr i32 SHARED_SIDE_TILES = 2;
		// Tile ranges are inclusive, from 0 to these last indices.
		const i32 lastTileX = WorkGroupsX - 1;
		const i32 lastTileY = WorkGroupsY - 1;
		// Clamped because the grid can stop short of the screen's last pixels, as
		// SetupLightsBuffers rounds.
		const i32 minTileX = std::min(viewport.X / TILE_SIZE, lastTileX);
		const i32 minTileY = std::min(viewport.Y / TILE_SIZE, lastTileY);
		const i32 maxTileX = std::min((viewport.X + viewport.Width - 1) / TILE_SIZE, lastTileX);
		const i32 maxTileY = std::min((viewport.Y + viewport.Height - 1) / TILE_SIZE, lastTileY);
		// A side is shared when the viewport does not reach the screen's edge there; a viewport on
		// the right half of the screen shares its left side only.
		const bool isLeftShared = viewport.X > 0;
		const bool isBottomShared = viewport.Y > 0;
		const bool isRightShared = viewport.X + viewport.Width < screen.Width;
		const bool isTopShared = viewport.Y + viewport.Height < screen.Height;
		// Inclusive tile bounds (min x, min y, max x, max y); the tile shader reads them as
		// uInteriorTiles.
		const Vector interiorTiles(static_cast<float>(minTileX + (isLeftShared ? SHARED_SIDE_TILES : 0)),
		                           static_cast<float>(minTileY + (isBottomShared ? SHARED_SIDE_TILES : 0)),
		                           static_cast<float>(maxTileX - (isRightShared ? SHARED_SIDE_TILES : 0)),
		                           static_cast<float>(maxTileY - (isTopShared ? SHARED_SIDE_TILES : 0)));

		DOFTilesShader.BindProgram();
		SetBlurRadiusUniforms(DOFTilesShader, view);
		// Depth of field runs for perspective cameras only, so its distances keep the default perspective
		// linearisation (uIsOrthographic 0).
		DOFTilesShader.SetUniform("uNear", view.CameraCmp->GetClippingPlaneNear());
		DOFTilesShader.SetUniform("uFar", view.CameraCmp->GetClippingPlaneFar());
		DOFTilesShader.SetUniform("uWorkGroupsX", static_cast<int>(WorkGroupsX));
		DOFTilesShader.SetUniform("uWorkGroupsY", static_cast<int>(WorkGroupsY));
		DOFTilesShader.SetUniform("uViewport",
		                          Vector(static_cast<float>(viewport.X), static_cast<float>(viewport.Y),
		                                 static_cast<float>(viewport.Width), static_cast<float>(viewport.Height)));
		DOFTilesShader.SetUniform("uInteriorTiles", interiorTiles);
		DOFTilesShader.SetUniform("uGatheredRect", gatheredRect);
		// Done before any depth-of-field draw, since each DOFTiles.Draw below draws only the tiles
		// sorted into its kind.
		DOFTiles.Sort(DOFTilesShader);
	}

	// Perspective cameras gather a wide blur at quarter resolution, then write PostColorBuffer0 at
	// full resolution. Either path leaves PostColorBuffer0 as the tone mapping's input.
	void TiledForwardRenderer::RenderDepthOfField(SceneView const& view)
	{
		// An orthographic camera models no lens, so nothing is out of focus: its image passes unchanged.
		if (!view.CameraCmp->GetIsPerspective())
		{
			// DOFCopyShader copies the lit colour from ColorBuffer to PostColorBuffer0 unchanged.
			glBindFramebuffer(GL_FRAMEBUFFER, FBOpost0);
			DOFCopyShader.BindProgram();
			DOFCopyShader.BindSampler("uImage", 0, static_cast<int>(ColorBuffer));
			RenderingDeviceInterface->GetQuadPrimitive()->Draw();
			glBindFramebuffer(GL_FRAMEBUFFER, 0);
			return;
		}

		// The wide blur is gathered into this viewport's part of the quarter-resolution image, then the full-resolution
		// pass reads it.
		const PixelRect viewport = ViewportPixels(view, RenderingDeviceInterface->GetScreenSize());
		// Inclusive gather-texel bounds of the viewport: a viewport from pixel 0 with width 1280
		// gives texels 0 to 1279 / 4 = 319.
		const GLint gatherMinX = viewport.X / DOF_GATHER_SCALE;
		const GLint gatherMinY = viewport.Y / DOF_GATHER_SCALE;
		// At least one texel wide and high, even for a viewport narrower than one texel.
		const GLint gatherMaxX = std::max(gatherMinX, (viewport.X + viewport.Width - 1) / DOF_GATHER_SCALE);
		const GLint gatherMaxY = std::max(gatherMinY, (viewport.Y + viewport.Height - 1) / DOF_GATHER_SCALE);
		const Vector gatheredRect(static_cast<float>(gatherMinX), static_cast<float>(gatherMinY),
		                          static_cast<float>(gatherMaxX), static_cast<float>(gatherMaxY));
		SortDepthOfFieldTiles(view, gatheredRect);

		// Each kind of tile is drawn by the program that holds only what its pixels need; together a pass's tiles
		// cover its viewport once, and each texel and pixel gets what the full program would give it.
		glBindFramebuffer(GL_FRAMEBUFFER, FBOdofGather);
		// The gather passes draw into the gather image's own texel grid, so the viewport is set to
		// the gathered rectangle and restored after.
		glViewport(gatherMinX, gatherMinY, gatherMaxX - gatherMinX + 1, gatherMaxY - gatherMinY + 1);
		DOFGatherShader.BindProgram();
		SetDepthOfFieldUniforms(DOFGatherShader, view);
		DOFTiles.Draw(DepthOfFieldTiles::eKind::GATHER_FULL);
		DOFGatherBehindShader.BindProgram();
		SetDepthOfFieldUniforms(DOFGatherBehindShader, view);
		DOFTiles.Draw(DepthOfFieldTiles::eKind::GATHER_BEHIND);
		// Back to the view's pixel viewport for the full-resolution draws into FBOpost0.
		glViewport(viewport.X, viewport.Y, viewport.Width, viewport.Height);

		// Tiles sorted as FOCUS are copied from the lit colour without blur.
		glBindFramebuffer(GL_FRAMEBUFFER, FBOpost0);
		DOFCopyShader.BindProgram();
		DOFCopyShader.BindSampler("uImage", 0, static_cast<int>(ColorBuffer));
		DOFTiles.Draw(DepthOfFieldTiles::eKind::FOCUS);

		// Tiles sorted as WIDE take the upsampled gathered image alone; uGatheredRect keeps their
		// reads inside this viewport's texels.
		DOFUpsampleShader.BindProgram();
		DOFUpsampleShader.BindSampler("uGathered", 2, static_cast<int>(DOFGatherBuffer));
		DOFUpsampleShader.SetUniform("uGatheredRect", gatheredRect);
		DOFTiles.Draw(DepthOfFieldTiles::eKind::WIDE);

		// Tiles sorted as MIXED run the full depth-of-field program, which reads both the
		// full-resolution image and the gathered one.
		DOFShader.BindProgram();
		SetDepthOfFieldUniforms(DOFShader, view);
		DOFShader.BindSampler("uGathered", 2, static_cast<int>(DOFGatherBuffer));
		DOFShader.SetUniform("uGatheredRect", gatheredRect);
		DOFTiles.Draw(DepthOfFieldTiles::eKind::MIXED);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// Applies the camera's exposure, 1 without settings, while mapping PostColorBuffer0 into
	// PostColorBuffer1 through FBOpost1.
	void TiledForwardRenderer::RenderToneMapping(SceneView const& view)
	{
		const PostprocessValues settings = ReadPostprocessValues(view.CameraCmp);
		glBindFramebuffer(GL_FRAMEBUFFER, FBOpost1);
		HdrShader.BindProgram();
		HdrShader.BindSampler("uHdrBuffer", 0, static_cast<int>(PostColorBuffer0));
		HdrShader.SetUniform("uExposure", settings.Exposure);
		RenderingDeviceInterface->GetQuadPrimitive()->Draw();
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// The only pass that writes the window: it reads PostColorBuffer1, including the overlays
	// drawn into it, and applies DISPLAY_GAMMA.
	void TiledForwardRenderer::RenderGammaCorrection()
	{
		// The quad covers the viewport with opaque pixels, so the window needs no clear first; without the depth
		// test it neither reads nor writes the window's depth, which nothing draws against.
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glDisable(GL_DEPTH_TEST);
		GammaShader.BindProgram();
		GammaShader.BindSampler("uImage", 0, static_cast<int>(PostColorBuffer1));
		GammaShader.SetUniform("uGamma", DISPLAY_GAMMA);
		RenderingDeviceInterface->GetQuadPrimitive()->Draw();
		// Restores the depth test the other passes assume on the next frame.
		glEnable(GL_DEPTH_TEST);
		glBindVertexArray(0);
		glBindTexture(GL_TEXTURE_2D, 0);
	}
} // namespace Vorn
