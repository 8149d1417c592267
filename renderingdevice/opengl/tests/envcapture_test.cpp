/*
 * Tests EnvCapture, which turns a SkyboxWorldComponent's panorama into an environment cubemap, an
 * irradiance cubemap and a specular prefiltered cubemap with a mip chain. Most tests use a
 * two-tone panorama, sky above and ground below, so each texel's expected colour follows from its
 * direction alone. TexelDirection maps a face texel to that direction, ReadFace reads a face level
 * back as floats, and GroundShare places a colour between SKY and GROUND. Double-precision
 * reference values, a closed form for the cosine lobe and a quadrature of the GGX lobe, check the
 * convolutions. The last test compares the reduced-size rough levels with a full-size draw of the
 * same prefilter shader on a detailed sky.
 */
#include "renderers/tiled/envcapture.hpp"

#include "fixtures/consolecapture.hpp"
#include "glrenderingdevice.hpp"
#include "glshaderprogram.hpp"
#include "primitives/primitivecube.hpp"
#include "renderers/tiled/captureframebuffer.hpp"
#include "rendering/skyboxworldcomponent.hpp"
#include "resources/resourcemanager.hpp"
#include "support/enginedevicetest.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Vorn;

namespace
{
	// The reference integrals run in double precision.
	constexpr double PI_DOUBLE = 3.14159265358979323846;

	struct Rgb
	{
		float R = 0.0f;
		float G = 0.0f;
		float B = 0.0f;
	};

	// Both colours survive the panorama's shared-exponent encoding and half floats exactly.
	constexpr Rgb SKY = {0.25f, 0.5f, 2.0f};
	// Below SKY on every channel, so any blend of the two lies between them channel by channel, as
	// the irradiance test requires. Blue differs most, 2 against 0.03125, which is why GroundShare
	// reads blue.
	constexpr Rgb GROUND = {0.0625f, 0.046875f, 0.03125f};

	// The fixture writes this file into the test's engine assets before each test.
	constexpr const char* PANORAMA_PATH = "Textures/TwoToneSky.hdr";
	constexpr u32 FACE_COUNT = 6;

	struct Direction
	{
		double X = 0.0;
		double Y = 0.0;
		double Z = 0.0;
	};

	// Direction of a texel's centre on a cubemap face (0 = +X ... 5 = -Z), by OpenGL's face table; row 0 is the
	// first row in memory.
	Direction TexelDirection(u32 face, int column, int row, int size)
	{
		// sc and tc are texel centres mapped into (-1, 1): column 0 of 512 gives -0.998 and column
		// 511 gives 0.998.
		const double sc = 2.0 * (column + 0.5) / size - 1.0;
		const double tc = 2.0 * (row + 0.5) / size - 1.0;
		Direction direction;
		switch (face)
		{
		case 0:
			// On +X, row 0 has tc near -1 and so y near +1: the first row in memory looks up.
			direction = {1.0, -tc, -sc};
			break;
		case 1:
			direction = {-1.0, -tc, sc};
			break;
		case 2:
			// On +Y every texel looks up, with rows running along +Z.
			direction = {sc, 1.0, tc};
			break;
		case 3:
			direction = {sc, -1.0, -tc};
			break;
		case 4:
			direction = {sc, -tc, 1.0};
			break;
		default:
			direction = {-sc, -tc, -1.0};
			break;
		}
		// The face vector is not unit length; near a corner it reaches about sqrt(3), so it is
		// divided by its length.
		const double length =
		    std::sqrt(direction.X * direction.X + direction.Y * direction.Y + direction.Z * direction.Z);
		return {direction.X / length, direction.Y / length, direction.Z / length};
	}

	struct FaceImage
	{
		int Size = 0;
		std::vector<float> Texels; // RGB, first row in memory first

		Rgb At(int column, int row) const
		{
			// Row-major with three floats per texel: (column 2, row 1) of a 32-wide face starts at
			// (32 + 2) * 3 = 102.
			const std::size_t offset = (static_cast<std::size_t>(row) * Size + column) * 3;
			return {Texels[offset], Texels[offset + 1], Texels[offset + 2]};
		}
	};

