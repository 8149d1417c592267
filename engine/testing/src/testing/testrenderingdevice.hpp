#pragma once

#include "defines.hpp"
#include "rendering/irenderingdevice.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Vorn::Testing
{
	// What a test device and its proxies were given; outlives the device, which the engine destroys.
	struct TestRenderingDeviceLog
	{
		struct SubContentRect
		{
			std::size_t Width = 0;
			std::size_t Height = 0;
			std::size_t OffsetX = 0;
			std::size_t OffsetY = 0;
		};

		struct TextureRecord
		{
			std::size_t Width = 0;
			std::size_t Height = 0;
			std::size_t Channels = 0;
			Vorn::eTextureUsageType Usage = Vorn::eTextureUsageType::_COUNT;
			int SetContentCalls = 0;
			int SetContentHDRCalls = 0;
			int SetSubContentCalls = 0;
			std::vector<SubContentRect> SubContentRects{}; // one per SetSubContent, in call order
			// What the last SetContent or SetContentHDR uploaded: width * height * channels values.
			std::vector<unsigned char> Content{};
			std::vector<float> ContentHDR{};
		};

		std::vector<std::string>* Trace = nullptr; // shared with the game, when set
		int InitCalls = 0;
		int RenderWorldCalls = 0;
		int ResizeCalls = 0;
		Vorn::ScreenSize LastResize;
		Vorn::World* LastRenderedWorld = nullptr;
		// Called by every RenderWorld, when set, before the world's debug lines are emptied as a device does.
		std::function<void(Vorn::World*)> OnRenderWorld;

		int LiveProxies = 0;
		std::vector<TextureRecord> Textures; // in creation order
		std::vector<Vorn::eCubemapSide> CubemapSidesSet;
		std::size_t CubemapWidth = 0;
		std::size_t CubemapHeight = 0;
		std::vector<std::vector<float>> CubemapFaces; // width * height * 3 floats per SetContent, in call order
		std::vector<Vorn::TextFieldLetter> LastText;
		int TextSetCalls = 0; // SetText calls of every text field buffer
		int MeshSetContentCalls = 0;
		int ParticleUpdateCalls = 0;
		Vorn::u64 LastParticleInstances = 0; // live particles of the emitter given to the last Update
		// What GetMaxTextureSize reports; the minimum every OpenGL 4.3 device takes unless a test sets another.
		std::size_t MaxTextureSize = 16384;
	};

	// A headless device: draws nothing, records every call, and hands out proxies that record their data.
	class TestRenderingDevice : public Vorn::IRenderingDevice
	{
	public:
		explicit TestRenderingDevice(TestRenderingDeviceLog* log, Vorn::ScreenSize size = {1280, 720});
		~TestRenderingDevice() override;

		void Resize(Vorn::ScreenSize const& size) override;
		Vorn::ScreenSize const& GetScreenSize() const override { return Size; }
		void RenderWorld(Vorn::World* world) override;
		void Init() override;

		std::unique_ptr<Vorn::ITextureDeviceProxy> CreateTexture(std::size_t width, std::size_t height,
		                                                         std::size_t channels,
		                                                         Vorn::eTextureUsageType usage) override;
		std::unique_ptr<Vorn::ICubemapDeviceProxy> CreateCubemap(std::size_t width, std::size_t height) override;
		std::unique_ptr<Vorn::ITextFieldBufferDeviceProxy> CreateTextFieldBuffer() override;
		std::unique_ptr<Vorn::IMeshDeviceProxy> CreateMesh() override;
		std::unique_ptr<Vorn::IParticleDeviceProxy> CreateParticle() override;
		std::size_t GetMaxTextureSize() const override { return Log->MaxTextureSize; }

	private:
		void Record(const std::string& event);

		TestRenderingDeviceLog* Log;
		Vorn::ScreenSize Size;
	};
} // namespace Vorn::Testing
