/*
 * Tests the split-sum BRDF lookup table that CreatePreintegratedBrdfLUT draws with the
 * integrateBRDF program. The fixture builds the table once per test, with depth test and culling
 * on, while capturing the console. ReadTable copies the table back as (scale, bias) float pairs.
 * The tests check the log lines and texture format, the smooth row against Schlick's Fresnel, and
 * rough rows against a double-precision grid integral of the GGX lobe. They also check bounds, a
 * bias that falls as N.V grows, and agreement with drawing the same program at full size.
 */
#include "renderers/tiled/brdftable.hpp"

#include "fixtures/consolecapture.hpp"
#include "glrenderingdevice.hpp"
#include "glshaderprogram.hpp"
#include "primitives/primitivequad.hpp"
#include "support/enginedevicetest.hpp"
#include "support/offscreendrawing.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Vorn;

namespace
{
	// The reference integrals run in double precision.
	constexpr double PI_DOUBLE = 3.14159265358979323846;

	// One texel: the red channel is the scale and the green channel the bias, as ReadTable reads
	// GL_RG.
	struct ScaleBias
	{
		float Scale = 0.0f;
		float Bias = 0.0f;
	};

	struct TablePixels
	{
		int Size = 0;
		std::vector<float> Texels; // (scale, bias) pairs, row 0 (roughness near 0) first

		// Row-major with two floats per texel: on a 512-wide table, (column 3, row 1) starts at
		// (512 + 3) * 2 = 1030.
		ScaleBias At(int column, int row) const
		{
			const std::size_t offset = (static_cast<std::size_t>(row) * Size + column) * 2;
			return {Texels[offset], Texels[offset + 1]};
		}
	};

	using OffscreenDrawing::TextureLevelParameter;
	using OffscreenDrawing::TextureParameter;

	// The width of level 0 is taken as the size of both sides.
	TablePixels ReadTable(GLuint texture)
	{
		TablePixels pixels;
		pixels.Size = TextureLevelParameter(texture, GL_TEXTURE_WIDTH);
		pixels.Texels.assign(static_cast<std::size_t>(pixels.Size) * pixels.Size * 2, 0.0f);
		glBindTexture(GL_TEXTURE_2D, texture);
		// Pack alignment is global state and is set here; with 8-byte texels, alignment 4 gives
		// rows that are packed tightly.
		glPixelStorei(GL_PACK_ALIGNMENT, 4);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RG, GL_FLOAT, pixels.Texels.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		return pixels;
	}

	// The table's coordinate at the centre of texel `index`.
	double TexelCentre(int index) { return (index + 0.5) / BRDF_LUT_SIZE; }

	// The GGX specular lobe's directional albedo split by Schlick's Fresnel, integrated over light directions on a
	// fine grid instead of by importance sampling: alpha = roughness^2, Smith's Schlick-GGX geometry with
	// k = roughness^2 / 2.
	ScaleBias ReferenceScaleBias(double NdotV, double roughness)
	{
		// With alpha = roughness^2, alpha^2 is roughness^4.
		const double alphaSquared = std::pow(roughness, 4.0);
		const double k = roughness * roughness / 2.0;
		const auto geometry = [k](double NdotX) { return NdotX / (NdotX * (1.0 - k) + k); };
		// The view lies in the XZ plane: V = (sqrt(1 - N.V^2), 0, N.V) with the normal along +Z.
		const double viewX = std::sqrt(1.0 - NdotV * NdotV);

		constexpr int polarSteps = 1024;
		constexpr int azimuthSteps = 2048;
		// The midpoint rule runs over the upper hemisphere only, polar angle 0 to pi/2, so no
		// light comes from below the surface.
		const double polarStep = PI_DOUBLE / 2.0 / polarSteps;
		const double azimuthStep = 2.0 * PI_DOUBLE / azimuthSteps;
		double scale = 0.0;
		double bias = 0.0;
		for (int i = 0; i < polarSteps; ++i)
		{
			const double polar = (i + 0.5) * polarStep;
			const double NdotL = std::cos(polar);
			const double ring = std::sin(polar);
			for (int j = 0; j < azimuthSteps; ++j)
			{
				const double azimuth = (j + 0.5) * azimuthStep;
				const double lightX = ring * std::cos(azimuth);
				const double lightY = ring * std::sin(azimuth);
				double halfX = lightX + viewX;
				double halfY = lightY;
				// H = normalize(L + V), with L = (lightX, lightY, N.L).
				double halfZ = NdotL + NdotV;
				const double length = std::sqrt(halfX * halfX + halfY * halfY + halfZ * halfZ);
				halfX /= length;
				halfY /= length;
				halfZ /= length;
				const double NdotH = halfZ;
				const double VdotH = halfX * viewX + halfZ * NdotV;

				const double denominator = NdotH * NdotH * (alphaSquared - 1.0) + 1.0;
				const double distribution = alphaSquared / (PI_DOUBLE * denominator * denominator);
				// The integrand D G F / (4 N.L N.V) times N.L loses its N.L, leaving D G_v G_l /
				// (4 N.V).
				const double lobe = distribution * geometry(NdotV) * geometry(NdotL) / (4.0 * NdotV);
				const double fresnel = std::pow(1.0 - VdotH, 5.0);
				// The solid-angle element sin(polar) dpolar dazimuth.
				const double solidAngle = ring * polarStep * azimuthStep;
				// Schlick's F = F0 + (1 - F0) Fc splits into F0 (1 - Fc) + Fc, so the specular
				// albedo for reflectance F0 is F0 * scale + bias.
				scale += (1.0 - fresnel) * lobe * solidAngle;
				bias += fresnel * lobe * solidAngle;
			}
		}
		return {static_cast<float>(scale), static_cast<float>(bias)};
	}

