/*
 * Checks the two overlay steps, debug lines and screen-space texts, both alone and inside the full
 * tiled renderer. OverlaysTest copies the engine fonts and a bold test font into the engine
 * resource folder and shows a 60-degree perspective camera in viewport 0. OverlayStepsTest builds
 * the debug and text shader programs, a ColorTarget and a DebugRenderingBuffers, then calls the
 * Overlays functions into that target. The whole-renderer tests swap in a frame-grabbing renderer
 * and read LastFrame instead. Pixel checks look at two fixed boxes: TEXT_BOX around the text's
 * placement and LINE_BOX around the middle row.
 */
#include "renderers/overlays/overlays.hpp"

#include "debugdrawing/debugdrawstateworldcomponent.hpp"
#include "debugdrawing/debugdrawsystem.hpp"
#include "ecs/deferredtasksystem.hpp"
#include "ecs/deferredtaskworldcomponent.hpp"
#include "ecs/world.hpp"
#include "fixtures/consolecapture.hpp"
#include "glshaderprogram.hpp"
#include "math/angle.hpp"
#include "primitives/debugrenderingbuffers.hpp"
#include "renderers/sceneview.hpp"
#include "renderers/tiled/tiledforwardrenderer.hpp"
#include "rendering/camera/cameracomponent.hpp"
#include "rendering/camera/camerasystem.hpp"
#include "rendering/postprocesssettingscomponent.hpp"
#include "rendering/viewportworldcomponent.hpp"
#include "resources/fontresource.hpp"
#include "support/enginedevicetest.hpp"
#include "support/framegrabbing.hpp"
#include "support/globjectqueries.hpp"
#include "text/screenspacetextcomponent.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Vorn;

namespace
{
	constexpr int SCREEN_WIDTH = 256;
	constexpr int SCREEN_HEIGHT = 144;
	constexpr const char* FONT_PATH = DebugDrawSystem::DEBUG_FONT_PATH;
	// Mid grey: 0.5 leaves gamma correction as 0.5^(1/2.2), about 186 of 255.
	const Color HALF_RED(0.5f, 0.0f, 0.0f, 1.0f);
	const Color HALF_GREY(0.5f, 0.5f, 0.5f, 1.0f);
	// Worked: 0.5^(1/2.2) = 0.7297, and 0.7297 × 255 = 186.07. The tests allow 2 either side of
	// it.
	constexpr int GAMMA_CORRECTED_HALF = 186;

	// Where the test text and line land: the text's baseline starts at (20, 60); the line crosses the middle row.
	constexpr int TEXT_X = 20;
	constexpr int TEXT_Y = 60;
	constexpr int LINE_ROW = SCREEN_HEIGHT / 2;

	struct Box
	{
		int MinX, MinY, MaxX, MaxY; // inclusive
	};
	// Columns 20 to 140 and rows 58 to 90. This is 2 rows under the baseline and 30 over it,
	// enough for size-32 capitals such as "HHHH".
	constexpr Box TEXT_BOX = {TEXT_X, TEXT_Y - 2, TEXT_X + 120, TEXT_Y + 30};
	// Columns 124 to 132 and rows 69 to 75, centred on row 72. A line at height 0, straight ahead
	// of the camera, lands there. Lines at heights ±0.5 land well above or below it, so only the
	// middle one of several lines counts.
	constexpr Box LINE_BOX = {SCREEN_WIDTH / 2 - 4, LINE_ROW - 3, SCREEN_WIDTH / 2 + 4, LINE_ROW + 3};

	// The largest value of one channel inside the box.
	int MaxChannel(const Frame& frame, const Box& box, int channel)
	{
		// Channels are bytes from 0 to 255, so starting at 0 gives 0 when nothing in the box is
		// lit.
		int result = 0;
		for (int y = box.MinY; y <= box.MaxY; ++y)
			for (int x = box.MinX; x <= box.MaxX; ++x)
				result = std::max(result, static_cast<int>(frame.At(x, y)[static_cast<std::size_t>(channel)]));
		return result;
	}

