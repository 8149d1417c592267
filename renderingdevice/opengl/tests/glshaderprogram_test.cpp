/*
 * Tests GLShaderProgram against a live OpenGL context from a hidden 16 by 16 window: each test
 * writes GLSL sources into temporary engine assets, builds a program from them, and checks through
 * direct GL queries what the program registered, set and bound. The fixture captures the global
 * console into Log at set-up and hands output back to standard output at tear-down, so tests
 * assert on exact DEBUG and ERROR lines. Uniform and output entries come from scanning the source
 * text, so cases probe odd spacing, comments, structs, arrays and includes. A program that cannot
 * be built must throw RenderingDeviceSetupFailedException, while bad sampler arguments and failed
 * validation end the process and are checked as death tests.
 */
#include "glshaderprogram.hpp"

#include "glrenderingdevice.hpp"
#include "support/hiddenwindowdevicetest.hpp"
#include "support/tempengineassets.hpp"

#include "io/fileoutputstream.hpp"
#include "io/outputstream.hpp"
#include "math/color.hpp"
#include "math/matrix.hpp"
#include "math/vector.hpp"
#include "rendering/irenderingdevice.hpp"
#include "utils/console.hpp"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Vorn;

namespace
{
	// Both paths are relative to the engine assets folder; BuildProgram rewrites these same two
	// files on every call, so a later build in one test replaces the sources of an earlier one.
	const char* const QUAD_VERTEX_PATH = "Shaders/quad.vert.glsl";
	const char* const FRAGMENT_PATH = "Shaders/test.frag.glsl";

	// A full-screen triangle from the vertex index alone, so no vertex buffers are needed.
	const char* const QUAD_VERTEX_SOURCE = R"(#version 430 core
out vec2 vUV;
void main()
{
	vec2 position = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
	vUV = position * 0.5 + 0.5;
	gl_Position = vec4(position, 0.0, 1.0);
}
)";

	// Reads every uniform, so none of them is dropped by the driver, except uNeverRead.
	const char* const ALL_UNIFORMS_FRAGMENT_SOURCE = R"(#version 430 core
struct MaterialData
{
	vec4 Albedo;
	float Roughness;
};
struct LightData
{
	vec4 Color;
	float Intensity;
};

uniform   vec4	uColor ;
uniform float
	uTime	;
uniform int uMode;
uniform uint uCount;
uniform vec2 uScale;
uniform mat4 uClipFromWorld;
uniform MaterialData uMaterial;
uniform LightData uDirectionalLight[8];
uniform sampler2D uImage;
uniform samplerCube uSky;
uniform vec4 uNeverRead;
// uniform float uCommentedOut;

in vec2 vUV;
out vec4 color;
out  vec4   normal ;