	// The table as the tiled renderer makes it at start-up: its program, drawn with depth test and culling on.
	class BrdfTableTest : public EngineDeviceTest<64, 64>
	{
	protected:
		void SetUp() override
		{
			EngineDeviceTest::SetUp();
			// Stops before touching the device if the base set-up already failed.
			ASSERT_FALSE(HasFatalFailure());
			IntegrateBRDFShader =
			    std::make_unique<GLShaderProgram>("Shaders/hdr.vert.glsl", "Shaders/integrateBRDF.frag.glsl");
			// Depth test and culling are on, as in the renderer, so the table must come out right
			// under that state.
			glEnable(GL_DEPTH_TEST);
			glEnable(GL_CULL_FACE);
			// The capture covers only the table's creation, so Log holds only its lines.
			VornTests::ConsoleCapture console;
			Table = CreatePreintegratedBrdfLUT(RenderingDevice, *IntegrateBRDFShader);
			Log = console.GetText();
		}

		void TearDown() override
		{
			// Table stays 0 if set-up stopped before creating it.
			if (Table)
				glDeleteTextures(1, &Table);
			IntegrateBRDFShader.reset();
			EngineDeviceTest::TearDown();
		}

		std::unique_ptr<GLShaderProgram> IntegrateBRDFShader;
		GLuint Table = 0;
		std::string Log;
	};