	// A colour texture of the fixture's size behind a framebuffer, cleared to black.
	class ColorTarget
	{
	public:
		// Allocates RGBA8 storage with no data. BindColorTexture then attaches it to a new
		// framebuffer cleared to black. The default framebuffer is bound again afterwards, so the
		// target is drawn into only when a step is handed its name.
		ColorTarget()
		{
			glGenTextures(1, &Texture);
			glBindTexture(GL_TEXTURE_2D, Texture);
			glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SCREEN_WIDTH, SCREEN_HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE,
			             nullptr);
			glBindTexture(GL_TEXTURE_2D, 0);
			Framebuffer = OffscreenDrawing::BindColorTexture(Texture, {0.0f, 0.0f, 0.0f, 1.0f});
			glBindFramebuffer(GL_FRAMEBUFFER, 0);
		}
		// The framebuffer goes before the texture it refers to. Both need the GL context, which is
		// why OverlayStepsTest::TearDown releases the target before the base class tears down.
		~ColorTarget()
		{
			glDeleteFramebuffers(1, &Framebuffer);
			glDeleteTextures(1, &Texture);
		}
		// A copy would hold the same GL names, and both destructors would delete them.
		ColorTarget(const ColorTarget&) = delete;
		ColorTarget& operator=(const ColorTarget&) = delete;

		u32 GetFramebuffer() const { return Framebuffer; }
		// Reads the texture back into a Frame, so later draws can be checked against the same
		// target.
		Frame Read() const { return OffscreenDrawing::ReadTexture(Texture); }

