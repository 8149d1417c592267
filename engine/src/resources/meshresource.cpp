#include "resources/meshresource.hpp"

#include "engine.hpp"
#include "io/regularfile.hpp"
#include "resources/textureresource.hpp"
#include "utils/console.hpp"

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>
#include <sys/stat.h>

VORN_DEFINE_RESOURCE_REGISTRY(MeshResource, gMeshResourcesMap)

namespace Vorn
{
	namespace
	{
		constexpr unsigned int IMPORT_FLAGS = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
		                                      aiProcess_Triangulate | aiProcess_GenNormals | aiProcess_SortByPType |
		                                      aiProcess_GenUVCoords;
		static_assert(IMPORT_FLAGS == 0x4802B, "The model import runs exactly these post-processing steps");

		// Sorting by primitive type leaves points and lines in meshes of their own, with faces of one or two
		// indices; they have nothing to draw as triangles.
		bool IsTriangleMesh(const aiMesh* mesh)
		{
			if (mesh->mNumFaces == 0)
				return false;
			for (unsigned int face = 0; face < mesh->mNumFaces; ++face)
			{
				if (mesh->mFaces[face].mNumIndices != 3)
					return false;
			}
			return true;
		}

		bool EndsWith(const std::string& text, const char* suffix)
		{
			const std::size_t length = std::strlen(suffix);
			return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
		}

		// Calls `visit(lineNumber, keyword, rest, keywordStart)` for every statement line of an OBJ or MTL text.
		template <typename Visit>
		void ForEachStatement(const std::string& text, Visit&& visit)
		{
			std::size_t lineStart = 0;
			std::size_t lineNumber = 0;
			while (lineStart < text.size())
			{
				std::size_t lineEnd = text.find('\n', lineStart);
				if (lineEnd == std::string::npos)
					lineEnd = text.size();
				++lineNumber;
				const std::size_t first = text.find_first_not_of(" \t\r", lineStart);
				if (first < lineEnd && text[first] != '#')
				{
					std::size_t keywordEnd = text.find_first_of(" \t\r", first);
					keywordEnd = std::min(keywordEnd, lineEnd);
					std::size_t restStart = text.find_first_not_of(" \t", keywordEnd);
					restStart = std::min(restStart, lineEnd);
					std::size_t restEnd = lineEnd;
					while (restEnd > restStart && std::isspace(static_cast<unsigned char>(text[restEnd - 1])))
						--restEnd;
					visit(lineNumber, text.substr(first, keywordEnd - first),
					      text.substr(restStart, restEnd - restStart), first);
				}
				lineStart = lineEnd + 1;
			}
		}

		// What the import saw of an OBJ model and its material libraries, for the warnings the importer itself does
		// not give: a library that is missing or defines nothing, a usemtl of a material no library defines, a face
		// index beyond the file's vertices (the importer then drops every texture coordinate without a word).
		struct ObjImportNotes
		{
			std::vector<std::string> LibrariesNamed;
			std::vector<std::string> MaterialsUsed;
			std::vector<std::string> MaterialsDefined;
			std::vector<std::string> MissingLibraries;
			std::vector<std::string> FilesChecked; // the importer opens a file more than once
			std::string BadIndex; // the first out-of-range face index, described; empty when there is none
			u64 BadIndexCount = 0;
		};

		void AddOnce(std::vector<std::string>& names, const std::string& name)
		{
			if (std::find(names.begin(), names.end(), name) == names.end())
				names.push_back(name);
		}