	GLint CubemapLevelParameter(GLuint cubemap, u32 face, int level, GLenum parameter)
	{
		GLint value = 0;
		glBindTexture(GL_TEXTURE_CUBE_MAP, cubemap);
		// Adding the face index to POSITIVE_X relies on OpenGL's six face enums being consecutive
		// in +X, -X, +Y, -Y, +Z, -Z order.
		glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, parameter, &value);
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
		return value;
	}

	GLint CubemapParameter(GLuint cubemap, GLenum parameter)
	{
		GLint value = 0;
		glBindTexture(GL_TEXTURE_CUBE_MAP, cubemap);
		glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, parameter, &value);
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
		return value;
	}

	FaceImage ReadFace(GLuint cubemap, u32 face, int level)
	{
		FaceImage image;
		image.Size = CubemapLevelParameter(cubemap, face, level, GL_TEXTURE_WIDTH);
		image.Texels.assign(static_cast<std::size_t>(image.Size) * image.Size * 3, 0.0f);
		glBindTexture(GL_TEXTURE_CUBE_MAP, cubemap);
		// Each RGB float texel is 12 bytes, so every row length is a multiple of 4 and alignment 4
		// leaves the rows tightly packed.
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, GL_RGB, GL_FLOAT, image.Texels.data());
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
		return image;
	}

	// How far a colour lies from the sky toward the ground, on the channel where they differ most.
	double GroundShare(const Rgb& color) { return (SKY.B - color.B) / static_cast<double>(SKY.B - GROUND.B); }

	testing::AssertionResult IsColor(const Rgb& actual, const Rgb& expected, float tolerance)
	{
		// Each channel is checked against the tolerance on its own, not as a distance between
		// colours.
		if (std::abs(actual.R - expected.R) <= tolerance && std::abs(actual.G - expected.G) <= tolerance &&
		    std::abs(actual.B - expected.B) <= tolerance)
			return testing::AssertionSuccess();
		return testing::AssertionFailure()
		       << "(" << actual.R << ", " << actual.G << ", " << actual.B << ") instead of (" << expected.R << ", "
		       << expected.G << ", " << expected.B << ")";
	}

	// Share of the light a GGX lobe around `normal` (with the view along the normal, weighted by N.L as the
	// prefilter does) gathers from below the horizon, by quadrature over the sphere.
	double ReferenceGGXGroundShare(const Direction& normal, double roughness)
	{
		// With alpha = roughness^2, alpha^2 is roughness^4; the polar angle here spans the whole
		// sphere about +Y, so y is the light's height.
		const double alphaSquared = std::pow(roughness, 4.0);
		constexpr int polarSteps = 720;
		constexpr int azimuthSteps = 1440;
		const double polarStep = PI_DOUBLE / polarSteps;
		const double azimuthStep = 2.0 * PI_DOUBLE / azimuthSteps;
		double total = 0.0;
		double ground = 0.0;
		for (int i = 0; i < polarSteps; ++i)
		{
			const double polar = (i + 0.5) * polarStep;
			const double y = std::cos(polar);
			const double ring = std::sin(polar);
			for (int j = 0; j < azimuthSteps; ++j)
			{
				const double azimuth = (j + 0.5) * azimuthStep;
				const Direction light = {ring * std::cos(azimuth), y, ring * std::sin(azimuth)};
				const double NdotL = light.X * normal.X + light.Y * normal.Y + light.Z * normal.Z;
				// Lights behind the normal's hemisphere add nothing.
				if (NdotL <= 0.0)
					continue;
				// With the view along the normal, N.H = sqrt((1 + N.L) / 2).
				const double NdotHSquared = (1.0 + NdotL) / 2.0;
				const double denominator = NdotHSquared * (alphaSquared - 1.0) + 1.0;
				// GGX D without its 1/pi, times N.L, times sin(polar) for the ring's area;
				// constant factors and the step sizes cancel in the ratio returned below.
				const double weight = alphaSquared / (denominator * denominator) * NdotL * ring;
				total += weight;
				if (y < 0.0)
					ground += weight;
			}
		}
		// A share in [0, 1]: 0 means the lobe sees only sky, 1 only ground.
		return ground / total;
	}

	class EnvCaptureTest : public EngineDeviceTest<64, 64>
	{
	protected:
		void SetUp() override
		{
			EngineDeviceTest::SetUp();
			// Stops before writing assets or touching GL if the base set-up already failed.
			ASSERT_FALSE(HasFatalFailure());
			WritePanorama();
			// The capture starts here, so it records everything the test body logs, including
			// EnvCapture's constructor.
			Console = std::make_unique<VornTests::ConsoleCapture>();
			// The tiled renderer's state while it captures.
			glEnable(GL_DEPTH_TEST);
			glEnable(GL_CULL_FACE);
		}

		void TearDown() override
		{
			Console.reset();
			EngineDeviceTest::TearDown();
		}

		void WritePanorama() const
		{
			Assets->WriteTwoTonePanorama(PANORAMA_PATH, {SKY.R, SKY.G, SKY.B}, {GROUND.R, GROUND.G, GROUND.B});
		}

		// The capture's own log lines, without the level prefix.
		std::vector<std::string> CaptureLogLines() const
		{
			std::vector<std::string> lines;
			std::istringstream stream(Console->GetText());
			// rfind with position 0 tests for a prefix; substr(7) drops the seven characters of
			// "[INFO] ".
			const std::string prefix = "[INFO] EnvCapture::";
			for (std::string line; std::getline(stream, line);)
			{
				if (line.rfind(prefix, 0) == 0)
					lines.push_back(line.substr(7));
			}
			return lines;
		}

		std::unique_ptr<VornTests::ConsoleCapture> Console;
	};

	TEST_F(EnvCaptureTest, SkyWithoutPanoramaIsLoggedOnceAndStaysDirty)
	{
		EnvCapture capture(RenderingDevice);
		SkyboxWorldComponent skybox("Textures/Missing.hdr", eResourceSource::ENGINE);
		// A missing file leaves the panorama null, the case UpdateEnv must refuse.
		ASSERT_EQ(skybox.GetPanorama(), nullptr);

		capture.UpdateEnv(&skybox);
		capture.UpdateEnv(&skybox);

		// Said when it begins, not at every try while it lasts.
		const std::string line = "EnvCapture::UpdateEnv SkyboxWorldComponent panorama is null! Abording!";
		EXPECT_EQ(CaptureLogLines(), std::vector<std::string>(1, line));
		// The capture stays dirty, so a later update with a loaded panorama tries again, and no
		// cubemap is created.
		EXPECT_TRUE(capture.GetIsDirty());
		EXPECT_EQ(capture.GetEnvCubemap(), 0u);
		EXPECT_EQ(capture.GetIrradianceMap(), 0u);
		EXPECT_EQ(capture.GetPrefilterMap(), 0u);
	}

	TEST_F(EnvCaptureTest, CaptureLogsEveryStepInOrderAndClearsDirty)
	{
		EnvCapture capture(RenderingDevice);
		// A new capture starts dirty, before any update.
		EXPECT_TRUE(capture.GetIsDirty());
		SkyboxWorldComponent skybox(PANORAMA_PATH, eResourceSource::ENGINE);
		ASSERT_NE(skybox.GetPanorama(), nullptr);

		capture.UpdateEnv(&skybox);

		std::vector<std::string> expected = {
		    "EnvCapture::CaptureCubemap create cubemap resource",
		    "EnvCapture::CaptureCubemap cubemap resource created",
		    "EnvCapture::CaptureCubemap Create capture FBO",
		    "EnvCapture::CaptureCubemap Capture FBO created",
		    "EnvCapture::CaptureCubemap create matrices",
		    "EnvCapture::CaptureCubemap matrices created",
		    "EnvCapture::CaptureCubemap start cubemap rendering loop",
		};
		// One line for each face, 0 to 5.
		for (int face = 0; face < 6; ++face)
			expected.push_back("EnvCapture::CaptureCubemap cubemap rendering: " + std::to_string(face));
		expected.insert(expected.end(), {
		                                    "EnvCapture::CaptureCubemap cubemap rendered",
		                                    "EnvCapture::CaptureCubemap generate env cubemap mipmaps",
		                                    "EnvCapture::CaptureCubemap env cubemap mipmaps generated",
		                                    "EnvCapture::CaptureIrradiance Create capture FBO",
		                                    "EnvCapture::CaptureIrradiance Capture FBO created",
		                                    "EnvCapture::CaptureIrradiance create matrices",
		                                    "EnvCapture::CaptureIrradiance matrices created",
		                                    "EnvCapture::CaptureSpecularPrefilteredMap create cubemap resource",
		                                    "EnvCapture::CaptureSpecularPrefilteredMap cubemap resource created",
		                                    "EnvCapture::CaptureSpecularPrefilteredMap Create capture FBO",
		                                    "EnvCapture::CaptureSpecularPrefilteredMap Capture FBO created",
		                                    "EnvCapture::CaptureSpecularPrefilteredMap create matrices",
		                                    "EnvCapture::CaptureSpecularPrefilteredMap capture prefiltered cubemap",
		                                });
		for (int mip = 0; mip < 5; ++mip)
		{
			// Five prefiltered mips are logged, 512, 256, 128, 64 and 32 wide.
			const std::string size = std::to_string(512 >> mip);
			expected.push_back("EnvCapture::CaptureSpecularPrefilteredMap capture prefiltered cubemap mip: " +
			                   std::to_string(mip) + ", width: " + size + ", height: " + size);
		}
		expected.push_back("EnvCapture::CaptureSpecularPrefilteredMap prefiltered cubemap captured");

		EXPECT_EQ(CaptureLogLines(), expected);
		EXPECT_FALSE(capture.GetIsDirty());
		GLint framebuffer = -1;
		glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
		// A successful capture must leave the default framebuffer bound and no GL error pending.
		EXPECT_EQ(framebuffer, 0);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}

	struct CubemapLayout
	{
		const char* Name;
		// A pointer to a const getter of EnvCapture, so one loop can check all three cubemaps.
		u32 (EnvCapture::*Get)() const;
		GLint Size;
		GLint LastLevel; // the smallest level with storage
		GLint MinificationFilter;
	};

	TEST_F(EnvCaptureTest, CubemapsHaveTheirFormatSizeLevelsAndFiltering)
	{
		EnvCapture capture(RenderingDevice);
		SkyboxWorldComponent skybox(PANORAMA_PATH, eResourceSource::ENGINE);
		capture.UpdateEnv(&skybox);

		// The environment and prefiltered maps have levels 0 to 9 (512 >> 9 = 1); the irradiance
		// map has a single 32-wide level.
		const CubemapLayout layouts[] = {
		    {"environment", &EnvCapture::GetEnvCubemap, 512, 9, GL_LINEAR_MIPMAP_LINEAR},
		    {"irradiance", &EnvCapture::GetIrradianceMap, 32, 0, GL_LINEAR},
		    {"prefiltered", &EnvCapture::GetPrefilterMap, 512, 9, GL_LINEAR_MIPMAP_LINEAR},
		};
		for (const CubemapLayout& layout : layouts)
		{
			SCOPED_TRACE(layout.Name);
			const GLuint cubemap = (capture.*layout.Get)();
			ASSERT_NE(cubemap, 0u);
			EXPECT_TRUE(glIsTexture(cubemap));
			for (u32 face = 0; face < FACE_COUNT; ++face)
			{
				SCOPED_TRACE(face);
				EXPECT_EQ(CubemapLevelParameter(cubemap, face, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB16F);
				for (GLint level = 0; level <= layout.LastLevel; ++level)
				{
					EXPECT_EQ(CubemapLevelParameter(cubemap, face, level, GL_TEXTURE_WIDTH), layout.Size >> level);
					EXPECT_EQ(CubemapLevelParameter(cubemap, face, level, GL_TEXTURE_HEIGHT), layout.Size >> level);
				}
				// The level after the last reports width 0, meaning it has no storage.
				EXPECT_EQ(CubemapLevelParameter(cubemap, face, layout.LastLevel + 1, GL_TEXTURE_WIDTH), 0);
			}
			for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
				EXPECT_EQ(CubemapParameter(cubemap, wrap), GL_CLAMP_TO_EDGE);
			EXPECT_EQ(CubemapParameter(cubemap, GL_TEXTURE_MIN_FILTER), layout.MinificationFilter);
			EXPECT_EQ(CubemapParameter(cubemap, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
		}
		// Seamless cubemap filtering is global state and must be left enabled.
		EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
	}

	// Every face, the two Y faces included, holds the sky where its texels look up and the ground where they look
	// down; only the panorama's blurred horizon line is left out.
	TEST_F(EnvCaptureTest, EnvironmentShowsTheSkyAboveAndTheGroundBelowOnEveryFace)
	{
		EnvCapture capture(RenderingDevice);
		SkyboxWorldComponent skybox(PANORAMA_PATH, eResourceSource::ENGINE);
		capture.UpdateEnv(&skybox);

		for (u32 face = 0; face < FACE_COUNT; ++face)
		{
			SCOPED_TRACE(face);
			const FaceImage image = ReadFace(capture.GetEnvCubemap(), face, 0);
			ASSERT_EQ(image.Size, 512);
			int mismatches = 0;
			for (int row = 0; row < image.Size; ++row)
			{
				for (int column = 0; column < image.Size; ++column)
				{
					const double height = TexelDirection(face, column, row, image.Size).Y;
					// |y| < 0.1 skips about 5.7 degrees either side of the horizon.
					if (std::abs(height) < 0.1)
						continue;
					const testing::AssertionResult matches =
					    IsColor(image.At(column, row), height > 0.0 ? SKY : GROUND, 1e-3f);
					if (!matches && ++mismatches <= 3)
						ADD_FAILURE() << "texel (" << column << ", " << row << "): " << matches.message();
				}
			}
			EXPECT_EQ(mismatches, 0);
		}
	}

	// Convolved with the cosine lobe, a sky over a ground gives (1 + n.y) / 2 of the sky for a normal n: smooth
	// everywhere, the sky straight up, the ground straight down and their mean at the horizon.
	TEST_F(EnvCaptureTest, IrradianceFollowsTheCosineLobeBetweenSkyAndGround)
	{
		EnvCapture capture(RenderingDevice);
		SkyboxWorldComponent skybox(PANORAMA_PATH, eResourceSource::ENGINE);
		capture.UpdateEnv(&skybox);

		double largestError = 0.0;
		int outsideCount = 0;
		for (u32 face = 0; face < FACE_COUNT; ++face)
		{
			SCOPED_TRACE(face);
			const FaceImage image = ReadFace(capture.GetIrradianceMap(), face, 0);
			ASSERT_EQ(image.Size, 32);
			for (int row = 0; row < image.Size; ++row)
			{
				for (int column = 0; column < image.Size; ++column)
				{
					const Rgb texel = image.At(column, row);
					// Convolution only averages, so every channel must lie between its ground and
					// sky values.
					const bool isBetween = texel.R >= GROUND.R && texel.R <= SKY.R && texel.G >= GROUND.G &&
					                       texel.G <= SKY.G && texel.B >= GROUND.B && texel.B <= SKY.B;
					if (!isBetween && ++outsideCount <= 3)
						ADD_FAILURE() << "texel (" << column << ", " << row << ") is (" << texel.R << ", " << texel.G
						              << ", " << texel.B << ")";
					// Example: a horizon texel with y = 0 should be half ground; a blue of
					// 1.015625 gives (2 - 1.015625) / (2 - 0.03125) = 0.5.
					const double expectedShare = (1.0 - TexelDirection(face, column, row, image.Size).Y) / 2.0;
					largestError = std::max(largestError, std::abs(GroundShare(texel) - expectedShare));
				}
			}
		}
		EXPECT_EQ(outsideCount, 0);
		// No texel may be off by more than 0.02 of the way from sky to ground.
		EXPECT_LT(largestError, 0.02);
	}

	TEST_F(EnvCaptureTest, PrefilteredLevelZeroIsTheEnvironment)
	{
		EnvCapture capture(RenderingDevice);
		SkyboxWorldComponent skybox(PANORAMA_PATH, eResourceSource::ENGINE);
		capture.UpdateEnv(&skybox);

		for (u32 face = 0; face < FACE_COUNT; ++face)
		{
			SCOPED_TRACE(face);
			const FaceImage prefiltered = ReadFace(capture.GetPrefilterMap(), face, 0);
			const FaceImage environment = ReadFace(capture.GetEnvCubemap(), face, 0);
			ASSERT_EQ(prefiltered.Size, environment.Size);
			float largestDifference = 0.0f;
			// Compared float by float over all three channels.
			for (std::size_t i = 0; i < prefiltered.Texels.size(); ++i)
				largestDifference =
				    std::max(largestDifference, std::abs(prefiltered.Texels[i] - environment.Texels[i]));
			EXPECT_LE(largestDifference, 1e-3f);
		}
	}

	// Seen from a texel 15 degrees above the horizon, the ground reaches each level as far as that level's GGX
	// lobe (roughness 0.25 per level) says.
	TEST_F(EnvCaptureTest, PrefilteredLevelsGatherLightWithRoughnessAQuarterPerLevel)
	{
		EnvCapture capture(RenderingDevice);
		SkyboxWorldComponent skybox(PANORAMA_PATH, eResourceSource::ENGINE);
		capture.UpdateEnv(&skybox);

		// tan 15 degrees is about 0.268.
		const double tangent = std::tan(15.0 * PI_DOUBLE / 180.0);
		for (int level = 1; level < 5; ++level)
		{
			SCOPED_TRACE(level);
			const FaceImage image = ReadFace(capture.GetPrefilterMap(), 0, level);
			ASSERT_EQ(image.Size, 512 >> level);
			const int column = image.Size / 2;
			// The row is picked so that tc = -tan 15 degrees, giving a +X texel that looks 15
			// degrees up. At level 1, size 256: (1 - 0.268) / 2 * 256 - 0.5 is about 93.2, so row
			// 93.
			const int row = static_cast<int>(std::lround((1.0 - tangent) / 2.0 * image.Size - 0.5));
			const Direction normal = TexelDirection(0, column, row, image.Size);
			// Level 1 is roughness 0.25 and level 4 is roughness 1.0.
			EXPECT_NEAR(GroundShare(image.At(column, row)), ReferenceGGXGroundShare(normal, level * 0.25), 0.02);
		}
		// Level 3 of the 512 chain is 64 wide.
		EXPECT_EQ(ReadFace(capture.GetPrefilterMap(), 0, 3).Size, 64);
	}

	TEST_F(EnvCaptureTest, BrokenCaptureShaderFailsConstructionWithTheSetUpException)
	{
		// The prefilter shader is replaced with one that cannot compile before the capture is
		// built, so construction itself must throw the set-up exception.
		Assets->WriteEngineAsset("Shaders/prefilterCubemap.frag.glsl", "#version 430 core\nvoid main() { broken }\n");
		EXPECT_THROW(EnvCapture capture(RenderingDevice), RenderingDeviceSetupFailedException);
	}

	// A sky with detail at every scale: a gradient, a checker band of 8-pixel cells around the horizon, a sun 50
	// times brighter than the sky, and ground stripes.
	void WriteDetailedPanorama(const TempEngineAssets& assets, const std::string& path)
	{
		constexpr int width = 256;
		constexpr int height = 128;
		std::vector<float> pixels;
		for (int row = 0; row < height; ++row)
		{
			for (int column = 0; column < width; ++column)
			{
				// Example: row 0 gives 1 - 0.5 / 128 * 2, about 0.992, and row 127 about -0.992.
				const float up = 1.0f - (row + 0.5f) / height * 2.0f; // 1 at the top, -1 at the bottom
				Rgb color = up > 0.0f ? Rgb{0.3f + 0.2f * up, 0.5f + 0.3f * up, 1.0f + up} : Rgb{0.2f, 0.15f, 0.1f};
				// |up| < 0.25 covers rows 48 to 79, split into alternating 8 by 8 cells.
				if (std::abs(up) < 0.25f && ((column / 8 + row / 8) % 2 == 0))
					color = {color.R * 0.2f, color.G * 0.4f, color.B * 0.3f};
				// Below up = -0.25, one column group of 4 in every 3 is a brown stripe.
				if (up < -0.25f && (column / 4) % 3 == 0)
					color = {0.5f, 0.4f, 0.2f};
				const int sunColumn = column - width / 3;
				const int sunRow = row - height / 4;
				// A disc of radius 3 around column 85 and row 32, 29 pixels in all, drawn over
				// whatever came before.
				if (sunColumn * sunColumn + sunRow * sunRow <= 9)
					color = {50.0f, 45.0f, 40.0f};
				// Pixels go in row by row, three floats each.
				pixels.insert(pixels.end(), {color.R, color.G, color.B});
			}
		}
		assets.WritePanorama(path, width, height, pixels);
	}

	// Draws `program` into every face of `level` of `cubemap`, `size` squared, as the capture would at full size.
	void DrawFacesAtFullSize(GLRenderingDevice* device, GLShaderProgram& program, GLuint cubemap, int level, int size)
	{
		const CaptureFramebuffer framebuffer(size);
		// The viewport must match the face size, which the framebuffer alone does not set.
		glViewport(0, 0, size, size);
		program.BindProgram();
		for (u32 face = 0; face < FACE_COUNT; ++face)
		{
			// Each face uses EnvCapture's own clip transform, so the reference looks the same way
			// as the capture.
			program.SetUniform("uClipFromModel", EnvCapture::FaceClipFromModel(face));
			framebuffer.AttachCubemapFace(cubemap, face, level);
			// Colour and depth are cleared for every face, as each face is a new attachment.
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			device->GetCubePrimitive()->Draw();
		}
		// The default framebuffer is bound again before the faces are read back.
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// Every face of `level` holds the same light in both cubemaps: the mean difference per channel stays within
	// 2/255 of the channel's mean.
	void ExpectSameLight(GLuint actualCubemap, GLuint expectedCubemap, int level)
	{
		for (u32 face = 0; face < FACE_COUNT; ++face)
		{
			SCOPED_TRACE(testing::Message() << "level " << level << ", face " << face);
			const FaceImage expected = ReadFace(expectedCubemap, face, level);
			const FaceImage actual = ReadFace(actualCubemap, face, level);
			ASSERT_EQ(actual.Size, expected.Size);
			for (int channel = 0; channel < 3; ++channel)
			{
				double differenceSum = 0.0;
				double valueSum = 0.0;
				// A stride of 3 visits one channel of every texel.
				for (std::size_t i = channel; i < expected.Texels.size(); i += 3)
				{
					differenceSum += std::abs(actual.Texels[i] - expected.Texels[i]);
					valueSum += expected.Texels[i];
				}
				// The mean absolute difference relative to the mean value must stay within 2/255,
				// about 0.0078.
				EXPECT_LE(differenceSum / valueSum, 2.0 / 255.0) << "channel " << channel;
			}
		}
	}

	GLuint CreateReferenceCubemap(int size, int levels)
	{
		GLuint cubemap = 0;
		glGenTextures(1, &cubemap);
		glBindTexture(GL_TEXTURE_CUBE_MAP, cubemap);
		// Immutable storage with `levels` levels in RGB16F, the format the layout test expects of
		// the capture.
		glTexStorage2D(GL_TEXTURE_CUBE_MAP, levels, GL_RGB16F, size, size);
		glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
		return cubemap;
	}

	// The large rough levels are drawn at a reduced size and scaled up. They hold the same light as the same program
	// drawn at full size, on a sky with detail at every scale.
	TEST_F(EnvCaptureTest, RoughLevelsMatchDrawingThemAtFullSize)
	{
		const std::string path = "Textures/DetailedSky.hdr";
		WriteDetailedPanorama(*Assets, path);
		EnvCapture capture(RenderingDevice);
		SkyboxWorldComponent skybox(path.c_str(), eResourceSource::ENGINE);
		capture.UpdateEnv(&skybox);
		ASSERT_NE(capture.GetPrefilterMap(), 0u);

		const GLuint reference =
		    CreateReferenceCubemap(EnvCapture::PREFILTER_SIZE, EnvCapture::PREFILTER_RENDERED_LEVELS);
		GLShaderProgram prefilter("Shaders/cubemapCapture.vert.glsl", "Shaders/prefilterCubemap.frag.glsl");
		// Level 1 upward; level 0 is compared with the environment by the test above.
		for (int level = 1; level < EnvCapture::PREFILTER_RENDERED_LEVELS; ++level)
		{
			// Bound anew for each level: reading a face back unbinds the unit.
			prefilter.BindProgram();
			prefilter.BindSamplerCube("uEnvironmentMap", 0, int(capture.GetEnvCubemap()));
			// The same rule of 0.25 roughness per level as the capture.
			prefilter.SetUniform("uRoughness", level * 0.25f);
			// Drawn at the level's full size, PREFILTER_SIZE >> level, unlike the capture's
			// reduced-size drawing.
			DrawFacesAtFullSize(RenderingDevice, prefilter, reference, level, EnvCapture::PREFILTER_SIZE >> level);
			ExpectSameLight(capture.GetPrefilterMap(), reference, level);
		}
		glDeleteTextures(1, &reference);
	}
} // namespace