	private:
		GLuint Texture = 0;
		GLuint Framebuffer = 0;
	};

	class OverlaysTest : public EngineDeviceTest<SCREEN_WIDTH, SCREEN_HEIGHT>
	{
	protected:
		void SetUp() override
		{
			EngineDeviceTest::SetUp();
			ASSERT_FALSE(HasFatalFailure());
			// The texts use the engine font the build laid out.
			const std::filesystem::path fonts =
			    EvaluateFullResourcePath(eResourceSource::ENGINE, "Fonts").GetStdString();
			std::filesystem::create_directories(fonts);
			// overwrite_existing lets the copy succeed when the folder already holds the fonts.
			// Without it, std::filesystem::copy reports an error for an existing file.
			std::filesystem::copy(VORN_ENGINE_ASSETS_PATH "Fonts", fonts,
			                      std::filesystem::copy_options::recursive |
			                          std::filesystem::copy_options::overwrite_existing);
			// Placed under the name that the atlas tests and the wide-letter test load.
			std::filesystem::copy_file(VORN_BOLD_TEST_FONT_PATH, fonts / "DejaVuSans-Bold.ttf",
			                           std::filesystem::copy_options::overwrite_existing);

			Entity* cameraEntity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
			Camera = DeferredTaskSystem::AddComponentImmediate<CameraComponent>(
			    GetWorld(), cameraEntity, Angle::FromDegrees(60.0f), 0.1f, 100.0f);
			GetWorld()->GetWorldComponent<ViewportWorldComponent>()->SetCamera(0, Camera);
			// The step tests build SceneViews from this camera without running the camera phase
			// again, so it runs here once.
			CameraSystem::CameraUpdatePhase(GetWorld());
		}

		// Takes the world as a parameter so a test can place texts in a world of its own. Every
		// text starts at (TEXT_X, TEXT_Y) at size 32.
		ScreenSpaceTextComponent* AddText(World* world, const char* text, const Color& color,
		                                  const char* font = FONT_PATH)
		{
			Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(world);
			return DeferredTaskSystem::AddComponentImmediate<ScreenSpaceTextComponent>(
			    world, entity, Vector2i(TEXT_X, TEXT_Y), font, eResourceSource::ENGINE, 32, text, color);
		}

		// A line across the screen's middle row, 5 units in front of the camera.
		void AddLine(World* world, const Color& color, float height = 0.0f) const
		{
			auto* state = world->GetWorldComponent<DebugDrawStateWorldComponent>();
			// The line spans x from -10 to 10 at distance 5, wider than the view, so it crosses
			// the whole screen.
			state->DebugLines.PushBack({Vector3f(-10.0f, height, -5.0f), Vector3f(10.0f, height, -5.0f)});
			// One colour for each end. The colour list must grow in step with the line list.
			state->DebugLinesColors.PushBack({color, color});
		}

		DebugDrawStateWorldComponent* GetDebugState() const
		{
			return GetWorld()->GetWorldComponent<DebugDrawStateWorldComponent>();
		}

		// Replaces the device's renderer with one whose frames the test sees.
		void UseFrameGrabbingRenderer()
		{
			// Installs a tiled forward renderer that copies each finished frame into LastFrame.
			RenderingDevice->SetRenderer(
			    std::make_unique<FrameGrabbingRenderer<TiledForwardRenderer>>(RenderingDevice, &LastFrame));
		}

		CameraComponent* Camera = nullptr;
		Frame LastFrame;
	};

	// The overlay steps on their own, with the device's programs, into a framebuffer of the test.
	class OverlayStepsTest : public OverlaysTest
	{
	protected:
		void SetUp() override
		{
			OverlaysTest::SetUp();
			ASSERT_FALSE(HasFatalFailure());
			// The same shader sources the device uses, so these steps draw as they would inside
			// the renderer.
			DebugShaderProgram =
			    std::make_unique<GLShaderProgram>("Shaders/debug.vert.glsl", "Shaders/debug.frag.glsl");
			TextShaderProgram =
			    std::make_unique<GLShaderProgram>("Shaders/text2D.vert.glsl", "Shaders/text2D.frag.glsl");
			Target = std::make_unique<ColorTarget>();
			DebugLineBuffers = std::make_unique<DebugRenderingBuffers>();
		}
		void TearDown() override
		{
			// Buffers and target are released here, while the context still exists, before the
			// base class tears down.
			DebugLineBuffers.reset();
			Target.reset();
			OverlaysTest::TearDown();
		}

		GLShaderProgram& DebugShader() { return *DebugShaderProgram; }
		DebugRenderingBuffers& LineBuffers() { return *DebugLineBuffers; }

		// Draws the view's debug lines into the test's target and gives how many lines the driver drew.
		GLuint DrawDebugLinesCounted(const SceneView& view)
		{
			// GL_PRIMITIVES_GENERATED counts what the draw emitted. For line primitives that count
			// is the number of lines. Asking for GL_QUERY_RESULT waits until the count is ready.
			GLuint query = 0;
			glGenQueries(1, &query);
			glBeginQuery(GL_PRIMITIVES_GENERATED, query);
			Overlays::DrawDebugLines(DebugShader(), LineBuffers(), GetTarget().GetFramebuffer(), view.WorldData,
			                         *view.CameraCmp);
			glEndQuery(GL_PRIMITIVES_GENERATED);
			GLuint lines = 0;
			glGetQueryObjectuiv(query, GL_QUERY_RESULT, &lines);
			glDeleteQueries(1, &query);
			return lines;
		}
		GLShaderProgram& TextShader() { return *TextShaderProgram; }
		const ColorTarget& GetTarget() const { return *Target; }

	private:
		std::unique_ptr<GLShaderProgram> DebugShaderProgram;
		std::unique_ptr<GLShaderProgram> TextShaderProgram;
		std::unique_ptr<ColorTarget> Target;
		std::unique_ptr<DebugRenderingBuffers> DebugLineBuffers;
	};
} // namespace