		void ScanObjModel(const std::string& text, ObjImportNotes& notes)
		{
			// Indices refer to the whole file's vertices; counting first keeps the check to what the importer accepts.
			u64 counts[3] = {0, 0, 0};
			ForEachStatement(text,
			                 [&](std::size_t, const std::string& keyword, const std::string& rest, std::size_t)
			                 {
				                 if (keyword == "v")
					                 ++counts[0];
				                 else if (keyword == "vt")
					                 ++counts[1];
				                 else if (keyword == "vn")
					                 ++counts[2];
				                 else if (keyword == "mtllib" && !rest.empty())
					                 AddOnce(notes.LibrariesNamed, rest);
				                 else if (keyword == "usemtl" && !rest.empty())
					                 AddOnce(notes.MaterialsUsed, rest);
			                 });
			static const char* const kinds[3] = {"position", "texture-coordinate", "normal"};
			ForEachStatement(
			    text,
			    [&](std::size_t lineNumber, const std::string& keyword, const std::string& rest, std::size_t)
			    {
				    if (keyword != "f")
					    return;
				    std::size_t cursor = 0;
				    while (cursor < rest.size())
				    {
					    const std::size_t cornerEnd = std::min(rest.find_first_of(" \t", cursor), rest.size());
					    std::size_t part = 0;
					    for (std::size_t at = cursor; at < cornerEnd && part < 3; ++part)
					    {
						    const std::size_t slash = std::min(rest.find('/', at), cornerEnd);
						    if (slash > at)
						    {
							    const long long index = std::atoll(rest.substr(at, slash - at).c_str());
							    const u64 magnitude = index < 0 ? static_cast<u64>(-index) : static_cast<u64>(index);
							    if (index == 0 || magnitude > counts[part])
							    {
								    if (notes.BadIndexCount++ == 0)
									    notes.BadIndex = "line " + std::to_string(lineNumber) + " uses " + kinds[part] +
									                     " index " + std::to_string(index) + " but the file has " +
									                     std::to_string(counts[part]);
							    }
						    }
						    at = slash + 1;
					    }
					    cursor = rest.find_first_not_of(" \t", cornerEnd);
					    if (cursor == std::string::npos)
						    break;
				    }
			    });
		}

		// Statements before the first "newmtl" belong to no material, and the importer crashes on them (it writes them
		// into a current material that does not exist yet), so they go. A library that defines nothing is said once.
		void CheckMaterialLibrary(const char* path, std::string& library, ObjImportNotes& notes, bool isFirstOpening)
		{
			std::size_t firstMaterialAt = library.size();
			bool hasStrayStatement = false;
			ForEachStatement(library,
			                 [&](std::size_t, const std::string& keyword, const std::string& rest, std::size_t at)
			                 {
				                 if (keyword == "newmtl")
				                 {
					                 if (firstMaterialAt == library.size())
						                 firstMaterialAt = at;
					                 if (!rest.empty())
						                 AddOnce(notes.MaterialsDefined, rest);
				                 }
				                 else if (firstMaterialAt == library.size())
					                 hasStrayStatement = true;
			                 });
			if (hasStrayStatement)
			{
				if (isFirstOpening)
					gConsole.LogWarning(
					    "Material library {} has statements before its first newmtl line; they are ignored", path);
				library.erase(0, firstMaterialAt);
			}
			else if (firstMaterialAt == library.size() && isFirstOpening)
				gConsole.LogWarning("Material library {} defines no material", path);
		}

		// Hands the importer only regular files no larger than MAX_MODEL_FILE_BYTES, read in full, so neither the model
		// nor a material library or other file it names can be a pipe that blocks or an endless device.
		class RegularFileIOSystem : public Assimp::DefaultIOSystem
		{
		public:
			explicit RegularFileIOSystem(ObjImportNotes* notes) : Notes(notes) {}

			bool Exists(const char* path) const override
			{
				struct stat info = {};
				return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
			}

			Assimp::IOStream* Open(const char* path, const char* mode) override
			{
				// The importer only reads.
				if (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')))
					return nullptr;
				std::string bytes;
				const RegularFileResult file = ReadRegularFile(path, MAX_MODEL_FILE_BYTES, bytes);
				const bool isMaterialLibrary = EndsWith(path, ".mtl");
				// A missing model is the importer's to report; a missing library is said once the import is done.
				if (file.Status == eRegularFileStatus::MISSING)
				{
					if (isMaterialLibrary)
						Notes->MissingLibraries.push_back(path);
					return nullptr;
				}
				if (!file.IsOk())
				{
					gConsole.LogError("Model file refused: {}", file.Problem);
					return nullptr;
				}
				const bool isChecked = std::find(Notes->FilesChecked.begin(), Notes->FilesChecked.end(), path) !=
				                       Notes->FilesChecked.end();
				if (!isChecked)
					Notes->FilesChecked.push_back(path);
				if (isMaterialLibrary)
					CheckMaterialLibrary(path, bytes, *Notes, !isChecked);
				else if (EndsWith(path, ".obj") && !isChecked)
					ScanObjModel(bytes, *Notes);
				auto* buffer = new uint8_t[bytes.size()];
				std::memcpy(buffer, bytes.data(), bytes.size());
				return new Assimp::MemoryIOStream(buffer, bytes.size(), true);
			}

		private:
			ObjImportNotes* Notes;
		};

