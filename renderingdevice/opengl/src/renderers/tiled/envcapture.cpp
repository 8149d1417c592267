#include "renderers/tiled/envcapture.hpp"

#include "glframebufferstatus.hpp"
#include "globjectnames.hpp"
#include "glrenderingdevice.hpp"
#include "math/angle.hpp"
#include "math/matrix.hpp"
#include "math/vector.hpp"
#include "primitives/primitivecube.hpp"
#include "renderers/tiled/captureframebuffer.hpp"
#include "rendering/skyboxworldcomponent.hpp"
#include "resources/textureresource.hpp"
#include "utils/console.hpp"

#include <epoxy/gl.h>

#include <cmath>

namespace Vorn
{
	namespace
	{
		constexpr u32 FACE_COUNT = 6;

		struct FaceView
		{
			Vector Target;
			Vector Up;
		};

		// One camera per face, in the cubemap's face order. The two Y faces are drawn looking the opposite way
		// from their names; the capture shaders turn those directions back.
		constexpr FaceView FACE_VIEWS[FACE_COUNT] = {
		    {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, -1.0f, 0.0f)},
		    {Vector(-1.0f, 0.0f, 0.0f), Vector(0.0f, -1.0f, 0.0f)},
		    {Vector(0.0f, -1.0f, 0.0f), Vector(0.0f, 0.0f, -1.0f)},
		    {Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f)},
		    {Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, -1.0f, 0.0f)},
		    {Vector(0.0f, 0.0f, -1.0f), Vector(0.0f, -1.0f, 0.0f)},
		};

		// Clip-from-model of each face's camera at the cube's centre: a 90 degree square frustum sees exactly one
		// face of the cube.
		struct CaptureCamera
		{
			Matrix ClipFromModel[FACE_COUNT];

			CaptureCamera()
			{
				Matrix projection;
				projection.SetPerspective(Angle::FromDegrees(90.0f), 1.0f, 0.1f, 10.0f);
				for (u32 face = 0; face < FACE_COUNT; ++face)
					ClipFromModel[face] =
					    projection * Matrix(Vector::ZERO, FACE_VIEWS[face].Target, FACE_VIEWS[face].Up);
			}
		};

		// Allocates six RGB16F faces of level 0, clamped on every axis and magnified linearly, and leaves the
		// cubemap bound.
		u32 CreateCubemap(i32 faceSize, GLint minificationFilter)
		{
			GLuint cubemap = 0;
			glGenTextures(1, &cubemap);
			glBindTexture(GL_TEXTURE_CUBE_MAP, cubemap);
			for (u32 face = 0; face < FACE_COUNT; ++face)
				glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB16F, faceSize, faceSize, 0, GL_RGB,
				             GL_FLOAT, nullptr);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, minificationFilter);
			glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
			return cubemap;
		}
		// One level of a cubemap being captured.
		struct CapturedLevel
		{
			u32 Cubemap = 0;
			i32 Level = 0;
			i32 FaceSize = 0;
		};

		// The one drawing of every capture: `cube` through each face's camera into the six faces of `target`, with
		// `program` bound and its inputs set. `framebuffer` holds a depth of the face size; with `reducedSize` each
		// face is drawn at that smaller size and scaled up instead. `faceLog`, when given, is logged with each
		// face's number.
		void CaptureFaces(PrimitiveCube const& cube, GLShaderProgram& program, CaptureCamera const& camera,
		                  CaptureFramebuffer const& framebuffer, ReducedSizeCapture const* reducedSize,
		                  CapturedLevel const& target, const char* faceLog)
		{
			if (!reducedSize)
			{
				framebuffer.Bind();
				glViewport(0, 0, target.FaceSize, target.FaceSize);
			}
			for (u32 face = 0; face < FACE_COUNT; ++face)
			{
				if (faceLog)
					gConsole.LogInfo(faceLog, face);
				program.SetUniform("uClipFromModel", camera.ClipFromModel[face]);
				if (reducedSize)
				{
					reducedSize->Bind();
				}
				else
				{
					framebuffer.AttachCubemapFace(target.Cubemap, face, target.Level);
					if (face == 0)
						CheckFramebufferComplete("of the environment capture");
				}
				glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
				cube.Draw();
				if (reducedSize)
					reducedSize->ScaleUpInto(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, target.Cubemap, target.Level,
					                         target.FaceSize);
			}
		}
	} // namespace

	EnvCapture::EnvCapture(GLRenderingDevice* device)
	    : RDI(device), EquiToCubemapShader("Shaders/cubemapCapture.vert.glsl", "Shaders/equiToCubemap.frag.glsl"),
	      IrradianceShader("Shaders/cubemapCapture.vert.glsl", "Shaders/cubemapIrradiance.frag.glsl"),
	      PrefilterShader("Shaders/cubemapCapture.vert.glsl", "Shaders/prefilterCubemap.frag.glsl")
	{
		EquiToCubemapShader.RegisterUniform("sampler2D", "uEquirectangularMap");
		EquiToCubemapShader.RegisterUniform("mat4", "uClipFromModel");
		IrradianceShader.RegisterUniform("sampler2D", "uEnvCubemap");
		IrradianceShader.RegisterUniform("mat4", "uClipFromModel");
		PrefilterShader.RegisterUniform("sampler2D", "uEnvironmentMap");
		PrefilterShader.RegisterUniform("mat4", "uClipFromModel");
		PrefilterShader.RegisterUniform("float", "uRoughness");
	}

	Matrix EnvCapture::FaceClipFromModel(u32 face) { return CaptureCamera().ClipFromModel[face]; }

	// The panorama's texture belongs to its resource.
	EnvCapture::~EnvCapture() { Release(); }

	void EnvCapture::Release()
	{
		DeleteTexture(EnvCubemap);
		DeleteTexture(IrradianceMap);
		DeleteTexture(PrefilterMap);
		IsDirty = true;
	}

	void EnvCapture::UpdateEnv(SkyboxWorldComponent const* skybox)
	{
		if (NoPanoramaLog.Begins(!skybox->GetPanorama()))
			gConsole.LogInfo("EnvCapture::UpdateEnv SkyboxWorldComponent panorama is null! Abording!");
		if (!skybox->GetPanorama())
			return;

		glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
		CaptureCubemap(skybox);
		CaptureIrradiance();
		CaptureSpecularPrefilteredMap();
		IsDirty = false;
	}

	void EnvCapture::CaptureCubemap(SkyboxWorldComponent const* skybox)
	{
		gConsole.LogInfo("EnvCapture::CaptureCubemap create cubemap resource");
		DeleteTexture(EnvCubemap);
		EnvCubemap = CreateCubemap(ENVIRONMENT_SIZE, GL_LINEAR_MIPMAP_LINEAR);
		gConsole.LogInfo("EnvCapture::CaptureCubemap cubemap resource created");
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

		gConsole.LogInfo("EnvCapture::CaptureCubemap Create capture FBO");
		const CaptureFramebuffer framebuffer(ENVIRONMENT_SIZE);
		gConsole.LogInfo("EnvCapture::CaptureCubemap Capture FBO created");

		gConsole.LogInfo("EnvCapture::CaptureCubemap create matrices");
		const CaptureCamera camera;
		gConsole.LogInfo("EnvCapture::CaptureCubemap matrices created");

		gConsole.LogInfo("EnvCapture::CaptureCubemap start cubemap rendering loop");
		EquiToCubemapShader.BindProgram();
		PanoramaTextureID = skybox->GetPanorama()->GetTextureProxy()->GetResourceID();
		EquiToCubemapShader.BindSampler("uEquirectangularMap", 0, static_cast<int>(PanoramaTextureID));
		CaptureFaces(*RDI->GetCubePrimitive(), EquiToCubemapShader, camera, framebuffer, nullptr,
		             {EnvCubemap, 0, ENVIRONMENT_SIZE}, "EnvCapture::CaptureCubemap cubemap rendering: {}");
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		gConsole.LogInfo("EnvCapture::CaptureCubemap cubemap rendered");

		gConsole.LogInfo("EnvCapture::CaptureCubemap generate env cubemap mipmaps");
		glBindTexture(GL_TEXTURE_CUBE_MAP, EnvCubemap);
		glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
		gConsole.LogInfo("EnvCapture::CaptureCubemap env cubemap mipmaps generated");
	}

	void EnvCapture::CaptureIrradiance()
	{
		DeleteTexture(IrradianceMap);
		IrradianceMap = CreateCubemap(IRRADIANCE_SIZE, GL_LINEAR);
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

		gConsole.LogInfo("EnvCapture::CaptureIrradiance Create capture FBO");
		const CaptureFramebuffer framebuffer(IRRADIANCE_SIZE);
		gConsole.LogInfo("EnvCapture::CaptureIrradiance Capture FBO created");
		gConsole.LogInfo("EnvCapture::CaptureIrradiance create matrices");
		const CaptureCamera camera;
		gConsole.LogInfo("EnvCapture::CaptureIrradiance matrices created");

		IrradianceShader.BindProgram();
		IrradianceShader.BindSamplerCube("uEnvCubemap", 0, static_cast<int>(EnvCubemap));
		CaptureFaces(*RDI->GetCubePrimitive(), IrradianceShader, camera, framebuffer, nullptr,
		             {IrradianceMap, 0, IRRADIANCE_SIZE}, nullptr);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	void EnvCapture::CaptureSpecularPrefilteredMap()
	{
		gConsole.LogInfo("EnvCapture::CaptureSpecularPrefilteredMap create cubemap resource");
		DeleteTexture(PrefilterMap);
		PrefilterMap = CreateCubemap(PREFILTER_SIZE, GL_LINEAR_MIPMAP_LINEAR);
		// Gives every level storage; only the first five are rendered.
		glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
		gConsole.LogInfo("EnvCapture::CaptureSpecularPrefilteredMap cubemap resource created");

		gConsole.LogInfo("EnvCapture::CaptureSpecularPrefilteredMap Create capture FBO");
		const CaptureFramebuffer framebuffer(PREFILTER_SIZE);
		gConsole.LogInfo("EnvCapture::CaptureSpecularPrefilteredMap Capture FBO created");
		gConsole.LogInfo("EnvCapture::CaptureSpecularPrefilteredMap create matrices");
		const CaptureCamera camera;

		gConsole.LogInfo("EnvCapture::CaptureSpecularPrefilteredMap capture prefiltered cubemap");
		PrefilterShader.BindProgram();
		PrefilterShader.BindSamplerCube("uEnvironmentMap", 0, static_cast<int>(EnvCubemap));
		// The large rough levels cost most of the start-up. Their lobes read the environment's small levels and
		// span many of their own texels, so they are drawn at PREFILTER_DRAWN_SIZE and scaled up. The small levels
		// are cheap, and there the scaled-up face edges and the lobe's sampling pattern would show.
		const ReducedSizeCapture reducedSize(PREFILTER_DRAWN_SIZE, GL_RGB16F);
		for (i32 mip = 0; mip < PREFILTER_RENDERED_LEVELS; ++mip)
		{
			const i32 mipSize = static_cast<i32>(PREFILTER_SIZE * std::pow(0.5, mip));
			gConsole.LogInfo(
			    "EnvCapture::CaptureSpecularPrefilteredMap capture prefiltered cubemap mip: {}, width: {}, height: {}",
			    mip, mipSize, mipSize);
			const bool isReduced = mip > 0 && mipSize > PREFILTER_DRAWN_SIZE;
			if (!isReduced)
			{
				framebuffer.Bind();
				framebuffer.ResizeDepth(mipSize);
			}
			PrefilterShader.SetUniform("uRoughness", static_cast<float>(mip) * 0.25f);
			CaptureFaces(*RDI->GetCubePrimitive(), PrefilterShader, camera, framebuffer,
			             isReduced ? &reducedSize : nullptr, {PrefilterMap, mip, mipSize}, nullptr);
		}
		glBindRenderbuffer(GL_RENDERBUFFER, 0);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		gConsole.LogInfo("EnvCapture::CaptureSpecularPrefilteredMap prefiltered cubemap captured");
	}
} // namespace Vorn