TEST_F(OverlayStepsTest, ThreeLinesDrawSixVerticesAndAreThenRemoved)
{
	// Three lines at heights -0.5, 0 and 0.5. Only the middle one falls inside LINE_BOX.
	for (float height : {-0.5f, 0.0f, 0.5f})
		AddLine(GetWorld(), Color::RED, height);
	const Viewport& viewport = GetWorld()->GetWorldComponent<ViewportWorldComponent>()->GetViewports().at(0);
	const SceneView view(GetWorld(), viewport);

	const GLuint lines = DrawDebugLinesCounted(view);

	EXPECT_EQ(lines, 3u) << "six vertices as lines";
	// DrawDebugLines consumes the world's lines and their colours, so both lists must be empty
	// afterwards.
	EXPECT_TRUE(GetDebugState()->DebugLines.IsEmpty());
	EXPECT_TRUE(GetDebugState()->DebugLinesColors.IsEmpty());
	// The lines are drawn straight into the target with no tone mapping, so pure red reaches 255
	// in the red channel and 0 in green.
	EXPECT_EQ(MaxChannel(GetTarget().Read(), LINE_BOX, 0), 255) << "the middle line crosses the centre";
	EXPECT_EQ(MaxChannel(GetTarget().Read(), LINE_BOX, 1), 0);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The caller's buffers are refilled frame after frame: the same names serve every frame, growing only for more
// lines than they have held, and each frame draws exactly its own lines.
TEST_F(OverlayStepsTest, LineBuffersAreKeptAndRefilledFrameAfterFrame)
{
	const Viewport& viewport = GetWorld()->GetWorldComponent<ViewportWorldComponent>()->GetViewports().at(0);
	const SceneView view(GetWorld(), viewport);
	const GLuint vertexArray = LineBuffers().GetVAO();
	const GLuint buffer = LineBuffers().GetVBO();
	struct FrameCase
	{
		int LineCount;
		u64 Capacity; // bytes: 56 per line, 24 of points and 32 of colours
	};
	// Traced: 3 lines need 168 bytes. 1 line keeps 168. 4 lines grow the buffer to six lines'
	// worth (336), not four. 0 lines keep 336. 6 lines then fit with no growth.
	const FrameCase frames[] = {{3, 3 * 56}, {1, 3 * 56}, {4, 6 * 56}, {0, 6 * 56}, {6, 6 * 56}};
	for (const FrameCase& frame : frames)
	{
		SCOPED_TRACE(std::to_string(frame.LineCount) + " lines");
		for (int line = 0; line < frame.LineCount; ++line)
			AddLine(GetWorld(), Color::RED, -0.5f + 0.2f * static_cast<float>(line));

		EXPECT_EQ(DrawDebugLinesCounted(view), static_cast<GLuint>(frame.LineCount));
		EXPECT_EQ(LineBuffers().GetVAO(), vertexArray);
		EXPECT_EQ(LineBuffers().GetVBO(), buffer);
		EXPECT_EQ(LineBuffers().GetCapacity(), frame.Capacity);
		// Asks GL for the buffer's own size, so the reported capacity must match what was actually
		// allocated.
		EXPECT_EQ(GLObjectQueries::BufferParameter(buffer, GL_BUFFER_SIZE), static_cast<GLint>(frame.Capacity));
		EXPECT_TRUE(GetDebugState()->DebugLines.IsEmpty());
	}
	EXPECT_EQ(MaxChannel(GetTarget().Read(), LINE_BOX, 0), 255) << "the last frame's lines are where they belong";
}

TEST_F(OverlayStepsTest, AWorldWithoutDebugStateDrawsNoLinesAndStillDrawsItsTexts)
{
	// A world with only viewports and deferred tasks, with no DebugDrawStateWorldComponent.
	// DrawDebugLines must then draw nothing and must not fail. The camera comes from the fixture's
	// world.
	World bare;
	bare.AddWorldComponent<ViewportWorldComponent>();
	bare.AddWorldComponent<DeferredTaskWorldComponent>();
	auto* viewports = bare.GetWorldComponent<ViewportWorldComponent>();
	viewports->SetCamera(0, Camera);
	AddText(&bare, "HHHH", Color::WHITE);
	const SceneView view(&bare, viewports->GetViewports().at(0));

	Overlays::DrawDebugLines(DebugShader(), LineBuffers(), GetTarget().GetFramebuffer(), view.WorldData,
	                         *view.CameraCmp);
	EXPECT_EQ(MaxChannel(GetTarget().Read(), LINE_BOX, 0), 0);
	Overlays::DrawScreenTexts(TextShader(), GetTarget().GetFramebuffer(), view.WorldData, view.Rect,
	                          RenderingDevice->GetScreenSize());
	const Frame frame = GetTarget().Read();
	EXPECT_EQ(MaxChannel(frame, TEXT_BOX, 0), 255);
	// Compares the frame's Sum with the brightness summed over TEXT_BOX alone. They are equal only
	// when no lit pixel lies outside the box.
	EXPECT_EQ(frame.Sum(),
	          [&]
	          {
		          long sum = 0;
		          for (int y = TEXT_BOX.MinY; y <= TEXT_BOX.MaxY; ++y)
			          for (int x = TEXT_BOX.MinX; x <= TEXT_BOX.MaxX; ++x)
				          sum += Brightness(frame.At(x, y));
		          return sum;
	          }())
	    << "every text pixel lies where the text was placed";
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlayStepsTest, TextsWithoutLettersOrWithoutAUsableFontDrawNothing)
{
	// Collects logged output so the font error can be checked afterwards.
	VornTests::ConsoleCapture console;
	ScreenSpaceTextComponent* blanked = AddText(GetWorld(), "shown first", Color::WHITE);
	AddText(GetWorld(), "   ", Color::WHITE);
	AddText(GetWorld(), "lost", Color::WHITE, "Fonts/NoSuchFont.ttf");
	const SceneView view(GetWorld(), GetWorld()->GetWorldComponent<ViewportWorldComponent>()->GetViewports().at(0));

	// Three texts: one with letters, one of spaces and one with a missing font. Only the first can
	// put ink in the target.
	Overlays::DrawScreenTexts(TextShader(), GetTarget().GetFramebuffer(), view.WorldData, view.Rect,
	                          RenderingDevice->GetScreenSize());
	EXPECT_GT(GetTarget().Read().Sum(), 0);

	blanked->SetText("");
	// Clears the target, so any pixel lit after this comes from the second draw alone.
	glBindFramebuffer(GL_FRAMEBUFFER, GetTarget().GetFramebuffer());
	glClear(GL_COLOR_BUFFER_BIT);
	Overlays::DrawScreenTexts(TextShader(), GetTarget().GetFramebuffer(), view.WorldData, view.Rect,
	                          RenderingDevice->GetScreenSize());
	EXPECT_EQ(GetTarget().Read().Sum(), 0) << "an emptied text no longer shows its old letters";
	EXPECT_TRUE(console.Contains("[ERROR] Font: ")) << console.GetText();
	EXPECT_TRUE(console.Contains("NoSuchFont.ttf cannot be used at size 32")) << console.GetText();
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OverlaysTest, LinesAndTextsShowOverTheToneMappedImageAndAreGammaCorrected)
{
	UseFrameGrabbingRenderer();
	// A text that needs no scene: its grey must reach the frame untouched by tone mapping.
	AddText(GetWorld(), "HHHH", HALF_GREY);
	auto* settings =
	    DeferredTaskSystem::AddComponentImmediate<PostprocessSettingsComponent>(GetWorld(), Camera->GetOwner());

	std::vector<Frame> frames;
	for (float exposure : {1.0f, 4.0f})
	{
		SCOPED_TRACE(exposure);
		// Exposure 1 and then 4. If overlays went through tone mapping, the two frames would
		// differ.
		settings->Exposure = exposure;
		// The line is added again each pass because drawing removes it.
		AddLine(GetWorld(), HALF_RED);
		CameraSystem::CameraUpdatePhase(GetWorld());
		RenderingDevice->RenderWorld(GetWorld());
		EXPECT_TRUE(GetDebugState()->DebugLines.IsEmpty()) << "lines last one frame";

		EXPECT_NEAR(MaxChannel(LastFrame, LINE_BOX, 0), GAMMA_CORRECTED_HALF, 2);
		EXPECT_EQ(MaxChannel(LastFrame, LINE_BOX, 1), 0);
		for (int channel = 0; channel < 3; ++channel)
			EXPECT_NEAR(MaxChannel(LastFrame, TEXT_BOX, channel), GAMMA_CORRECTED_HALF, 2);
		frames.push_back(LastFrame);
	}
	// Compares every byte of the two frames, overlays and the empty scene together.
	EXPECT_EQ(frames[0].Bytes, frames[1].Bytes) << "exposure does not touch the overlays";
}

TEST_F(OverlaysTest, OnlyTheFirstViewportDrawsTheFramesLines)
{
	auto* viewports = GetWorld()->GetWorldComponent<ViewportWorldComponent>();
	// A second viewport over the whole screen, showing the same camera. The callback receives one
	// frame per viewport.
	const u64 second = viewports->AddViewport(AARect(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f)));
	viewports->SetCamera(second, Camera);

	std::vector<Frame> frames;
	RenderingDevice->SetRenderer(std::make_unique<FrameGrabbingRenderer<TiledForwardRenderer>>(
	    RenderingDevice, &LastFrame, [&frames](const Frame& frame) { frames.push_back(frame); }));
	AddText(GetWorld(), "HHHH", Color::WHITE);
	AddLine(GetWorld(), Color::RED);
	CameraSystem::CameraUpdatePhase(GetWorld());
	RenderingDevice->RenderWorld(GetWorld());

	ASSERT_EQ(frames.size(), 2u);
	// The first viewport consumes the frame's lines, so the second finds none to draw.
	EXPECT_EQ(MaxChannel(frames[0], LINE_BOX, 0), 255);
	EXPECT_EQ(MaxChannel(frames[1], LINE_BOX, 0), 0);
	// The texts are white, so a green channel of 255 shows text in each frame and cannot come from
	// the red line.
	EXPECT_EQ(MaxChannel(frames[0], TEXT_BOX, 1), 255) << "texts show in every viewport";
	EXPECT_EQ(MaxChannel(frames[1], TEXT_BOX, 1), 255);
}