		void WarnAboutObjNotes(const String& path, const ObjImportNotes& notes)
		{
			bool isLibraryMissing = false;
			for (const std::string& library : notes.LibrariesNamed)
			{
				for (const std::string& missing : notes.MissingLibraries)
				{
					if (EndsWith(missing, ("/" + library).c_str()) || missing == library)
					{
						gConsole.LogWarning("Model {} names the material library {}, which is missing", path, missing);
						isLibraryMissing = true;
						break;
					}
				}
			}
			// With a library missing, every material it would have defined is undefined: that line says enough.
			if (!isLibraryMissing)
			{
				for (const std::string& material : notes.MaterialsUsed)
				{
					if (std::find(notes.MaterialsDefined.begin(), notes.MaterialsDefined.end(), material) ==
					    notes.MaterialsDefined.end())
						gConsole.LogWarning("Model {} uses the material {}, which no material library defines", path,
						                    material);
				}
			}
			if (notes.BadIndexCount > 0)
				gConsole.LogWarning("Model {}: {} ({} face indices out of range; the importer drops what they name)",
				                    path, notes.BadIndex, notes.BadIndexCount);
		}

		// Triangulating a polygon of n corners takes time growing with n squared (a face of 16384 corners takes
		// seconds), so a model whose polygons would stall the game is refused before the importer triangulates it.
		// Real models keep far below these bounds.
		constexpr unsigned int MAX_FACE_CORNERS = 4096;
		constexpr u64 MAX_POLYGON_WORK = u64{64} * 1024 * 1024; // sum of corners squared over faces above four corners
		constexpr u64 MAX_MODEL_TRIANGLES = u64{16} * 1024 * 1024;

		// Empty when the scene's faces are within the bounds, else why not.
		std::string CheckFaceBounds(const aiScene* scene)
		{
			u64 polygonWork = 0;
			u64 triangles = 0;
			for (unsigned int index = 0; index < scene->mNumMeshes; ++index)
			{
				const aiMesh* mesh = scene->mMeshes[index];
				for (unsigned int face = 0; face < mesh->mNumFaces; ++face)
				{
					const u64 corners = mesh->mFaces[face].mNumIndices;
					if (corners > MAX_FACE_CORNERS)
						return "a face has " + std::to_string(corners) + " corners, more than " +
						       std::to_string(MAX_FACE_CORNERS);
					if (corners > 4)
						polygonWork += corners * corners;
					if (corners >= 3)
						triangles += corners - 2;
				}
			}
			if (polygonWork > MAX_POLYGON_WORK)
				return "its polygons have too many corners in all to be triangulated in time";
			if (triangles > MAX_MODEL_TRIANGLES)
				return "it would have " + std::to_string(triangles) + " triangles, more than " +
				       std::to_string(MAX_MODEL_TRIANGLES);
			return std::string();
		}

		bool IsFinite(const aiVector3D& vector)
		{
			return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
		}

		bool HasFinitePositions(const aiMesh* mesh)
		{
			for (unsigned int vertex = 0; vertex < mesh->mNumVertices; ++vertex)
			{
				if (!IsFinite(mesh->mVertices[vertex]))
					return false;
			}
			return true;
		}

		// Normals, tangents and texture coordinates that are not numbers would spread NaN through the lighting; they
		// are replaced by harmless values, and the count is said once for the mesh.
		u64 ReplaceNonFiniteAttributes(aiMesh* mesh)
		{
			u64 replaced = 0;
			auto repair = [&replaced](aiVector3D* values, unsigned int count, const aiVector3D& fallback)
			{
				if (!values)
					return;
				for (unsigned int vertex = 0; vertex < count; ++vertex)
				{
					if (!IsFinite(values[vertex]))
					{
						values[vertex] = fallback;
						++replaced;
					}
				}
			};
			repair(mesh->mNormals, mesh->mNumVertices, aiVector3D(0.0f, 0.0f, 1.0f));
			repair(mesh->mTangents, mesh->mNumVertices, aiVector3D(1.0f, 0.0f, 0.0f));
			repair(mesh->mBitangents, mesh->mNumVertices, aiVector3D(0.0f, 1.0f, 0.0f));
			repair(mesh->mTextureCoords[0], mesh->mNumVertices, aiVector3D(0.0f, 0.0f, 0.0f));
			return replaced;
		}

