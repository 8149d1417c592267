/*
 * Writes OBJ and MTL files under the game asset root and checks what MeshResource makes of them.
 * Each usable mesh entry should become one sub-mesh with joined vertices, texture maps loaded as
 * shared TextureResources and its own device mesh, and success and failure should log exact
 * console lines. Later tests feed broken material libraries, special files and bad geometry. Each
 * should either be refused with null and a log line naming the file, or load with only finite data
 * and empty maps. TearDown requires every mesh and texture to be released and every device proxy
 * gone.
 */
#include "configs/assetspathconfig.hpp"
#include "fixtures/consolecapture.hpp"
#include "fixtures/testengine.hpp"
#include "fixtures/testimages.hpp"
#include "resources/meshresource.hpp"
#include "resources/textureresource.hpp"

#include <assimp/material.h>
#include <assimp/mesh.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace VornTests;

namespace
{
	namespace fs = std::filesystem;

	// A unit cube as six faces with their own normals and texture coordinates, in object `name`.
	std::string CubeObject(const std::string& name, const std::string& material, int firstPosition)
	{
		std::string text = "o " + name + "\n";
		// The eight corners of a cube spanning -1 to 1, which the faces below number from 1.
		const char* corners[] = {"-1 -1 -1", "1 -1 -1", "1 1 -1", "-1 1 -1", "-1 -1 1", "1 -1 1", "1 1 1", "-1 1 1"};
		for (const char* corner : corners)
			text += std::string("v ") + corner + "\n";
		text += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
		text += "vn 0 0 -1\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\n";
		if (!material.empty())
			text += "usemtl " + material + "\n";
		// Each row lists one face's four corners by position number. Corner k of every face takes
		// texture coordinate k, and face f takes normal f, which makes 6 × 4 = 24 distinct
		// vertices.
		const int faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 5, 8, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {4, 8, 7, 3}};
		// Texture and normal indices are relative to this object's own lines.
		const int firstCoord = (firstPosition - 1) / 8 * 4 + 1;
		// Each cube writes 8 positions, 4 texture coordinates and 6 normals, and OBJ numbers each
		// kind from 1 across the whole file. A cube starting at position 9 is therefore the
		// second, with coordinates from 5 and normals from 7, so firstPosition must be 1 plus a
		// multiple of 8.
		const int firstNormal = (firstPosition - 1) / 8 * 6 + 1;
		for (int face = 0; face < 6; ++face)
		{
			text += "f";
			for (int corner = 0; corner < 4; ++corner)
			{
				text += " " + std::to_string(firstPosition - 1 + faces[face][corner]) + "/" +
				        std::to_string(firstCoord + corner) + "/" + std::to_string(firstNormal + face);
			}
			text += "\n";
		}
		return text;
	}

	class MeshResourceTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Engine.Init();
			// The expected paths below are built by appending to this root, so it ends in a
			// separator.
			GameRoot = gAssetsPathConfig.GetAssetsPath(eResourceSource::GAME).GetStdString();
			Console = std::make_unique<ConsoleCapture>();
		}
		void TearDown() override
		{
			// Each test must release its model, the model's textures must be released with it, and
			// no device proxy may remain.
			EXPECT_TRUE(Impl::gMeshResourcesMap.empty()) << "a test kept a mesh";
			EXPECT_TRUE(Impl::gTextureResourcesMap.empty()) << "a mesh kept a texture";
			EXPECT_EQ(Engine.DeviceLog.LiveProxies, 0);
		}

		void WriteGameFile(const std::string& relativePath, const std::string& text)
		{
			WriteFile(GameRoot + relativePath, text);
		}
		void WriteGamePng(const std::string& relativePath)
		{
			// A 2×2 three-channel image with every byte at 128.
			WritePng(GameRoot + relativePath, 2, 2, 3, std::vector<unsigned char>(2 * 2 * 3, 128));
		}

		TestEngine Engine;
		std::string GameRoot;
		std::unique_ptr<ConsoleCapture> Console;
	};

	// Logged at debug level for each material map that is not loaded, followed by the model path.
	const char* const NO_TEXTURE_LINE = "[DEBUG] Failed to load texture for material: ";
} // namespace