TEST_F(OverlaysTest, AtlasHoldsEachGlyphBitmapAtItsPlace)
{
	struct Case
	{
		const char* Path;
		std::size_t Height;
		bool IsWide;
	};
	// The bold face at the largest text size needs an atlas wider than 512 texels.
	const Case cases[] = {{FONT_PATH, 24, false}, {"Fonts/DejaVuSans-Bold.ttf", 512, true}};
	for (const Case& testCase : cases)
	{
		SCOPED_TRACE(testing::Message() << testCase.Path << " at " << testCase.Height);
		FontResource* font = ResourceManager<FontResource>::Load(testCase.Path, eResourceSource::ENGINE);
		const FontResource::FontFace& face = font->GetFace(testCase.Height);
		ASSERT_NE(face.TextureProxy, nullptr);
		EXPECT_EQ(face.AtlasWidth > FontResource::ATLAS_WIDTH, testCase.IsWide) << face.AtlasWidth;
		const std::size_t atlasWidth = face.AtlasWidth;
		glBindTexture(GL_TEXTURE_2D, face.TextureProxy->GetResourceID());
		GLint textureWidth = 0;
		GLint textureHeight = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
		EXPECT_EQ(static_cast<std::size_t>(textureWidth), atlasWidth);
		EXPECT_EQ(static_cast<std::size_t>(textureHeight), face.AtlasHeight);
		std::vector<u8> atlas(atlasWidth * face.AtlasHeight);
		// Rows of one-byte red texels are not always a multiple of 4 long. The default pack
		// alignment of 4 would pad them and misplace rows in the tightly sized vector.
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
		glBindTexture(GL_TEXTURE_2D, 0);

		// The bitmaps rasterised again, by FreeType directly.
		FT_Library library = nullptr;
		ASSERT_EQ(FT_Init_FreeType(&library), 0);
		FT_Face ftFace = nullptr;
		const std::string path = EvaluateFullResourcePath(eResourceSource::ENGINE, testCase.Path).GetStdString();
		ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &ftFace), 0);
		ASSERT_EQ(FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(testCase.Height)), 0);

		int checkedGlyphs = 0;
		for (const auto& [character, glyph] : face.Characters)
		{
			// Glyphs with no width, such as a space, have no bitmap to compare.
			if (glyph.Size.x == 0.0f)
				continue;
			ASSERT_EQ(FT_Load_Char(ftFace, static_cast<unsigned char>(character), FT_LOAD_RENDER), 0);
			const FT_Bitmap& bitmap = ftFace->glyph->bitmap;
			ASSERT_EQ(bitmap.width, static_cast<unsigned int>(glyph.Size.x));
			ASSERT_EQ(bitmap.rows, static_cast<unsigned int>(glyph.Size.y));
			// TextureMinCoord is normalised. Multiplying by the atlas size gives the texel, and
			// lround stops values like 9.9999 truncating to 9.
			const std::size_t left =
			    static_cast<std::size_t>(std::lround(glyph.TextureMinCoord.x * static_cast<float>(atlasWidth)));
			const std::size_t top =
			    static_cast<std::size_t>(std::lround(glyph.TextureMinCoord.y * static_cast<float>(face.AtlasHeight)));
			int mismatches = 0;
			long inked = 0;
			for (unsigned int row = 0; row < bitmap.rows; ++row)
				for (unsigned int column = 0; column < bitmap.width; ++column)
				{
					const u8 texel = atlas[(top + row) * atlasWidth + left + column];
					// FreeType rows are pitch bytes apart, which can exceed the width, so pitch is
					// used as the stride.
					mismatches += texel != bitmap.buffer[row * static_cast<unsigned int>(bitmap.pitch) + column];
					inked += texel;
				}
			EXPECT_EQ(mismatches, 0) << "glyph " << static_cast<int>(character);
			// A glyph with no ink would match a blank atlas, so some ink is required.
			EXPECT_GT(inked, 0) << "glyph " << static_cast<int>(character);
			++checkedGlyphs;
		}
		// Stops an atlas with only a few characters from passing with almost nothing checked.
		EXPECT_GT(checkedGlyphs, 90);
		FT_Done_Face(ftFace);
		FT_Done_FreeType(library);
		ResourceManager<FontResource>::Release(font);
	}
}