		const char* OnOff(bool isOn) { return isOn ? "on" : "off"; }

		Vector3f ToVector3f(const aiVector3D& vector) { return Vector3f(vector.x, vector.y, vector.z); }
	} // namespace

	MeshResource::MeshResource(const String& path)
	{
		ObjImportNotes notes;
		Assimp::Importer importer;
		importer.SetIOHandler(new RegularFileIOSystem(&notes));
		// Read first and post-process after the faces are checked: the same steps as reading with the flags.
		const aiScene* scene = importer.ReadFile(path.GetCStr(), 0);
		if (scene)
		{
			const std::string tooLarge = CheckFaceBounds(scene);
			if (!tooLarge.empty())
			{
				gConsole.LogError("Error Importing Asset: {}", path + " is refused: " + tooLarge.c_str());
				throw ResourceLoadFailedException();
			}
			scene = importer.ApplyPostProcessing(IMPORT_FLAGS);
		}
		if (!scene)
		{
			gConsole.LogError("Error Importing Asset: {}", importer.GetErrorString());
			throw ResourceLoadFailedException();
		}
		WarnAboutObjNotes(path, notes);

		// Some non-model files (binary data, for one) import as an empty scene; a model that draws nothing is
		// refused like an unreadable one.
		unsigned int triangleMeshCount = 0;
		unsigned int finiteMeshCount = 0;
		for (unsigned int index = 0; index < scene->mNumMeshes; ++index)
		{
			const aiMesh* mesh = scene->mMeshes[index];
			const bool isTriangleMesh = IsTriangleMesh(mesh);
			triangleMeshCount += isTriangleMesh ? 1 : 0;
			finiteMeshCount += isTriangleMesh && HasFinitePositions(mesh) ? 1 : 0;
		}
		if (finiteMeshCount == 0)
		{
			const char* what = triangleMeshCount == 0 ? "No triangle meshes in "
			                                          : "No triangle meshes with finite "
			                                            "positions in ";
			gConsole.LogError("Error Importing Asset: {}", what + path);
			throw ResourceLoadFailedException();
		}

		gConsole.LogDebug("Loading model {} sucessfull.", path);
		for (unsigned int index = 0; index < scene->mNumMeshes; ++index)
		{
			aiMesh* mesh = scene->mMeshes[index];
			if (!IsTriangleMesh(mesh))
			{
				gConsole.LogWarning("Skipping mesh entry: {} of {}, its faces are not triangles", mesh->mName.C_Str(),
				                    path);
				continue;
			}
			if (!HasFinitePositions(mesh))
			{
				gConsole.LogWarning("Skipping mesh entry: {} of {}, some of its positions are not finite numbers",
				                    mesh->mName.C_Str(), path);
				continue;
			}
			if (const u64 replaced = ReplaceNonFiniteAttributes(mesh))
				gConsole.LogWarning("Mesh entry: {} of {} had {} normals, tangents or texture coordinates that are not "
				                    "finite numbers; they were replaced",
				                    mesh->mName.C_Str(), path, replaced);
			SubMeshes.EmplaceBack(std::make_unique<SubMesh>(path, mesh, scene->mMaterials[mesh->mMaterialIndex]));
		}
	}

	MeshResource::~MeshResource() = default;

	MeshResource::SubMesh::SubMesh(const String& path, aiMesh* mesh, aiMaterial* material)
	{
		LoadGeometry(mesh);
		MeshData.EmissiveMap = LoadTexture(material, path, aiTextureType_EMISSIVE, eTextureUsageType::EMISSIVE);
		MeshData.AlbedoMap = LoadTexture(material, path, aiTextureType_DIFFUSE, eTextureUsageType::ALBEDO);
		MeshData.MetallicMap = LoadTexture(material, path, aiTextureType_SPECULAR, eTextureUsageType::METALLIC);
		MeshData.RoughnessMap = LoadTexture(material, path, aiTextureType_SHININESS, eTextureUsageType::ROUGHNESS);
		MeshData.NormalMap = LoadTexture(material, path, aiTextureType_HEIGHT, eTextureUsageType::NORMAL);
		MeshData.AmbientOcclusionMap =
		    LoadTexture(material, path, aiTextureType_AMBIENT, eTextureUsageType::AMBIENT_OCCLUSION);
	}