TEST_F(MeshResourceTest, ModelBecomesASubMeshWithGeometryItsMaterialTextureAndADeviceMesh)
{
	WriteGameFile("Models/Crate/crate.obj", "mtllib crate.mtl\n" + CubeObject("Crate", "Wood", 1));
	WriteGameFile("Models/Crate/crate.mtl", "newmtl Wood\nmap_Kd crate.png\n");
	WriteGamePng("Models/Crate/crate.png");

	MeshResource* model = ResourceManager<MeshResource>::Load("Models/Crate/crate.obj", eResourceSource::GAME);
	ASSERT_NE(model, nullptr);
	ASSERT_EQ(model->GetSubMeshes().GetSize(), 1u);
	const MeshResource::SubMesh& subMesh = *model->GetSubMeshes()[0];
	const Mesh& mesh = subMesh.GetMeshData();
	EXPECT_EQ(mesh.GetVertexCount(), 24u) << "four corners per face once identical vertices are joined";
	// Each quad face becomes two triangles, so there are 12 triangles of 3 indices, 36 in all,
	// each below the vertex count of 24.
	EXPECT_EQ(mesh.GetTriangleCount(), 12u);
	EXPECT_EQ(mesh.GetIndicies().GetSize(), 36u);
	for (const u64 size : {mesh.GetNormals().GetSize(), mesh.GetTangents().GetSize(), mesh.GetBitangents().GetSize(),
	                       mesh.GetTextCoords().GetSize()})
		EXPECT_EQ(size, 24u);
	for (const u32 index : mesh.GetIndicies())
		EXPECT_LT(index, 24u);
	// Every position is a cube corner, so each component has magnitude exactly 1.
	for (const Vector3f& position : mesh.GetPositions())
		EXPECT_TRUE(std::abs(position.x) == 1.0f && std::abs(position.y) == 1.0f && std::abs(position.z) == 1.0f);

	ASSERT_NE(mesh.GetAlbedoMap(), nullptr);
	EXPECT_EQ(mesh.GetAlbedoMap()->GetPath().GetStdString(), GameRoot + "Models/Crate/crate.png");
	// The sub-mesh holds the only reference to the albedo texture.
	EXPECT_EQ(mesh.GetAlbedoMap()->GetRefCount(), 1u);
	for (const TextureResource* map : {mesh.GetRoughnessMap(), mesh.GetMetallicMap(), mesh.GetAmbientOcclusionMap(),
	                                   mesh.GetNormalMap(), mesh.GetEmissiveMap()})
		EXPECT_EQ(map, nullptr);
	ASSERT_NE(subMesh.GetMeshProxy(), nullptr);
	EXPECT_EQ(Engine.DeviceLog.MeshSetContentCalls, 1);
	ASSERT_EQ(Engine.DeviceLog.Textures.size(), 1u);
	EXPECT_EQ(Engine.DeviceLog.Textures[0].Usage, eTextureUsageType::ALBEDO);

	const std::string modelPath = GameRoot + "Models/Crate/crate.obj";
	const std::string texturePath = GameRoot + "Models/Crate/crate.png";
	// The whole log is compared: the model load, one mesh entry line, then five no-texture lines
	// for the maps the material leaves empty. One of those comes before the albedo texture is
	// loaded and four after it.
	EXPECT_EQ(Console->GetText(),
	          "[INFO] ResourceManager: Loading: " + modelPath + "\n" + "[DEBUG] Loading model " + modelPath +
	              " sucessfull.\n"
	              "[DEBUG] Loaded mesh entry: Crate with 24 vertices, 12 faces and parameters: pos[on], tex_coord[on], "
	              "norm[on], faces[on]\n" +
	              NO_TEXTURE_LINE + modelPath + "\n" + "[INFO] ResourceManager: Loading: " + texturePath + "\n" +
	              "[INFO] TextureResource::TextureResource path: " + texturePath + " usage: 0\n" +
	              "[INFO] TextureResource::TextureResource loaded width: 2, height: 2, channels: 3, desiredChannels: "
	              "4\n" +
	              "[DEBUG] Succeded to load texture: " + texturePath + "\n" + NO_TEXTURE_LINE + modelPath + "\n" +
	              NO_TEXTURE_LINE + modelPath + "\n" + NO_TEXTURE_LINE + modelPath + "\n" + NO_TEXTURE_LINE +
	              modelPath + "\n");

	ResourceManager<MeshResource>::Release(model);
}