TEST_F(OverlaysTest, ATextPlacedByItsMeasureIsCentredOnScreen)
{
	UseFrameGrabbingRenderer();
	// Capitals whose side bearings match, so their ink is as wide as their advances less the same margin each side.
	ScreenSpaceTextComponent* text = AddText(GetWorld(), "HIH", Color::WHITE);
	const TextSize size = text->GetText().GetSize();
	ASSERT_GT(size.Width, 0.0f);
	// Worked: for a measured width of 60, left = lround(128 - 30) = 98. The baseline is moved down
	// by half the ascender plus descender from the middle row, 72.
	const int left = static_cast<int>(std::lround(SCREEN_WIDTH / 2.0f - size.Width / 2.0f));
	const int baseline = static_cast<int>(std::lround(SCREEN_HEIGHT / 2.0f - (size.Ascender + size.Descender) / 2.0f));
	text->SetScreenPosition(Vector2i(left, baseline));
	CameraSystem::CameraUpdatePhase(GetWorld());
	RenderingDevice->RenderWorld(GetWorld());

	// The lit columns and rows of the read-back picture (rows counted from the bottom, as the text is placed).
	int minX = SCREEN_WIDTH, maxX = -1, minY = SCREEN_HEIGHT, maxY = -1;
	for (int y = 0; y < SCREEN_HEIGHT; ++y)
		for (int x = 0; x < SCREEN_WIDTH; ++x)
			if (Brightness(LastFrame.At(x, y)) > 3 * 128)
			{
				minX = std::min(minX, x);
				maxX = std::max(maxX, x);
				minY = std::min(minY, y);
				maxY = std::max(maxY, y);
			}
	ASSERT_GE(maxX, 0) << "the text was drawn";
	// (min + max + 1) / 2 is the centre of an inclusive span. For columns 98 to 157 it gives 128.
	EXPECT_NEAR((minX + maxX + 1) / 2.0f, SCREEN_WIDTH / 2.0f, 1.5f);
	// The ink is narrower than the advance by the side bearings, so up to 12 pixels less is
	// allowed.
	EXPECT_GT(maxX - minX + 1, static_cast<int>(size.Width) - 12) << "the ink spans nearly the measured width";
	EXPECT_LE(maxX - minX + 1, static_cast<int>(std::ceil(size.Width)));
	// Capitals stand on the baseline and stay under the ascender.
	EXPECT_NEAR(minY, baseline, 1);
	EXPECT_LE(maxY, baseline + static_cast<int>(std::ceil(size.Ascender)));
}