	MeshResource::SubMesh::~SubMesh() = default;

	void MeshResource::SubMesh::LoadGeometry(aiMesh* mesh)
	{
		const unsigned int vertexCount = mesh->mNumVertices;
		const unsigned int faceCount = mesh->mNumFaces;

		if (mesh->HasPositions() && vertexCount > 0)
		{
			MeshData.Positions.Reserve(vertexCount);
			for (unsigned int vertex = 0; vertex < vertexCount; ++vertex)
				MeshData.Positions.PushBack(ToVector3f(mesh->mVertices[vertex]));
		}
		if (mesh->HasTextureCoords(0) && vertexCount > 0)
		{
			MeshData.TextCoords.Reserve(vertexCount);
			for (unsigned int vertex = 0; vertex < vertexCount; ++vertex)
			{
				const aiVector3D& coord = mesh->mTextureCoords[0][vertex];
				MeshData.TextCoords.PushBack(Mesh::TextCoord{coord.x, coord.y});
			}
		}
		if (mesh->HasNormals() && vertexCount > 0)
		{
			MeshData.Normals.Reserve(vertexCount);
			for (unsigned int vertex = 0; vertex < vertexCount; ++vertex)
				MeshData.Normals.PushBack(ToVector3f(mesh->mNormals[vertex]));
		}
		// Tangents without bitangents (or the other way round) are of no use to the shaders: neither is kept.
		if (mesh->HasTangentsAndBitangents() && vertexCount > 0)
		{
			MeshData.Tangents.Reserve(vertexCount);
			MeshData.Bitangents.Reserve(vertexCount);
			for (unsigned int vertex = 0; vertex < vertexCount; ++vertex)
			{
				MeshData.Tangents.PushBack(ToVector3f(mesh->mTangents[vertex]));
				MeshData.Bitangents.PushBack(ToVector3f(mesh->mBitangents[vertex]));
			}
		}
		if (mesh->HasFaces() && faceCount > 0)
		{
			MeshData.Indicies.Reserve(static_cast<u64>(faceCount) * 3);
			for (unsigned int face = 0; face < faceCount; ++face)
			{
				const aiFace& indices = mesh->mFaces[face];
				MeshData.Indicies.PushBack(indices.mIndices[0]);
				MeshData.Indicies.PushBack(indices.mIndices[1]);
				MeshData.Indicies.PushBack(indices.mIndices[2]);
			}
		}

		MeshProxy = gEngine->GetRenderingDevice()->CreateMesh();
		MeshProxy->SetContent(MeshData);

		gConsole.LogDebug("Loaded mesh entry: {} with {} vertices, {} faces and parameters: pos[{}], tex_coord[{}], "
		                  "norm[{}], faces[{}]",
		                  mesh->mName.C_Str(), MeshData.Positions.GetSize(), faceCount, OnOff(mesh->HasPositions()),
		                  OnOff(mesh->HasTextureCoords(0)), OnOff(mesh->HasNormals()), OnOff(mesh->HasFaces()));
	}

	TextureResource* MeshResource::SubMesh::LoadTexture(const aiMaterial* material, const String& path,
	                                                    unsigned int type, eTextureUsageType usage)
	{
		aiString texturePath;
		if (aiGetMaterialTexture(material, static_cast<aiTextureType>(type), 0, &texturePath) != aiReturn_SUCCESS)
		{
			gConsole.LogDebug("Failed to load texture for material: {}", path);
			return nullptr;
		}

		// Texture paths in model files are relative to the model's folder and may be written with backslashes.
		const std::string modelPath = path.Replace('\\', '/').GetStdString();
		const std::size_t lastSlash = modelPath.rfind('/');
		const String folder(lastSlash == std::string::npos ? std::string() : modelPath.substr(0, lastSlash + 1));
		const String fullTexturePath = (folder + texturePath.C_Str()).Replace('\\', '/');

		// The folder already starts with the model's asset root, so no prefix is added.
		TextureResource* texture =
		    ResourceManager<TextureResource>::Load(fullTexturePath, eResourceSource::NONE, usage);
		if (texture)
			gConsole.LogDebug("Succeded to load texture: {}", fullTexturePath);
		else
			gConsole.LogError("Failed to load texture: {}", fullTexturePath);
		return texture;
	}
} // namespace Vorn