void main()
{
	vec4 sum = uColor * uTime + vec4(float(uMode), float(uCount), uScale) + uClipFromWorld * vec4(vUV, 0.0, 1.0);
	sum += uMaterial.Albedo * uMaterial.Roughness + uDirectionalLight[2].Color * uDirectionalLight[2].Intensity;
	sum += texture(uImage, vUV) + texture(uSky, vec3(vUV, 1.0));
	color = sum;
	normal = -sum;
}
)";

	// Console sink for the log lines a test looks for.
	class CaptureStream : public OutputStream
	{
	public:
		// Keeps only the pointer, so the fixture's Log must still exist whenever the console
		// writes to this stream.
		explicit CaptureStream(std::string* text) : Text(text) {}
		// Appends exactly length bytes with nothing added; the newlines that Logged searches for
		// come from the console's own lines.
		void Append(const char* text, std::size_t length) override { Text->append(text, length); }

	private:
		std::string* Text;
	};

	// Death tests only see standard error; the log has to go there for them to see it.
	class StdErrStream : public OutputStream
	{
	public:
		// In a death test the child process dies, so text appended to Log there is lost; raw bytes
		// on stderr are what EXPECT_DEATH's regex is matched against.
		void Append(const char* text, std::size_t length) override { std::fwrite(text, 1, length, stderr); }
		// Forces out anything stdio still buffers before the child process is ended by a fatal
		// check.
		void Flush() override { std::fflush(stderr); }
	};

	// Called inside the death-test statement so only the child is rerouted; the parent keeps
	// capturing into Log.
	void RouteLogToStdErr() { gConsole.RegisterStream(std::make_unique<StdErrStream>()); }

	// Every test gets a fresh 16 by 16 hidden window from the base fixture, which is what lets the
	// raw gl calls below run without further set-up.
	class GLShaderProgramTest : public HiddenWindowDeviceTest<16, 16>
	{
	protected:
		void SetUp() override
		{
			// Base set-up runs first so the context exists before any program is built or any GL
			// state is queried.
			HiddenWindowDeviceTest::SetUp();
			// Fresh temporary assets per test keep one test's shader files, or a deleted folder,
			// from reaching the next test.
			Assets = std::make_unique<TempEngineAssets>();
			// From here on console lines land in Log, which tests search with Logged or find.
			gConsole.RegisterStream(std::make_unique<CaptureStream>(&Log));
		}

		void TearDown() override
		{
			// Hands console output back to standard output before the fixture and its Log are
			// destroyed.
			gConsole.RegisterStream(std::make_unique<StdOutStream>());
			// Teardown runs in reverse order of SetUp: capture, then assets, then the window and
			// context.
			Assets.reset();
			HiddenWindowDeviceTest::TearDown();
		}

		// Always rewrites both files and constructs from the two paths, so the program sees
		// exactly these sources. The default vertex source draws one triangle with vertices 0, 1,
		// 2 at (-1,-1), (3,-1) and (-1,3), which covers the whole clip square; vUV is
		// position*0.5+0.5, e.g. vertex 1 gives (2,0), so vUV runs 0 to 1 across the visible area.
		std::unique_ptr<GLShaderProgram> BuildProgram(const char* fragmentSource,
		                                              const char* vertexSource = QUAD_VERTEX_SOURCE)
		{
			Assets->WriteEngineAsset(QUAD_VERTEX_PATH, vertexSource);
			Assets->WriteEngineAsset(FRAGMENT_PATH, fragmentSource);
			return std::make_unique<GLShaderProgram>(QUAD_VERTEX_PATH, FRAGMENT_PATH);
		}

		// The appended newline means the whole line up to its end must match; e.g. looking for
		// "Uniform uTime of type float found." fails if the logged line continued past the full
		// stop.
		bool Logged(const std::string& line) const { return Log.find(line + "\n") != std::string::npos; }

		// Returns a copy of the registered entry, or nullopt when the scan skipped the name or it
		// was never registered at all.
		static std::optional<GLShaderProgram::UniformInfo> FindUniform(const GLShaderProgram& program, const char* name)
		{
			const auto found = program.GetUniformsInfo().find(name);
			if (found == program.GetUniformsInfo().end())
				return std::nullopt;
			return found->second;
		}

		// Reads through GL's own location lookup, not the program's registry, so a test sees what
		// actually reached GL; N must cover the uniform's component count, since glGetUniformfv
		// writes that many floats.
		template <std::size_t N>
		static std::array<float, N> ReadFloats(const GLShaderProgram& program, const char* name)
		{
			std::array<float, N> values{};
			glGetUniformfv(program.GetProgramHandle(), glGetUniformLocation(program.GetProgramHandle(), name),
			               values.data());
			return values;
		}

		// Also used for samplers, which read back as their texture unit number.
		static GLint ReadInt(const GLShaderProgram& program, const char* name)
		{
			GLint value = -1;
			glGetUniformiv(program.GetProgramHandle(), glGetUniformLocation(program.GetProgramHandle(), name), &value);
			return value;
		}

		// Queries context state such as the current program, the active texture unit or the
		// texture bound on it.
		static GLint GetInteger(GLenum parameter)
		{
			GLint value = 0;
			glGetIntegerv(parameter, &value);
			return value;
		}

		// Log keeps growing for the whole test; tests that check one action clear it first or
		// compare only the part logged after a saved size.
		std::unique_ptr<TempEngineAssets> Assets;
		std::string Log;
	};

	TEST_F(GLShaderProgramTest, ConstructionLinksTheProgramAndLogsThePaths)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);

		ASSERT_NE(program->GetProgramHandle(), 0u);
		GLint isLinked = GL_FALSE;
		glGetProgramiv(program->GetProgramHandle(), GL_LINK_STATUS, &isLinked);
		EXPECT_EQ(isLinked, GL_TRUE);
		// The DEBUG line lists the stage paths in the order they were given, separated by single
		// spaces.
		EXPECT_TRUE(Logged("[DEBUG] Creating shader program Shaders/quad.vert.glsl Shaders/test.frag.glsl"));

		program->BindProgram();
		// BindProgram must make this exact handle the current program.
		EXPECT_EQ(GetInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program->GetProgramHandle()));
	}

	TEST_F(GLShaderProgramTest, ShadersAreMarkedForDeletionOnceAttached)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);

		GLsizei count = 0;
		std::array<GLuint, 4> shaders{};
		glGetAttachedShaders(program->GetProgramHandle(), static_cast<GLsizei>(shaders.size()), &count, shaders.data());
		// Exactly two shaders are attached; a true GL_DELETE_STATUS means the shader objects were
		// already deleted after attaching, so GL frees them along with the program.
		ASSERT_EQ(count, 2);
		for (GLsizei i = 0; i < count; ++i)
		{
			GLint isDeleted = GL_FALSE;
			glGetShaderiv(shaders[i], GL_DELETE_STATUS, &isDeleted);
			EXPECT_EQ(isDeleted, GL_TRUE);
		}
	}

	TEST_F(GLShaderProgramTest, ScanRegistersUniformsDeclaredWithAnyBlanks)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		const GLuint handle = program->GetProgramHandle();

		struct Expected
		{
			const char* Name;
			const char* TypeName;
		};
		// The scan must accept the tabs, doubled spaces, line break between type and name and
		// blank before the semicolon used in ALL_UNIFORMS_FRAGMENT_SOURCE; each listed name is
		// registered with its scanned type and with the location GL reports.
		const Expected scanned[] = {
		    {"uColor", "vec4"}, {"uTime", "float"},         {"uMode", "int"},        {"uCount", "uint"},
		    {"uScale", "vec2"}, {"uClipFromWorld", "mat4"}, {"uImage", "sampler2D"}, {"uSky", "samplerCube"},
		};
		for (const Expected& uniform : scanned)
		{
			SCOPED_TRACE(uniform.Name);
			const auto info = FindUniform(*program, uniform.Name);
			ASSERT_TRUE(info.has_value());
			EXPECT_EQ(info->TypeName, uniform.TypeName);
			EXPECT_EQ(info->Location, glGetUniformLocation(handle, uniform.Name));
			EXPECT_TRUE(
			    Logged(std::string("[DEBUG] Uniform ") + uniform.Name + " of type " + uniform.TypeName + " found."));
		}
		// Exactly these eight are registered; the struct, the array, the unread and the
		// commented-out uniforms add nothing, as the next test shows.
		EXPECT_EQ(program->GetUniformsInfo().size(), std::size(scanned));
	}

	TEST_F(GLShaderProgramTest, UniformsWithoutLocationAreLoggedAndSkipped)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);

		// A struct has locations only for its members; an unread uniform is dropped; a commented-out one is
		// still seen by the scan. All three are normal in a shader, so the line is no error.
		for (const char* name : {"uMaterial", "uNeverRead", "uCommentedOut"})
		{
			SCOPED_TRACE(name);
			EXPECT_FALSE(FindUniform(*program, name).has_value());
			EXPECT_TRUE(
			    Logged(std::string("[DEBUG] Invalid uniform location for ") + name + ". Probably optimized out."));
		}
		// Uniforms found by the scan but lacking a location are reported only at DEBUG level.
		EXPECT_EQ(Log.find("[ERROR]"), std::string::npos) << Log;

		// Registering a declared but dropped uniform again by hand says nothing more; a pass that registers a name
		// the source does not declare means to set it: without a location, that is an error.
		program->RegisterUniform("float", "uNeverRead");
		EXPECT_EQ(Log.find("[ERROR]"), std::string::npos) << Log;
		program->RegisterUniform("float", "uMaterial.Missing");
		EXPECT_TRUE(Logged("[ERROR] Invalid uniform location for uMaterial.Missing. Probably optimized out."));
		// The scan logs the struct uniform under its struct type name and the commented-out line
		// under float before their location lookups fail and they are skipped; the
		// uDirectionalLight array leaves no log line at all.
		EXPECT_TRUE(Logged("[DEBUG] Uniform uMaterial of type MaterialData found."));
		EXPECT_TRUE(Logged("[DEBUG] Uniform uCommentedOut of type float found."));
		// An array declaration is not matched at all.
		EXPECT_EQ(Log.find("uDirectionalLight"), std::string::npos);
	}

	TEST_F(GLShaderProgramTest, HandRegisteredMembersAndElementsReceiveValues)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		// The scan registers neither struct members nor array elements, so their full GL names are
		// registered by hand; afterwards the setters accept them like scanned uniforms.
		program->RegisterUniform("vec4", "uMaterial.Albedo");
		program->RegisterUniform("float", "uMaterial.Roughness");
		program->RegisterUniform("vec4", "uDirectionalLight[2].Color");
		program->RegisterUniform("float", "uDirectionalLight[2].Intensity");

		// Every test binds the program before calling a setter or sampler binding.
		program->BindProgram();
		program->SetUniform("uMaterial.Albedo", Color(0.25f, 0.5f, 0.75f, 1.0f));
		program->SetUniform("uMaterial.Roughness", 0.125f);
		program->SetUniform("uDirectionalLight[2].Color", Vector(4.0f, 3.0f, 2.0f, 1.0f));
		program->SetUniform("uDirectionalLight[2].Intensity", 6.5f);

		EXPECT_EQ(ReadFloats<4>(*program, "uMaterial.Albedo"), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
		EXPECT_EQ(ReadFloats<1>(*program, "uMaterial.Roughness")[0], 0.125f);
		EXPECT_EQ(ReadFloats<4>(*program, "uDirectionalLight[2].Color"),
		          (std::array<float, 4>{4.0f, 3.0f, 2.0f, 1.0f}));
		EXPECT_EQ(ReadFloats<1>(*program, "uDirectionalLight[2].Intensity")[0], 6.5f);
		// No GL error shows each hand-registered name resolved to a valid location and a matching
		// type.
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}

	TEST_F(GLShaderProgramTest, ScannedTypeIsNotReplacedByLaterRegistration)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		// The second registration under another type name leaves the scanned sampler2D entry in
		// place, and BindSampler then sets unit 5 on uImage.
		program->RegisterUniform("sampler", "uImage");
		ASSERT_EQ(FindUniform(*program, "uImage")->TypeName, "sampler2D");

		GLuint texture = 0;
		glGenTextures(1, &texture);
		program->BindProgram();
		program->BindSampler("uImage", 5, static_cast<int>(texture));

		EXPECT_EQ(ReadInt(*program, "uImage"), 5);
		glDeleteTextures(1, &texture);
	}

	TEST_F(GLShaderProgramTest, SettersReachTheProgram)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		const GLuint handle = program->GetProgramHandle();
		program->BindProgram();

		program->SetUniform("uMode", -7);
		// 4000000000 exceeds the largest int, 2147483647, so reading it back intact through
		// glGetUniformuiv shows the unsigned setter kept all its bits.
		program->SetUniform("uCount", 4000000000u);
		program->SetUniform("uTime", 0.25f);
		// Two floats set a vec2.
		program->SetUniform("uScale", 2.0f, -3.0f);
		// Vector and Color are both accepted for a vec4 and arrive as four components in order.
		program->SetUniform("uColor", Vector(1.0f, 2.0f, 3.0f, 4.0f));

		EXPECT_EQ(ReadInt(*program, "uMode"), -7);
		GLuint count = 0;
		glGetUniformuiv(handle, glGetUniformLocation(handle, "uCount"), &count);
		EXPECT_EQ(count, 4000000000u);
		EXPECT_EQ(ReadFloats<1>(*program, "uTime")[0], 0.25f);
		EXPECT_EQ(ReadFloats<2>(*program, "uScale"), (std::array<float, 2>{2.0f, -3.0f}));
		EXPECT_EQ(ReadFloats<4>(*program, "uColor"), (std::array<float, 4>{1.0f, 2.0f, 3.0f, 4.0f}));

		program->SetUniform("uColor", Color(0.5f, 0.25f, 0.125f, 0.75f));
		EXPECT_EQ(ReadFloats<4>(*program, "uColor"), (std::array<float, 4>{0.5f, 0.25f, 0.125f, 0.75f}));
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}

	TEST_F(GLShaderProgramTest, MatrixArrivesColumnMajor)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		float rowMajor[16];
		// Distinct values 1 to 16 make any transposition show up as a mismatch.
		for (int i = 0; i < 16; ++i)
			rowMajor[i] = static_cast<float>(i + 1);
		const Matrix matrix(rowMajor);

		program->BindProgram();
		program->SetUniform("uClipFromWorld", matrix);

		// GL returns a mat4 column by column, so element (row, column) sits at column*4+row; e.g.
		// m[0][1] must be at index 4.
		const std::array<float, 16> columnMajor = ReadFloats<16>(*program, "uClipFromWorld");
		for (int row = 0; row < 4; ++row)
		{
			for (int column = 0; column < 4; ++column)
				EXPECT_EQ(columnMajor[column * 4 + row], matrix.m[row][column]) << row << ", " << column;
		}
	}

	TEST_F(GLShaderProgramTest, UnregisteredNamesAreIgnored)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		program->BindProgram();
		program->SetUniform("uColor", Vector(1.0f, 1.0f, 1.0f, 1.0f));
		// Only lines logged after the reference uColor set are compared below.
		const std::size_t logBefore = Log.size();

		// uNeverRead was dropped by the driver, so even a setter of the wrong type is no error; uMissing is not
		// declared at all, which is said once however often it is set.
		for (const char* name : {"uMissing", "uNeverRead", "uMaterial"})
		{
			// Each of the seven setters is tried on each name; uMaterial was scanned but has no
			// location, so like uNeverRead it stays silent.
			program->SetUniform(name, 3);
			program->SetUniform(name, 3u);
			program->SetUniform(name, 3.0f);
			program->SetUniform(name, 3.0f, 3.0f);
			program->SetUniform(name, Vector(3.0f, 3.0f, 3.0f, 3.0f));
			program->SetUniform(name, Color(3.0f, 3.0f, 3.0f, 3.0f));
			program->SetUniform(name, Matrix());
		}

		// uColor unchanged shows none of the ignored sets reached another uniform.
		EXPECT_EQ(ReadFloats<4>(*program, "uColor"), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		EXPECT_FALSE(FindUniform(*program, "uMissing").has_value());
		const std::string setLog = Log.substr(logBefore);
		// The seven sets of uMissing produce one single line naming both stage files, and the
		// other fourteen sets produce nothing.
		EXPECT_EQ(setLog, std::string("[ERROR] ") + QUAD_VERTEX_PATH + " " + FRAGMENT_PATH +
		                      ": the renderer sets the uniform uMissing, which the program does not declare; the value "
		                      "is ignored\n");
	}

	TEST_F(GLShaderProgramTest, SamplerBindingLeavesItsUnitActive)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		GLuint textures[2] = {};
		glGenTextures(2, textures);
		program->BindProgram();

		program->BindSampler("uImage", 2, static_cast<int>(textures[0]));
		// BindSampler leaves the chosen unit active with the texture bound there, so texture calls
		// after it act on that unit.
		EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
		EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));
		EXPECT_EQ(ReadInt(*program, "uImage"), 2);

		program->BindSamplerCube("uSky", 4, static_cast<int>(textures[1]));
		EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE4);
		EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(textures[1]));
		EXPECT_EQ(ReadInt(*program, "uSky"), 4);

		// Resets the active unit to 0 so GL calls after this test start from the default unit.
		glActiveTexture(GL_TEXTURE0);
		glDeleteTextures(2, textures);
	}

	TEST_F(GLShaderProgramTest, DrawingUsesTheSetColorAndBoundTexture)
	{
		const auto program = BuildProgram(R"(#version 430 core
uniform vec4 uColor;
uniform sampler2D uImage;
out vec4 color;
void main()
{
	color = uColor * texture(uImage, vec2(0.5));
}
)");
		constexpr GLsizei SIZE = 4;
		GLuint textures[2] = {};
		glGenTextures(2, textures);
		// One orange texel; sampling anywhere in a 1 by 1 texture returns it.
		const std::array<u8, 4> texel = {255, 128, 0, 255};
		glBindTexture(GL_TEXTURE_2D, textures[0]);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
		// The default minification filter expects mipmaps, and with only level 0 the texture would
		// be incomplete for sampling.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glBindTexture(GL_TEXTURE_2D, textures[1]);
		// Uninitialised 4 by 4 render target, attached below as the framebuffer's only color
		// output.
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
		GLuint framebuffer = 0;
		glGenFramebuffers(1, &framebuffer);
		glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
		ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
		GLuint vertexArray = 0;
		// Bound so the draw has a vertex array even though the vertex shader reads no attributes,
		// only gl_VertexID.
		glGenVertexArrays(1, &vertexArray);
		glBindVertexArray(vertexArray);
		glViewport(0, 0, SIZE, SIZE);

		program->BindProgram();
		program->SetUniform("uColor", Color(1.0f, 0.5f, 1.0f, 1.0f));
		program->BindSampler("uImage", 3, static_cast<int>(textures[0]));
		glDrawArrays(GL_TRIANGLES, 0, 3);

		std::array<u8, 4> pixel = {};
		// Center pixel: red 1*255=255, green 0.5*128/255 about 0.251, which stores as 64, blue
		// 1*0=0, alpha 255; the tolerance of 1 absorbs rounding.
		glReadPixels(SIZE / 2, SIZE / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
		EXPECT_EQ(pixel[0], 255);
		EXPECT_NEAR(pixel[1], 64, 1);
		EXPECT_EQ(pixel[2], 0);
		EXPECT_EQ(pixel[3], 255);

		glBindVertexArray(0);
		glDeleteVertexArrays(1, &vertexArray);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glDeleteFramebuffers(1, &framebuffer);
		glDeleteTextures(2, textures);
	}

	TEST_F(GLShaderProgramTest, OutputsGetTheirDeclarationIndex)
	{
		struct OutputCase
		{
			const char* Name;
			const char* Declarations;
			std::vector<std::pair<std::string, GLShaderProgram::OutputInfo>> Expected;
		};
		// Index counts the output declarations before it, commented-out ones included; the map
		// orders entries by name, so color comes first even when declared second.
		const OutputCase cases[] = {
		    {"in declaration order",
		     "out vec4 color;\nout  vec4   normal ;\n",
		     {{"color", {"vec4", 0}}, {"normal", {"vec4", 1}}}},
		    {"names sort before indices",
		     "out vec4 normal;\nout vec4 color;\n",
		     {{"color", {"vec4", 1}}, {"normal", {"vec4", 0}}}},
		    // A commented-out repeat is still counted, but the first declaration keeps the name.
		    {"repeat keeps the first",
		     "out vec4 color;\n// out vec3 color;\nout vec4 normal;\n",
		     {{"color", {"vec4", 0}}, {"normal", {"vec4", 2}}}},
		};
		for (const OutputCase& outputCase : cases)
		{
			SCOPED_TRACE(outputCase.Name);
			const std::string source = std::string("#version 430 core\n") + outputCase.Declarations +
			                           "void main()\n{\n\tcolor = vec4(1.0);\n\tnormal = vec4(0.0);\n}\n";
			// A new program per case rewrites both files, so each case is scanned from its own
			// fragment source.
			const auto program = BuildProgram(source.c_str());

			const std::map<String, GLShaderProgram::OutputInfo>& outputs = program->GetOutputsInfo();
			ASSERT_EQ(outputs.size(), outputCase.Expected.size());
			auto output = outputs.begin();
			for (const auto& [name, info] : outputCase.Expected)
			{
				EXPECT_EQ(output->first, name.c_str());
				EXPECT_EQ(output->second.TypeName, info.TypeName);
				EXPECT_EQ(output->second.Index, info.Index);
				++output;
			}
		}
		// Log is not cleared between cases, so this line may come from any of the three builds.
		EXPECT_TRUE(Logged("[DEBUG] Out normal of type vec4 found."));
		// The vertex shader's out is not a fragment output.
		EXPECT_EQ(Log.find("Out vUV"), std::string::npos);
	}

	TEST_F(GLShaderProgramTest, ComputeProgramTakesItsUniformsFromTheComputeSource)
	{
		Assets->WriteEngineAsset("Shaders/count.comp.glsl", R"(#version 430 core
layout(local_size_x = 1) in;
layout(std430, binding = 0) buffer Result
{
	uint Values[];
};
uniform uint uCount;
void main()
{
	Values[0] = uCount;
}
)");
		// The single-path constructor builds a compute program, whose uniforms are scanned from
		// the compute source.
		GLShaderProgram program("Shaders/count.comp.glsl");
		EXPECT_TRUE(Logged("[DEBUG] Creating shader program Shaders/count.comp.glsl"));
		ASSERT_EQ(FindUniform(program, "uCount")->TypeName, "uint");

		GLuint buffer = 0;
		glGenBuffers(1, &buffer);
		// Starts at 0 so reading 1234 afterwards can only come from the dispatch.
		const GLuint initial = 0;
		glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
		glBufferData(GL_SHADER_STORAGE_BUFFER, sizeof(initial), &initial, GL_DYNAMIC_READ);
		glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);

		program.BindProgram();
		program.SetUniform("uCount", 1234u);
		glDispatchCompute(1, 1, 1);
		// Makes the shader's storage writes visible to the following glGetBufferSubData read.
		glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);

		GLuint result = 0;
		glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(result), &result);
		EXPECT_EQ(result, 1234u);
		glDeleteBuffers(1, &buffer);
	}

	TEST_F(GLShaderProgramTest, GeometryStageIsBuiltAndScanned)
	{
		Assets->WriteEngineAsset(QUAD_VERTEX_PATH, QUAD_VERTEX_SOURCE);
		Assets->WriteEngineAsset("Shaders/offset.geom.glsl", R"(#version 430 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
uniform float uOffset;
void main()
{
	for (int i = 0; i < 3; ++i)
	{
		gl_Position = gl_in[i].gl_Position + vec4(uOffset);
		EmitVertex();
	}
	EndPrimitive();
}
)");
		Assets->WriteEngineAsset(FRAGMENT_PATH, R"(#version 430 core
uniform vec4 uColor;
out vec4 color;
void main()
{
	color = uColor;
}
)");
		// The three-path constructor takes vertex, geometry and fragment in that order and logs
		// them in that order too.
		GLShaderProgram program(QUAD_VERTEX_PATH, "Shaders/offset.geom.glsl", FRAGMENT_PATH);

		EXPECT_TRUE(Logged(
		    "[DEBUG] Creating shader program Shaders/quad.vert.glsl Shaders/offset.geom.glsl Shaders/test.frag.glsl"));
		GLint attachedCount = 0;
		glGetProgramiv(program.GetProgramHandle(), GL_ATTACHED_SHADERS, &attachedCount);
		EXPECT_EQ(attachedCount, 3);
		EXPECT_EQ(FindUniform(program, "uOffset")->TypeName, "float");
		EXPECT_EQ(FindUniform(program, "uColor")->TypeName, "vec4");
		// Uniforms of every stage land in one registry, while outputs are still scanned from the
		// fragment file alone.
		EXPECT_EQ(program.GetOutputsInfo().at("color").Index, 0u);
	}

	// Shader files are data a user may edit or lose: every way a program cannot be built is logged with the file and
	// ends the device's set-up through its exception, never by stopping the process.
	TEST_F(GLShaderProgramTest, ProgramThatCannotBeBuiltNamesTheFileAndThrows)
	{
		// Absolute path as the engine resolves it; read errors name this full path, while the link
		// error names the relative paths and the folder.
		const std::string fragmentFile =
		    EvaluateFullResourcePath(eResourceSource::ENGINE, FRAGMENT_PATH).GetStdString();
		// FragmentSource is a std::string so the zero-byte case keeps its embedded NUL and the
		// text after it.
		const struct
		{
			const char* Name;
			std::string FragmentSource; // empty: the file is not written
			std::vector<std::string> Lines;
		} cases[] = {
		    {"missing file",
		     "",
		     {"[ERROR] Engine shader " + fragmentFile +
		      " cannot be read (File load failed from all sources, check config); the engine assets folder \"../Engine/"
		      "Res/\" (EngineAssetsPath in AssetsPathConfig.json) is missing this file"}},
		    {"syntax error",
		     "#version 430 core\nout vec4 color;\nvoid main()\n{\n\tcolor = vec4(1.0)\n}\n",
		     {"[ERROR] Shader compilation: ",
		      "[ERROR] Engine shader " + fragmentFile + " does not compile; the driver's log is above"}},
		    {"empty file", " ", {"[ERROR] Shader compilation: ", "[ERROR] Engine shader " + fragmentFile}},
		    {"zero byte",
		     std::string("#version 430 core\nout vec4 color;\nvoid ma") + '\0' + "in() {}\n",
		     {"[ERROR] Shader compilation: ", "[ERROR] Engine shader " + fragmentFile}},
		    // Declared but never defined: each stage compiles, the program cannot link.
		    {"link error",
		     "#version 430 core\nout vec4 color;\nvec4 Shade();\nvoid main()\n{\n\tcolor = Shade();\n}\n",
		     {"[ERROR] Program linking: ", std::string("[ERROR] Engine shaders ") + QUAD_VERTEX_PATH + " " +
		                                       FRAGMENT_PATH + " (under \"../Engine/Res/\") do not link"}},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.Name);
			Log.clear();
			// Removes the file left by the previous case so the missing-file case really has none.
			std::filesystem::remove(fragmentFile);
			Assets->WriteEngineAsset(QUAD_VERTEX_PATH, QUAD_VERTEX_SOURCE);
			if (!c.FragmentSource.empty())
				Assets->WriteEngineAsset(FRAGMENT_PATH, c.FragmentSource);

			// Each failure must surface as RenderingDeviceSetupFailedException, not a crash or a
			// fatal check.
			EXPECT_THROW(GLShaderProgram(QUAD_VERTEX_PATH, FRAGMENT_PATH), RenderingDeviceSetupFailedException);
			std::size_t at = 0;
			for (const std::string& line : c.Lines)
			{
				// Searching on from the previous match means the expected lines must appear in
				// this order; e.g. the driver's compile log comes before the line that points to
				// it.
				at = Log.find(line, at);
				EXPECT_NE(at, std::string::npos) << line << "\nin:\n" << Log;
			}
		}
	}

	TEST_F(GLShaderProgramTest, IncludedFilesAreCompiledAndScannedInPlace)
	{
		Assets->WriteEngineAsset("Shaders/shared/tint.glsl",
		                         "uniform vec4 uTint;\n#include \"Shaders/scale.glsl\"\n"
		                         "vec4 Tinted(vec4 color) { return color * uTint * uScale; }\n");
		// Leading blanks, blanks after the hash and trailing blanks around the directive are all
		// accepted.
		Assets->WriteEngineAsset("Shaders/scale.glsl",
		                         "  #  include   \"Shaders/factor.glsl\"  \nuniform float uScale;\n");
		Assets->WriteEngineAsset("Shaders/factor.glsl", "// nothing but a comment\n");
		const auto program = BuildProgram(R"(#version 430 core
#include "Shaders/shared/tint.glsl"
out vec4 color;
void main() { color = Tinted(vec4(1.0)); }
)");
		ASSERT_TRUE(FindUniform(*program, "uTint").has_value());
		ASSERT_TRUE(FindUniform(*program, "uScale").has_value());
		EXPECT_EQ(FindUniform(*program, "uScale")->TypeName, "float");
		EXPECT_EQ(program->GetOutputsInfo().at("color").Index, 0u);

		std::vector<String> files;
		std::string source;
		// The files come back in first-seen order, and a file's place in that list is the
		// source-string number used in the #line directives.
		ASSERT_TRUE(GLShaderProgram::ExpandShaderSource(FRAGMENT_PATH, files, source));
		EXPECT_EQ(files, (std::vector<String>{FRAGMENT_PATH, "Shaders/shared/tint.glsl", "Shaders/scale.glsl",
		                                      "Shaders/factor.glsl"}));
		EXPECT_EQ(source, "#version 430 core\n"
		                  "#line 1 1\n"
		                  "uniform vec4 uTint;\n"
		                  "#line 1 2\n"
		                  "#line 1 3\n"
		                  "// nothing but a comment\n"
		                  "#line 2 2\n"
		                  "uniform float uScale;\n"
		                  "#line 3 1\n"
		                  "vec4 Tinted(vec4 color) { return color * uTint * uScale; }\n"
		                  "#line 3 0\n"
		                  "out vec4 color;\n"
		                  "void main() { color = Tinted(vec4(1.0)); }\n");
	}

	TEST_F(GLShaderProgramTest, AnIncludeThatCannotBeExpandedFailsTheSetUpNamingBothFiles)
	{
		const std::string missingFile =
		    EvaluateFullResourcePath(eResourceSource::ENGINE, "Shaders/missing.glsl").GetStdString();
		const struct
		{
			const char* Name;
			std::string Included;
			std::vector<std::string> Lines;
		} cases[] = {
		    {"a missing file",
		     "#include \"Shaders/missing.glsl\"\n",
		     {"[ERROR] Engine shader " + missingFile + " cannot be read",
		      "[ERROR] Engine shader Shaders/missing.glsl is included by Shaders/lib.glsl"}},
		    {"a file that includes itself",
		     "#include \"Shaders/lib.glsl\"\n",
		     {"[ERROR] Engine shader Shaders/lib.glsl includes itself through Shaders/lib.glsl"}},
		    {"a compile error in the included file",
		     "float Broken() { return 1.0 }\n",
		     {"[ERROR] Shader compilation: ", " does not compile; the driver's log is above",
		      "[ERROR] Source file 1 of that shader is Shaders/lib.glsl"}},
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.Name);
			Log.clear();
			// The failing part lies in the included file, so messages must name it and its
			// includer; in the self-include case both names are Shaders/lib.glsl.
			Assets->WriteEngineAsset("Shaders/lib.glsl", c.Included);
			Assets->WriteEngineAsset(QUAD_VERTEX_PATH, QUAD_VERTEX_SOURCE);
			Assets->WriteEngineAsset(FRAGMENT_PATH,
			                         "#version 430 core\n#include \"Shaders/lib.glsl\"\nout vec4 color;\n"
			                         "void main() { color = vec4(1.0); }\n");
			EXPECT_THROW(GLShaderProgram(QUAD_VERTEX_PATH, FRAGMENT_PATH), RenderingDeviceSetupFailedException);
			std::size_t at = 0;
			for (const std::string& line : c.Lines)
			{
				at = Log.find(line, at);
				EXPECT_NE(at, std::string::npos) << line << "\nin:\n" << Log;
			}
		}
		// The driver names the included file's line by its number: 1:1 here.
		EXPECT_NE(Log.find("1:1"), std::string::npos) << Log;
	}

	TEST_F(GLShaderProgramTest, MissingEngineAssetsFolderIsNamed)
	{
		// Deleting ../Engine, the folder the messages name, makes the error say the folder does
		// not exist instead of that one file is missing.
		std::filesystem::remove_all("../Engine");
		EXPECT_THROW(GLShaderProgram("Shaders/lightCulling.comp.glsl"), RenderingDeviceSetupFailedException);
		EXPECT_NE(Log.find("[ERROR] Engine shader ../Engine/Res/Shaders/lightCulling.comp.glsl cannot be read (File "
		                   "load failed from all sources, check config); the engine assets folder \"../Engine/Res/\" "
		                   "(EngineAssetsPath in AssetsPathConfig.json) does not exist\n"),
		          std::string::npos)
		    << Log;
	}

	TEST_F(GLShaderProgramTest, ValidationPassesWithDistinctSamplerUnits)
	{
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		program->BindProgram();
		// Distinct units for the 2D and cube samplers are what lets validation pass; the death
		// test below leaves both on unit 0.
		program->SetUniform("uImage", 0);
		program->SetUniform("uSky", 1);

		// Returns normally on success; the status is then read back from GL.
		program->Validate();

		GLint isValid = GL_FALSE;
		glGetProgramiv(program->GetProgramHandle(), GL_VALIDATE_STATUS, &isValid);
		EXPECT_EQ(isValid, GL_TRUE);
	}

	using GLShaderProgramDeathTest = GLShaderProgramTest;

	// A uniform retyped in an edited shader: the value is dropped with one ERROR for that uniform, and the program
	// keeps working.
	TEST_F(GLShaderProgramTest, SetterOfAnotherTypeIsIgnoredWithOneErrorPerUniform)
	{
		// Each case sets one scanned uniform with a setter of another type, twice, and lists the
		// lines that must each appear exactly once.
		struct MismatchCase
		{
			const char* Name;
			void (*Set)(GLShaderProgram& program);
			std::vector<std::string> Lines;
		};
		const std::string programFiles = std::string(QUAD_VERTEX_PATH) + " " + FRAGMENT_PATH;
		// Builds the per-uniform message from the scanned type and the setter's type, e.g. uColor
		// declared vec4 but set as float.
		auto detail = [&](const char* name, const char* declared, const char* set)
		{
			return std::string("[ERROR] Invalid uniform type! ") + name + " is declared " + declared + " in " +
			       programFiles + " but set as " + set + "; the value is ignored";
		};
		// The int and uint setters log an extra "Invalid uniform type" line before the detail
		// line; the other setters log only the detail.
		const MismatchCase cases[] = {
		    {"float on vec4",
		     [](GLShaderProgram& p) { p.SetUniform("uColor", 1.0f); },
		     {detail("uColor", "vec4", "float")}},
		    {"int on float",
		     [](GLShaderProgram& p) { p.SetUniform("uTime", 1); },
		     {"[ERROR] Invalid uniform type int for uTime", detail("uTime", "float", "int")}},
		    {"int on uint",
		     [](GLShaderProgram& p) { p.SetUniform("uCount", 1); },
		     {"[ERROR] Invalid uniform type int for uCount", detail("uCount", "uint", "int")}},
		    {"uint on sampler",
		     [](GLShaderProgram& p) { p.SetUniform("uImage", 1u); },
		     {"[ERROR] Invalid uniform type uint for uImage", detail("uImage", "sampler2D", "uint")}},
		    {"two floats on vec4",
		     [](GLShaderProgram& p) { p.SetUniform("uColor", 1.0f, 2.0f); },
		     {detail("uColor", "vec4", "vec2")}},
		    {"vector on mat4",
		     [](GLShaderProgram& p) { p.SetUniform("uClipFromWorld", Vector()); },
		     {detail("uClipFromWorld", "mat4", "vec4 (Vector)")}},
		    {"color on float",
		     [](GLShaderProgram& p) { p.SetUniform("uTime", Color()); },
		     {detail("uTime", "float", "vec4 (Color)")}},
		    {"matrix on vec4",
		     [](GLShaderProgram& p) { p.SetUniform("uColor", Matrix()); },
		     {detail("uColor", "vec4", "mat4")}},
		    {"float on sampler",
		     [](GLShaderProgram& p) { p.SetUniform("uImage", 0.0f); },
		     {detail("uImage", "sampler2D", "float")}},
		};
		for (const MismatchCase& mismatch : cases)
		{
			SCOPED_TRACE(mismatch.Name);
			// A fresh program each time: the error is said once per uniform and program.
			const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
			program->BindProgram();
			// A known uTime value before the mismatched sets, so the read at the end shows nothing
			// overwrote it.
			program->SetUniform("uTime", 0.5f);
			Log.clear();

			mismatch.Set(*program);
			// The second call must add no line, which the find and rfind check below enforces.
			mismatch.Set(*program);

			for (const std::string& line : mismatch.Lines)
			{
				EXPECT_TRUE(Logged(line)) << Log;
				// find equal to rfind means the line occurs only once.
				EXPECT_EQ(Log.find(line), Log.rfind(line)) << "said once: " << Log;
			}
			EXPECT_EQ(ReadFloats<1>(*program, "uTime")[0], 0.5f) << "no value reached the program";
			EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		}
	}

	TEST_F(GLShaderProgramDeathTest, SamplerBindingChecksItsArguments)
	{
		// The threadsafe style runs the test again in a child process, so the fixture, window and
		// program are rebuilt there.
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		program->BindProgram();

		// A negative unit or a zero texture ID ends the process through a fatal check, unlike the
		// setter errors above that only log.
		EXPECT_DEATH(program->BindSampler("uImage", -1, 1), "Invalid sampler ID!");
		EXPECT_DEATH(program->BindSampler("uImage", 0, 0), "Invalid texture resource ID!");
		EXPECT_DEATH(program->BindSamplerCube("uSky", -1, 1), "Invalid sampler ID!");
		EXPECT_DEATH(program->BindSamplerCube("uSky", 0, 0), "Invalid cubemap resource ID!");
	}

	TEST_F(GLShaderProgramDeathTest, ValidationFailureLogsTheDriverLogAndStops)
	{
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		// Both samplers still read unit 0: a 2D and a cube texture from one unit is invalid.
		const auto program = BuildProgram(ALL_UNIFORMS_FRAGMENT_SOURCE);
		program->BindProgram();
		// The log route must sit inside the statement so only the child writes to stderr; the
		// regex needs the driver's validation log line first and the fatal check message after it.
		EXPECT_DEATH(
		    {
			    RouteLogToStdErr();
			    program->Validate();
		    },
		    "\\[ERROR\\] Program validation: .+Fatal check failed: Program validation failed!");
	}
} // namespace