	TEST_F(BrdfTableTest, TableIsLoggedAndStoredAsClampedLinearRG16F)
	{
		const std::vector<std::string> expected = {
		    "[INFO] TiledForwardRenderer::PreintegrateBRDF Create texture resource",
		    "[INFO] TiledForwardRenderer::PreintegrateBRDF Create capture FBO",
		    "[INFO] TiledForwardRenderer::PreintegrateBRDF Capture FBO created",
		    "[INFO] TiledForwardRenderer::PreintegrateBRDF Render preintegrated BRDF",
		    "[INFO] TiledForwardRenderer::CaptureCubemap preintegrated BRDF rendered",
		};
		std::vector<std::string> lines;
		std::istringstream stream(Log);
		for (std::string line; std::getline(stream, line);)
			lines.push_back(line);
		// The log is compared whole and in order, so any extra or missing line fails.
		EXPECT_EQ(lines, expected);

		ASSERT_TRUE(glIsTexture(Table));
		EXPECT_EQ(TextureLevelParameter(Table, GL_TEXTURE_INTERNAL_FORMAT), GL_RG16F);
		EXPECT_EQ(TextureLevelParameter(Table, GL_TEXTURE_WIDTH), 512);
		EXPECT_EQ(TextureLevelParameter(Table, GL_TEXTURE_HEIGHT), 512);
		EXPECT_EQ(TextureParameter(Table, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
		EXPECT_EQ(TextureParameter(Table, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
		EXPECT_EQ(TextureParameter(Table, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
		EXPECT_EQ(TextureParameter(Table, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
		GLint framebuffer = -1;
		glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
		// Creation must leave the default framebuffer bound and no GL error pending.
		EXPECT_EQ(framebuffer, 0);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}

	// A mirror reflects everything: the split is Schlick's Fresnel alone, (1 - N.V)^5 of bias and the rest scale,
	// so head-on the scale is 1 and the bias 0.
	TEST_F(BrdfTableTest, SmoothRowSplitsFullReflectionBySchlickFresnel)
	{
		const TablePixels table = ReadTable(Table);
		for (int column : {0, 25, 128, 256, 384, 511})
		{
			SCOPED_TRACE(column);
			// Example: column 0 has N.V = 0.5 / 512, about 0.001, so the bias is about 0.995;
			// column 511 has N.V of about 0.999, so the bias is about 1e-15.
			const double bias = std::pow(1.0 - TexelCentre(column), 5.0);
			EXPECT_NEAR(table.At(column, 0).Scale, 1.0 - bias, 0.01);
			EXPECT_NEAR(table.At(column, 0).Bias, bias, 0.01);
		}
		// A tighter tolerance straight on, where the expected split is exactly (1, 0).
		EXPECT_NEAR(table.At(511, 0).Scale, 1.0f, 0.005f);
		EXPECT_NEAR(table.At(511, 0).Bias, 0.0f, 0.005f);
	}

	TEST_F(BrdfTableTest, RoughRowsMatchTheIntegratedLobe)
	{
		const TablePixels table = ReadTable(Table);
		// The texel centres give roughness of about 0.25, 0.5, 0.75 and 1.0, and N.V of about 0.1,
		// 0.5 and 0.9.
		for (int row : {127, 255, 383, 511})
		{
			for (int column : {51, 255, 460})
			{
				SCOPED_TRACE(testing::Message() << "N.V " << TexelCentre(column) << ", roughness " << TexelCentre(row));
				const ScaleBias expected = ReferenceScaleBias(TexelCentre(column), TexelCentre(row));
				EXPECT_NEAR(table.At(column, row).Scale, expected.Scale, 0.01);
				EXPECT_NEAR(table.At(column, row).Bias, expected.Bias, 0.01);
			}
		}
	}

	// Scale and bias are the shares of the light the lobe reflects, which never exceeds what arrives.
	TEST_F(BrdfTableTest, ScaleAndBiasAreNonNegativeAndNeverSumAboveOne)
	{
		const TablePixels table = ReadTable(Table);
		int offenders = 0;
		for (int row = 0; row < table.Size; ++row)
		{
			for (int column = 0; column < table.Size; ++column)
			{
				const ScaleBias texel = table.At(column, row);
				// The 0.002 margin over 1 is about two half-float steps near 1 (2^-10 is about
				// 0.001).
				const bool isBounded = texel.Scale >= 0.0f && texel.Bias >= 0.0f && texel.Scale + texel.Bias <= 1.002f;
				// Every offender is counted, but only the first three are reported.
				if (!isBounded && ++offenders <= 3)
					ADD_FAILURE() << "texel (" << column << ", " << row << ") is (" << texel.Scale << ", " << texel.Bias
					              << ")";
			}
		}
		EXPECT_EQ(offenders, 0);
	}

	TEST_F(BrdfTableTest, BiasGrowsTowardGrazingAngles)
	{
		const TablePixels table = ReadTable(Table);
		for (int row : {0, 127, 255, 383, 511})
		{
			SCOPED_TRACE(row);
			// Columns 25, 255 and 486 are N.V of about 0.05, 0.5 and 0.95; the bias must fall
			// strictly across them on every tested row.
			EXPECT_GT(table.At(25, row).Bias, table.At(255, row).Bias);
			EXPECT_GT(table.At(255, row).Bias, table.At(486, row).Bias);
		}
	}

	// The table is drawn at half its size and scaled up; drawn at full size by the same program it is the same but
	// for the grazing columns, N.V below 0.01, where the estimate itself runs wild.
	TEST_F(BrdfTableTest, TableMatchesDrawingItAtFullSize)
	{
		GLuint fullSize = 0;
		glGenTextures(1, &fullSize);
		glBindTexture(GL_TEXTURE_2D, fullSize);
		// The reference gets the same format and size as the table under test.
		glTexStorage2D(GL_TEXTURE_2D, 1, GL_RG16F, BRDF_LUT_SIZE, BRDF_LUT_SIZE);
		glBindTexture(GL_TEXTURE_2D, 0);
		glDisable(GL_DEPTH_TEST);
		OffscreenDrawing::DrawInto(fullSize,
		                           [&]
		                           {
			                           IntegrateBRDFShader->BindProgram();
			                           RenderingDevice->GetQuadPrimitive()->Draw();
		                           });
		// Depth testing is turned back on so the fixture's state holds when the table is read.
		glEnable(GL_DEPTH_TEST);
		const TablePixels expected = ReadTable(fullSize);
		const TablePixels actual = ReadTable(Table);
		glDeleteTextures(1, &fullSize);

		// Columns 0 to 4 have N.V below 0.01 (column 4 is 4.5 / 512, about 0.0088; column 5 is
		// about 0.0107).
		constexpr int GRAZING_COLUMNS = 5;
		double differenceSum = 0.0;
		int offTexels = 0;
		for (int row = 0; row < BRDF_LUT_SIZE; ++row)
		{
			for (int column = 0; column < BRDF_LUT_SIZE; ++column)
			{
				const ScaleBias wanted = expected.At(column, row);
				const ScaleBias got = actual.At(column, row);
				// A texel's difference is the larger of its scale and bias differences.
				const double difference =
				    std::max(std::abs(got.Scale - wanted.Scale), std::abs(got.Bias - wanted.Bias));
				differenceSum += difference;
				offTexels += difference > 0.005 && column >= GRAZING_COLUMNS ? 1 : 0;
			}
		}
		// The mean over all texels, grazing columns included, must stay within 5e-4, while only
		// the non-grazing texels count as off beyond 0.005.
		EXPECT_LE(differenceSum / (BRDF_LUT_SIZE * BRDF_LUT_SIZE), 5e-4);
		EXPECT_EQ(offTexels, 0);
	}
} // namespace