TEST_F(MeshResourceTest, TwoMeshesSharingAMaterialEachHoldTheSharedTexture)
{
	// The second cube starts at position 9, so CubeObject numbers its coordinates and normals
	// after the first cube's.
	WriteGameFile("Models/Pair/pair.obj",
	              "mtllib pair.mtl\n" + CubeObject("Left", "Shared", 1) + CubeObject("Right", "Shared", 9));
	WriteGameFile("Models/Pair/pair.mtl", "newmtl Shared\nmap_Kd shared.png\n");
	WriteGamePng("Models/Pair/shared.png");

	MeshResource* model = ResourceManager<MeshResource>::Load("Models/Pair/pair.obj", eResourceSource::GAME);
	ASSERT_NE(model, nullptr);
	ASSERT_EQ(model->GetSubMeshes().GetSize(), 2u);
	TextureResource* shared = model->GetSubMeshes()[0]->GetMeshData().GetAlbedoMap();
	ASSERT_NE(shared, nullptr);
	EXPECT_EQ(model->GetSubMeshes()[1]->GetMeshData().GetAlbedoMap(), shared);
	// One texture is loaded and held by both sub-meshes, hence a reference count of 2 and one
	// device texture, while each sub-mesh gets its own device mesh.
	EXPECT_EQ(shared->GetRefCount(), 2u);
	EXPECT_EQ(Engine.DeviceLog.Textures.size(), 1u) << "the file is decoded once";
	EXPECT_EQ(Engine.DeviceLog.MeshSetContentCalls, 2);

	ResourceManager<MeshResource>::Release(model);
}

TEST_F(MeshResourceTest, BackslashTexturePathOfAModelInASubFolderResolvesFromTheGameRoot)
{
	WriteGameFile("Models/Props/Lamp/lamp.obj", "mtllib lamp.mtl\n" + CubeObject("Lamp", "Brass", 1));
	// The map path uses backslashes and is relative to the model's folder. The texture is expected
	// at that place under the game root, written with forward slashes.
	WriteGameFile("Models/Props/Lamp/lamp.mtl", "newmtl Brass\nmap_Kd Textures\\Brass\\lamp_albedo.png\n");
	WriteGamePng("Models/Props/Lamp/Textures/Brass/lamp_albedo.png");

	MeshResource* model = ResourceManager<MeshResource>::Load("Models/Props/Lamp/lamp.obj", eResourceSource::GAME);
	ASSERT_NE(model, nullptr);
	const TextureResource* albedo = model->GetSubMeshes()[0]->GetMeshData().GetAlbedoMap();
	ASSERT_NE(albedo, nullptr) << Console->GetText();
	EXPECT_EQ(albedo->GetPath().GetStdString(), GameRoot + "Models/Props/Lamp/Textures/Brass/lamp_albedo.png");
	EXPECT_TRUE(Console->Contains("[DEBUG] Succeded to load texture: " + GameRoot +
	                              "Models/Props/Lamp/Textures/Brass/lamp_albedo.png\n"));

	ResourceManager<MeshResource>::Release(model);
}

TEST_F(MeshResourceTest, TextureThatCannotBeLoadedLeavesItsMapEmptyAndLoadingGoesOn)
{
	WriteGameFile("Models/Bare/bare.obj", "mtllib bare.mtl\n" + CubeObject("Bare", "Lost", 1));
	WriteGameFile("Models/Bare/bare.mtl", "newmtl Lost\nmap_Kd lost.png\n");

	MeshResource* model = ResourceManager<MeshResource>::Load("Models/Bare/bare.obj", eResourceSource::GAME);
	ASSERT_NE(model, nullptr);
	// The missing file makes the texture load fail with two error lines, but the sub-mesh keeps
	// its full geometry and simply has no albedo map.
	EXPECT_EQ(model->GetSubMeshes()[0]->GetMeshData().GetAlbedoMap(), nullptr);
	EXPECT_EQ(model->GetSubMeshes()[0]->GetMeshData().GetTriangleCount(), 12u);
	EXPECT_TRUE(Console->Contains("[ERROR] Resource loading failed! " + GameRoot +
	                              "Models/Bare/lost.png\n"
	                              "[ERROR] Failed to load texture: " +
	                              GameRoot + "Models/Bare/lost.png\n"));

	ResourceManager<MeshResource>::Release(model);
}