TEST_F(OverlaysTest, ALetterFromAnAtlasWiderThan512IsDrawnFromItsOwnTexels)
{
	UseFrameGrabbingRenderer();
	// DejaVu Sans Bold's "I" at 512 pixels is a plain bar, taller than the screen: with its baseline 100 pixels below
	// the screen its stem covers every row, centred by the text's measure.
	Entity* entity = DeferredTaskSystem::SpawnEntityImmediate(GetWorld());
	auto* text = DeferredTaskSystem::AddComponentImmediate<ScreenSpaceTextComponent>(
	    GetWorld(), entity, Vector2i(0, -100), "Fonts/DejaVuSans-Bold.ttf", eResourceSource::ENGINE, 512, "I",
	    Color::WHITE);
	const TextSize size = text->GetText().GetSize();
	// The text is measured first, then moved so that the bar is centred horizontally, keeping its
	// baseline 100 rows below the screen.
	text->SetScreenPosition(Vector2i(static_cast<int>(std::lround(SCREEN_WIDTH / 2.0f - size.Width / 2.0f)), -100));
	FontResource* font = ResourceManager<FontResource>::Load("Fonts/DejaVuSans-Bold.ttf", eResourceSource::ENGINE);
	const FontResource::FontFace& face = font->GetFace(512);
	ASSERT_GT(face.AtlasWidth, FontResource::ATLAS_WIDTH);
	const FontGlyph& bar = face.Characters.at('I');
	// The bar's bottom sits at -100 + Bearing.y - Size.y. This is below row 0 exactly when Size.y
	// - Bearing.y + 100 > 0.
	ASSERT_GT(bar.Size.y - bar.Bearing.y + 100.0f, 0.0f);
	// The bar's top sits at Bearing.y - 100, so it must exceed 144 for the bar to cover the top
	// row.
	ASSERT_GT(bar.Bearing.y - 100.0f, static_cast<float>(SCREEN_HEIGHT)) << "the bar reaches above the screen";
	CameraSystem::CameraUpdatePhase(GetWorld());
	RenderingDevice->RenderWorld(GetWorld());

	// Each row is lit exactly across the bar's width, in the middle of the screen.
	for (int y = 0; y < SCREEN_HEIGHT; ++y)
	{
		int minX = SCREEN_WIDTH, maxX = -1;
		for (int x = 0; x < SCREEN_WIDTH; ++x)
			if (Brightness(LastFrame.At(x, y)) > 3 * 128)
			{
				minX = std::min(minX, x);
				maxX = std::max(maxX, x);
			}
		ASSERT_GE(maxX, 0) << "row " << y << " is lit";
		// If texels came from the wrong part of the wide atlas, rows would show the wrong width or
		// none at all.
		EXPECT_NEAR(maxX - minX + 1, bar.Size.x, 2.0f) << "row " << y;
		EXPECT_NEAR((minX + maxX + 1) / 2.0f, SCREEN_WIDTH / 2.0f, 1.5f) << "row " << y;
		// One failing row is enough: stopping here avoids up to 144 repeated messages.
		if (HasFailure())
			break;
	}
	// Balances the Load above so the font's reference is given back.
	ResourceManager<FontResource>::Release(font);
}