TEST_F(MeshResourceTest, MeshWithoutTextureCoordinatesHasNoneAndNoTangents)
{
	// The faces give position and normal indices only, so the mesh has no texture coordinates.
	WriteGameFile("tri.obj", "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");

	MeshResource* model = ResourceManager<MeshResource>::Load("tri.obj", eResourceSource::GAME);
	ASSERT_NE(model, nullptr);
	const Mesh& mesh = model->GetSubMeshes()[0]->GetMeshData();
	EXPECT_FALSE(mesh.HasTextCoords());
	EXPECT_FALSE(mesh.HasTangents());
	EXPECT_TRUE(mesh.HasNormals());
	EXPECT_TRUE(Console->Contains("[DEBUG] Loaded mesh entry: Tri with 3 vertices, 1 faces and parameters: pos[on], "
	                              "tex_coord[off], norm[on], faces[on]\n"));

	ResourceManager<MeshResource>::Release(model);
}

TEST_F(MeshResourceTest, TangentsAreKeptOnlyTogetherWithBitangents)
{
	const struct
	{
		bool HasTangents;
		bool HasBitangents;
		bool ExpectsBoth;
	} cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};
	for (const auto& c : cases)
	{
		// The importer always makes both, so the mesh record is built by hand.
		aiMesh source;
		source.mName = "Hand";
		source.mNumVertices = 3;
		// The arrays are allocated with new[] because aiMesh's and aiFace's destructors free them
		// when source leaves scope at the end of each iteration.
		source.mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
		source.mNormals = new aiVector3D[3]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
		if (c.HasTangents)
			source.mTangents = new aiVector3D[3]{{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
		if (c.HasBitangents)
			source.mBitangents = new aiVector3D[3]{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
		source.mNumFaces = 1;
		source.mFaces = new aiFace[1];
		source.mFaces[0].mNumIndices = 3;
		source.mFaces[0].mIndices = new unsigned int[3]{0, 1, 2};
		aiMaterial material;

		// The sub-mesh is built directly from the importer records. The default aiMaterial names
		// no texture, so no texture is loaded.
		const MeshResource::SubMesh subMesh("Models/hand.obj", &source, &material);
		const Mesh& mesh = subMesh.GetMeshData();
		// Tangents alone or bitangents alone are dropped, and only the two together are kept.
		EXPECT_EQ(mesh.HasTangents(), c.ExpectsBoth) << c.HasTangents << c.HasBitangents;
		EXPECT_EQ(mesh.HasBitangents(), c.ExpectsBoth) << c.HasTangents << c.HasBitangents;
		EXPECT_EQ(mesh.GetVertexCount(), 3u);
		EXPECT_EQ(mesh.GetIndicies().GetSize(), 3u);
	}
}

TEST_F(MeshResourceTest, PointsAndLinesAreSkippedWithAWarning)
{
	// One line, one point and one triangle in a single object: only the triangle becomes a
	// sub-mesh with a device mesh.
	WriteGameFile("mixed.obj", "o Mixed\nv 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\np 3\nf 1 2 3\n");

	MeshResource* model = ResourceManager<MeshResource>::Load("mixed.obj", eResourceSource::GAME);
	ASSERT_NE(model, nullptr);
	ASSERT_EQ(model->GetSubMeshes().GetSize(), 1u);
	EXPECT_EQ(model->GetSubMeshes()[0]->GetMeshData().GetTriangleCount(), 1u);
	EXPECT_EQ(Engine.DeviceLog.MeshSetContentCalls, 1);
	const std::string warning =
	    "[WARNING] Skipping mesh entry: Mixed of " + GameRoot + "mixed.obj, its faces are not triangles\n";
	const std::string& log = Console->GetText();
	EXPECT_NE(log.find(warning), std::string::npos) << log;
	// A second search starting past the first match expects the warning to appear twice.
	EXPECT_NE(log.find(warning, log.find(warning) + 1), std::string::npos) << "one for the points, one for the lines";

	ResourceManager<MeshResource>::Release(model);
}

TEST_F(MeshResourceTest, FilesThatCannotBeImportedGiveNullAndCreateNothing)
{
	WriteGameFile("empty.obj", "");
	std::string bytes;
	// All 256 byte values repeated eight times, 2048 bytes in all.
	for (int repeat = 0; repeat < 8; ++repeat)
		for (int value = 0; value < 256; ++value)
			bytes.push_back(static_cast<char>(value));
	WriteGameFile("binary.obj", bytes);
	WriteGameFile("lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n");

	const struct
	{
		const char* Path;
		std::string ImporterText;
	} cases[] = {
	    {"missing.obj", "Unable to open file \"" + GameRoot + "missing.obj\"."},
	    {"empty.obj", "OBJ-file is too small."},
	    {"binary.obj", "No triangle meshes in " + GameRoot + "binary.obj"},
	    {"lines.obj", "No triangle meshes in " + GameRoot + "lines.obj"},
	};
	for (const auto& c : cases)
	{
		Console->Clear();
		EXPECT_EQ(ResourceManager<MeshResource>::Load(c.Path, eResourceSource::GAME), nullptr) << c.Path;
		// Each failure logs exactly three lines: the load, the importer's message, and a failure
		// that names the path as passed rather than the full path.
		EXPECT_EQ(Console->GetText(), "[INFO] ResourceManager: Loading: " + GameRoot + c.Path + "\n" +
		                                  "[ERROR] Error Importing Asset: " + c.ImporterText + "\n" +
		                                  "[ERROR] Resource loading failed! " + c.Path + "\n");
	}
	// No device mesh was created for any of the refused files.
	EXPECT_EQ(Engine.DeviceLog.MeshSetContentCalls, 0);
}

// Broken material libraries and texture files a modder may leave behind: the model still loads, every map that
// cannot be had stays empty (the device draws such maps with its fallback textures), and nothing blocks.
TEST_F(MeshResourceTest, BrokenMaterialsLoadTheGeometryWithEmptyMaps)
{
	// Special files that a plain open or read would block on or never finish: a named pipe, a link
	// to /dev/zero and a directory, each with a .png name.
	const fs::path folder = GameRoot + "Models/Broken/";
	fs::create_directories(folder);
	ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0644), 0);
	fs::create_symlink("/dev/zero", folder / "endless.png");
	fs::create_directory(folder / "folder.png");

	const struct
	{
		const char* Name;
		std::string Material;
		const char* UseMaterial;
	} cases[] = {
	    {"MaterialLinesWithoutNewmtl", "Kd 1 0 0\nmap_Kd albedo.png\nNs 10\n", "Paint"},
	    {"MaterialWithoutName", "newmtl\nKd 1 0 0\nmap_Kd albedo.png\n", "Paint"},
	    {"UsemtlOfAnUnknownMaterial", "newmtl Other\nmap_Kd albedo.png\n", "Paint"},
	    {"TextureIsANamedPipe", "newmtl Paint\nmap_Kd pipe.png\n", "Paint"},
	    {"TextureIsAnEndlessDevice", "newmtl Paint\nmap_Kd endless.png\nmap_Ks endless.png\n", "Paint"},
	    {"TextureIsAFolder", "newmtl Paint\nmap_Kd folder.png\n", "Paint"},
	    {"MaterialLibraryIsANamedPipe", "", "Paint"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::string model = std::string("Models/Broken/") + c.Name + ".obj";
		const std::string library = std::string(c.Name) + ".mtl";
		// An empty Material means the material library itself is created as a named pipe.
		if (c.Material.empty())
			ASSERT_EQ(mkfifo((folder / library).c_str(), 0644), 0);
		else
			WriteFile(folder / library, c.Material);
		WriteGameFile(model, "mtllib " + library + "\n" + CubeObject("Box", c.UseMaterial, 1));

		MeshResource* mesh = ResourceManager<MeshResource>::Load(model.c_str(), eResourceSource::GAME);
		ASSERT_NE(mesh, nullptr) << Console->GetText();
		ASSERT_EQ(mesh->GetSubMeshes().GetSize(), 1u);
		const Mesh& data = mesh->GetSubMeshes()[0]->GetMeshData();
		EXPECT_EQ(data.GetTriangleCount(), 12u);
		// Whatever is wrong with the material, all six maps of the single sub-mesh are empty.
		for (const TextureResource* map : {data.GetAlbedoMap(), data.GetRoughnessMap(), data.GetMetallicMap(),
		                                   data.GetAmbientOcclusionMap(), data.GetNormalMap(), data.GetEmissiveMap()})
			EXPECT_EQ(map, nullptr);
		ResourceManager<MeshResource>::Release(mesh);
	}
	// The special files are refused as not regular files, and the pipe used as a library is
	// refused as a model file, yet each model's geometry loaded.
	EXPECT_TRUE(Console->Contains("[INFO] Vorn::LoadImage Failed to load: " + (folder / "pipe.png").string() +
	                              ", reason: " + (folder / "pipe.png").string() + ": is not a regular file"))
	    << Console->GetText();
	EXPECT_TRUE(Console->Contains("[WARNING] Material library " + (folder / "MaterialLinesWithoutNewmtl.mtl").string() +
	                              " has statements before its first newmtl line; they are ignored"))
	    << Console->GetText();
	EXPECT_TRUE(Console->Contains((folder / "endless.png").string() + ": is not a regular file")) << Console->GetText();
	EXPECT_TRUE(Console->Contains("Model file refused: " + (folder / "MaterialLibraryIsANamedPipe.mtl").string()))
	    << Console->GetText();
}

namespace
{
	// One polygon of `corners` corners on a circle, as an OBJ object.
	std::string PolygonObject(int corners, int firstPosition = 1)
	{
		std::string text = "o Polygon\n";
		for (int corner = 0; corner < corners; ++corner)
		{
			// Corners are spaced evenly over a full turn of the unit circle, so the polygon is
			// convex and no two corners coincide.
			const double angle = 6.283185307179586 * corner / corners;
			text += "v " + std::to_string(std::cos(angle)) + " " + std::to_string(std::sin(angle)) + " 0\n";
		}
		text += "f";
		// OBJ numbers positions across the whole file, so firstPosition lets several polygons in
		// one file name their own corners.
		for (int corner = 0; corner < corners; ++corner)
			text += " " + std::to_string(firstPosition + corner);
		return text + "\n";
	}

	bool AllFinite(const Dynarray<Vector3f>& values)
	{
		for (const Vector3f& value : values)
		{
			// Returns true for an empty array.
			if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
				return false;
		}
		return true;
	}
} // namespace

// Models a modder may get wrong: each is refused before it can stall the game, or loads with what is usable, and
// in every case one log line names the file and what is wrong.
TEST_F(MeshResourceTest, BadModelDataIsReportedInALineNamingTheFile)
{
	// Three positions and three texture coordinates, which the cases' faces index as 1 to 3.
	const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n";
	std::string manyPolygons;
	// 20 polygons of 2000 corners each: every face is under the 4096-corner limit, but the 40000
	// corners together are refused.
	for (int polygon = 0; polygon < 20; ++polygon)
		manyPolygons += PolygonObject(2000, polygon * 2000 + 1);
	// Bytes that form no MTL statement, used as a material library.
	const std::string randomBytes = "\x01\x9f\x33garbage\xff\xfe\n\x7f\x10" + std::string(40, '\xa5');

	const struct
	{
		const char* Name;
		std::string Model;
		const char* Library; // written as Models/Bad/<Name>.mtl unless null
		u64 SubMeshes;       // 0: refused
		std::string Line;    // after the model's folder has been put in front of "@"
	} cases[] = {
	    {"HugeFace", PolygonObject(100000), nullptr, 0,
	     "[ERROR] Error Importing Asset: @HugeFace.obj is refused: a face has 100000 corners, more than 4096"},
	    {"ManyLargePolygons", manyPolygons, nullptr, 0,
	     "[ERROR] Error Importing Asset: @ManyLargePolygons.obj is refused: its polygons have too many corners in "
	     "all to be triangulated in time"},
	    {"NonFinitePositionsOnly", "o Bad\nv 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n", nullptr, 0,
	     "[ERROR] Error Importing Asset: No triangle meshes with finite positions in @NonFinitePositionsOnly.obj"},
	    {"NonFinitePositions", "o Bad\nv 0 0 0\nv inf 0 0\nv 0 1 0\nf 1 2 3\no Good\n" + triangle + "f 4 5 6\n",
	     nullptr, 1,
	     "[WARNING] Skipping mesh entry: Bad of @NonFinitePositions.obj, some of its positions are not finite "
	     "numbers"},
	    {"NonFiniteCoordinates", triangle + "vt nan 1\nvn 0 0 1\nvn 0 inf 1\nf 1/1/1 2/4/2 3/3/1\n", nullptr, 1,
	     "normals, tangents or texture coordinates that are not finite numbers; they were replaced"},
	    {"CoordinateIndexOutOfRange", triangle + "f 1/1 2/2 3/99999\n", nullptr, 1,
	     "[WARNING] Model @CoordinateIndexOutOfRange.obj: line 7 uses texture-coordinate index 99999 but the file "
	     "has 3 (1 face indices out of range; the importer drops what they name)"},
	    {"MissingLibrary", "mtllib nowhere.mtl\nusemtl Paint\n" + triangle + "f 1 2 3\n", nullptr, 1,
	     "[WARNING] Model @MissingLibrary.obj names the material library @nowhere.mtl, which is missing"},
	    {"EmptyLibrary", "mtllib EmptyLibrary.mtl\n" + triangle + "f 1 2 3\n", "", 1,
	     "[WARNING] Material library @EmptyLibrary.mtl defines no material"},
	    {"RandomLibrary", "mtllib RandomLibrary.mtl\n" + triangle + "f 1 2 3\n", randomBytes.c_str(), 1,
	     "[WARNING] Material library @RandomLibrary.mtl has statements before its first newmtl line"},
	    {"UndefinedMaterial", "mtllib UndefinedMaterial.mtl\nusemtl Paint\n" + triangle + "f 1 2 3\n",
	     "newmtl Other\nKd 1 0 0\n", 1,
	     "[WARNING] Model @UndefinedMaterial.obj uses the material Paint, which no material library defines"},
	    {"LargeButFineFace", PolygonObject(1000), nullptr, 1, ""},
	};
	const std::string folder = GameRoot + "Models/Bad/";
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::string model = std::string("Models/Bad/") + c.Name + ".obj";
		WriteGameFile(model, c.Model);
		if (c.Library)
			WriteFile(folder + c.Name + ".mtl", c.Library);
		std::string line = c.Line;
		// Each '@' is replaced with the model folder, and the next search starts past the inserted
		// folder, so no character of the folder itself is replaced.
		for (std::size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at + folder.size()))
			line.replace(at, 1, folder);

		Console->Clear();
		MeshResource* mesh = ResourceManager<MeshResource>::Load(model.c_str(), eResourceSource::GAME);
		const std::string& log = Console->GetText();
		// A refused model must give null and log its exact error line.
		if (c.SubMeshes == 0)
		{
			EXPECT_EQ(mesh, nullptr);
			EXPECT_TRUE(Console->Contains(line + "\n")) << log;
			continue;
		}
		ASSERT_NE(mesh, nullptr) << log;
		EXPECT_EQ(mesh->GetSubMeshes().GetSize(), c.SubMeshes);
		// An empty Line means the model must load without any warning.
		if (line.empty())
			EXPECT_EQ(log.find("[WARNING]"), std::string::npos) << log;
		else
			EXPECT_TRUE(Console->Contains(line)) << log;
		// A loaded model logs no error, and all its geometry is finite: bad values were replaced
		// or their entries skipped.
		EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
		for (const auto& subMesh : mesh->GetSubMeshes())
		{
			const Mesh& data = subMesh->GetMeshData();
			EXPECT_TRUE(AllFinite(data.GetPositions()) && AllFinite(data.GetNormals()) &&
			            AllFinite(data.GetTangents()) && AllFinite(data.GetBitangents()));
			for (const Mesh::TextCoord& coord : data.GetTextCoords())
				EXPECT_TRUE(std::isfinite(coord.U) && std::isfinite(coord.V));
		}
		ResourceManager<MeshResource>::Release(mesh);
	}
}
