/*
 * Tests TextureResource loading through ResourceManager against a TestEngine whose device log
 * records each texture created, its channel count, its usage and its uploaded content. Image files
 * are first written by the fixture helpers WritePng and WriteHdr, then loaded under a chosen
 * eTextureUsageType. The cases cover channel expansion per usage, bottom-up row order, HDR float
 * uploads, refusals for bad channel counts, missing or truncated files, unknown usages and images
 * larger than the device's maximum texture size. Every loaded texture is released, because
 * TearDown requires the registry empty and no live proxies.
 */
#include "fixtures/consolecapture.hpp"
#include "fixtures/testengine.hpp"
#include "fixtures/testimages.hpp"
#include "resources/textureresource.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace VornTests;

namespace
{
	class TextureResourceTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			Engine.Init();
			Console = std::make_unique<ConsoleCapture>();
		}
		void TearDown() override
		{
			EXPECT_TRUE(Impl::gTextureResourcesMap.empty()) << "a test kept a texture";
			EXPECT_EQ(Engine.DeviceLog.LiveProxies, 0);
		}

		// Returns the most recently created device texture. Callers must first make sure at least
		// one exists, since back() on an empty log is undefined.
		const TestRenderingDeviceLog::TextureRecord& LastTexture() const { return Engine.DeviceLog.Textures.back(); }

		TestEngine Engine;
		std::unique_ptr<ConsoleCapture> Console;
	};

} // namespace

TEST_F(TextureResourceTest, TwoByOneRgbPngAsAlbedoReachesTheDeviceWithFourChannels)
{
	// Writes a 2 by 1 image with 3 channels: pixel one is 10,20,30 and pixel two is 40,50,60.
	WritePng("Textures/pair.png", 2, 1, 3, {10, 20, 30, 40, 50, 60});

	TextureResource* texture =
	    ResourceManager<TextureResource>::Load("Textures/pair.png", eResourceSource::NONE, eTextureUsageType::ALBEDO);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(texture->GetWidth(), 2);
	EXPECT_EQ(texture->GetHeight(), 1);
	// The resource reports the channel count of the file, while the device may receive a different
	// count.
	EXPECT_EQ(texture->GetChannels(), 3) << "the file's count, not the device's";
	ASSERT_EQ(Engine.DeviceLog.Textures.size(), 1u);
	EXPECT_EQ(LastTexture().Width, 2u);
	EXPECT_EQ(LastTexture().Height, 1u);
	EXPECT_EQ(LastTexture().Channels, 4u);
	EXPECT_EQ(LastTexture().Usage, eTextureUsageType::ALBEDO);
	EXPECT_EQ(LastTexture().SetContentCalls, 1);
	EXPECT_EQ(LastTexture().SetContentHDRCalls, 0);
	// ALBEDO asks for 4 channels, so each RGB pixel gains an alpha of 255: 10,20,30 becomes
	// 10,20,30,255.
	EXPECT_EQ(LastTexture().Content, (std::vector<unsigned char>{10, 20, 30, 255, 40, 50, 60, 255}));
	// In a freshly initialised engine the first proxy gets ID 1.
	EXPECT_EQ(texture->GetTextureProxy()->GetResourceID(), 1u);
	// The usage is logged as its integer value, so ALBEDO prints 0. The whole log is compared, so
	// any added or reordered info line fails this test.
	EXPECT_EQ(Console->GetText(),
	          "[INFO] ResourceManager: Loading: Textures/pair.png\n"
	          "[INFO] TextureResource::TextureResource path: Textures/pair.png usage: 0\n"
	          "[INFO] TextureResource::TextureResource loaded width: 2, height: 1, channels: 3, desiredChannels: 4\n");

	ResourceManager<TextureResource>::Release(texture);
}

TEST_F(TextureResourceTest, DeviceReceivesTheBottomRowFirst)
{
	// Top row dark, bottom row light; grey levels tell the pixels apart.
	WritePng("rows.png", 2, 2, 1, {1, 2, 200, 201});

	TextureResource* texture =
	    ResourceManager<TextureResource>::Load("rows.png", eResourceSource::NONE, eTextureUsageType::NORMAL);
	ASSERT_NE(texture, nullptr);
	// The bottom row (200, 201) arrives first, then the top row (1, 2). NORMAL asks for 3
	// channels, so each grey level is repeated three times.
	EXPECT_EQ(LastTexture().Content, (std::vector<unsigned char>{200, 200, 200, 201, 201, 201, 1, 1, 1, 2, 2, 2}));
	ResourceManager<TextureResource>::Release(texture);
}

TEST_F(TextureResourceTest, UsageDecidesTheChannelCountAskedForAndHandedToTheDevice)
{
	WritePng("any.png", 2, 1, 3, {1, 2, 3, 4, 5, 6});
	// Only ALBEDO, EMISSIVE and RENDER_TARGET ask for 4 channels. Every other usage listed asks
	// for 3.
	const struct
	{
		eTextureUsageType Usage;
		std::size_t Channels;
	} cases[] = {
	    {eTextureUsageType::ALBEDO, 4},    {eTextureUsageType::METALLIC, 3},
	    {eTextureUsageType::ROUGHNESS, 3}, {eTextureUsageType::AMBIENT_OCCLUSION, 3},
	    {eTextureUsageType::EMISSIVE, 4},  {eTextureUsageType::NORMAL, 3},
	    {eTextureUsageType::FONT, 3},      {eTextureUsageType::RENDER_TARGET, 4},
	};
	for (const auto& c : cases)
	{
		// Cleared per case, so the desiredChannels line checked below belongs to this load.
		Console->Clear();
		TextureResource* texture = ResourceManager<TextureResource>::Load("any.png", eResourceSource::NONE, c.Usage);
		ASSERT_NE(texture, nullptr);
		EXPECT_EQ(LastTexture().Usage, c.Usage);
		EXPECT_EQ(LastTexture().Channels, c.Channels) << static_cast<int>(c.Usage);
		// The image has 2 pixels, so the content holds 2 times the channel count bytes.
		EXPECT_EQ(LastTexture().Content.size(), 2 * c.Channels);
		EXPECT_TRUE(Console->Contains("desiredChannels: " + std::to_string(c.Channels) + "\n"));
		ResourceManager<TextureResource>::Release(texture);
	}
}

TEST_F(TextureResourceTest, HdrTextureIsCreatedWithThreeChannelsAndGetsFloats)
{
	WriteHdr("HDR/sky.hdr", 2, 1, {1.0f, 2.0f, 4.0f, 8.0f, 0.5f, 0.25f});

	TextureResource* texture =
	    ResourceManager<TextureResource>::Load("HDR/sky.hdr", eResourceSource::NONE, eTextureUsageType::HDR);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(texture->GetChannels(), 3);
	EXPECT_EQ(LastTexture().Channels, 3u);
	EXPECT_EQ(LastTexture().Usage, eTextureUsageType::HDR);
	EXPECT_EQ(LastTexture().SetContentHDRCalls, 1);
	EXPECT_EQ(LastTexture().SetContentCalls, 0);
	// The floats reach the device unchanged and in file order. With a single row, flipping the
	// rows changes nothing here.
	EXPECT_EQ(LastTexture().ContentHDR, (std::vector<float>{1.0f, 2.0f, 4.0f, 8.0f, 0.5f, 0.25f}));
	EXPECT_EQ(Console->GetText(), "[INFO] ResourceManager: Loading: HDR/sky.hdr\n"
	                              "[INFO] TextureResource::TextureResource path: HDR/sky.hdr usage: 7\n"
	                              "[INFO] TextureResource::TextureResource loaded width: 2, height: 1, channels: 3\n");
	ResourceManager<TextureResource>::Release(texture);
}

TEST_F(TextureResourceTest, ByteImageLoadedAsHdrKeepsItsChannelCountWhileTheDeviceGetsThree)
{
	WritePng("rgba.png", 1, 1, 4, {255, 0, 255, 255});

	TextureResource* texture =
	    ResourceManager<TextureResource>::Load("rgba.png", eResourceSource::NONE, eTextureUsageType::HDR);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(texture->GetChannels(), 4);
	EXPECT_EQ(LastTexture().Channels, 3u);
	// Bytes are scaled to the 0 to 1 range, and only the first three channels are kept:
	// 255,0,255,255 becomes 1,0,1.
	EXPECT_EQ(LastTexture().ContentHDR, (std::vector<float>{1.0f, 0.0f, 1.0f}));
	ResourceManager<TextureResource>::Release(texture);
}

TEST_F(TextureResourceTest, GreyImageLoadedAsHdrIsRefusedRatherThanReadPastItsEnd)
{
	// A one-channel image cannot fill the three floats per texel that an HDR texture needs, so the
	// load is refused.
	WritePng("grey.png", 2, 2, 1, {0, 64, 128, 255});

	EXPECT_EQ(ResourceManager<TextureResource>::Load("grey.png", eResourceSource::NONE, eTextureUsageType::HDR),
	          nullptr);
	// The refusal comes before any device texture is created.
	EXPECT_TRUE(Engine.DeviceLog.Textures.empty());
	EXPECT_TRUE(Console->Contains("[ERROR] TextureResource::TextureResource grey.png has 1 channels, an HDR texture "
	                              "needs 3\n[ERROR] Resource loading failed! grey.png\n"));
}

TEST_F(TextureResourceTest, MissingFileGivesNullAndLeavesTheRegistryUnchanged)
{
	WritePng("kept.png", 1, 1, 3, {1, 2, 3});
	// A successful load first, to show that a later failure leaves existing entries and their
	// reference counts untouched.
	TextureResource* kept =
	    ResourceManager<TextureResource>::Load("kept.png", eResourceSource::NONE, eTextureUsageType::ALBEDO);
	Console->Clear();

	EXPECT_EQ(ResourceManager<TextureResource>::Load("nowhere.png", eResourceSource::NONE, eTextureUsageType::ALBEDO),
	          nullptr);
	ASSERT_EQ(Impl::gTextureResourcesMap.size(), 1u);
	EXPECT_EQ(Impl::gTextureResourcesMap.begin()->second.get(), kept);
	// The failed load neither added a reference to nor removed the texture already registered.
	EXPECT_EQ(kept->GetRefCount(), 1u);
	EXPECT_EQ(Engine.DeviceLog.Textures.size(), 1u) << "nothing is created on the device";
	EXPECT_EQ(Console->GetText(), "[INFO] ResourceManager: Loading: nowhere.png\n"
	                              "[INFO] TextureResource::TextureResource path: nowhere.png usage: 0\n"
	                              "[INFO] Vorn::LoadImage Failed to load: nowhere.png, reason: can't fopen\n"
	                              "[ERROR] Resource loading failed! nowhere.png\n");
	ResourceManager<TextureResource>::Release(kept);
}

TEST_F(TextureResourceTest, DamagedFilesGiveNullWithTheLoadersReason)
{
	WritePng("whole.png", 16, 16, 3, NoisyPixels(16 * 16 * 3));
	const std::string png = ReadFile("whole.png");
	// Half of a valid PNG, so the decoder runs out of data partway through.
	WriteFile("truncated.png", png.substr(0, png.size() / 2));
	WriteHdr("whole.hdr", 32, 8, std::vector<float>(32 * 8 * 3, 2.0f));
	const std::string hdr = ReadFile("whole.hdr");
	// Two thirds of a valid HDR file, cut inside its pixel data.
	WriteFile("truncated.hdr", hdr.substr(0, hdr.size() * 2 / 3));

	const struct
	{
		const char* Path;
		eTextureUsageType Usage;
		std::string LoaderLine;
	} cases[] = {
	    {"truncated.png", eTextureUsageType::ALBEDO,
	     "[INFO] Vorn::LoadImage Failed to load: truncated.png, reason: outofdata\n"},
	    {"truncated.hdr", eTextureUsageType::HDR,
	     "[INFO] Vorn::LoadImageHDR Failed to load: truncated.hdr, reason: truncated HDR data\n"},
	};
	for (const auto& c : cases)
	{
		Console->Clear();
		EXPECT_EQ(ResourceManager<TextureResource>::Load(c.Path, eResourceSource::NONE, c.Usage), nullptr);
		EXPECT_EQ(Console->GetText(), "[INFO] ResourceManager: Loading: " + std::string(c.Path) +
		                                  "\n[INFO] TextureResource::TextureResource path: " + c.Path +
		                                  " usage: " + std::to_string(static_cast<int>(c.Usage)) + "\n" + c.LoaderLine +
		                                  "[ERROR] Resource loading failed! " + c.Path + "\n");
	}
	EXPECT_TRUE(Engine.DeviceLog.Textures.empty());
}

TEST(TextureResourceUsageDeathTest, UsageOutsideTheEnumerationStops)
{
	// The test has no fixture, and the death is expected before any file is opened, so "any.png"
	// need not exist.
	EXPECT_DEATH(ResourceManager<TextureResource>::Load("any.png", eResourceSource::NONE, eTextureUsageType::_COUNT),
	             "Uknown eTextureUsageType!");
}

// An image the device cannot hold is refused from its header, before any pixel is decoded; one that fits loads.
TEST_F(TextureResourceTest, ImagesLargerThanTheDevicesLargestTextureAreRefusedFromTheirHeader)
{
	// The limit applies to each dimension separately and is inclusive: 64 by 64 fits, while 65
	// wide or 300 tall does not.
	Engine.DeviceLog.MaxTextureSize = 64;
	WritePng("fits.png", 64, 64, 3, std::vector<unsigned char>(64 * 64 * 3, 7));
	WritePng("wide.png", 65, 2, 3, std::vector<unsigned char>(65 * 2 * 3, 7));
	WritePng("tall.png", 2, 300, 3, std::vector<unsigned char>(2 * 300 * 3, 7));
	WriteHdr("wide.hdr", 80, 1, std::vector<float>(80 * 3, 1.0f));

	const struct
	{
		const char* Path;
		eTextureUsageType Usage;
		const char* Refusal; // null: it loads
	} cases[] = {
	    {"fits.png", eTextureUsageType::ALBEDO, nullptr},
	    {"wide.png", eTextureUsageType::ALBEDO,
	     "[ERROR] wide.png: the image is 65 x 2 texels, larger than the "
	     "device's largest texture of 64 x 64\n"},
	    {"tall.png", eTextureUsageType::NORMAL,
	     "[ERROR] tall.png: the image is 2 x 300 texels, larger than the "
	     "device's largest texture of 64 x 64\n"},
	    {"wide.hdr", eTextureUsageType::HDR,
	     "[ERROR] wide.hdr: the image is 80 x 1 texels, larger than the device's "
	     "largest texture of 64 x 64\n"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Path);
		Console->Clear();
		const std::size_t texturesBefore = Engine.DeviceLog.Textures.size();
		TextureResource* texture = ResourceManager<TextureResource>::Load(c.Path, eResourceSource::NONE, c.Usage);
		// The one case that fits is checked and released, then the loop moves on, skipping the
		// refusal checks.
		if (!c.Refusal)
		{
			ASSERT_NE(texture, nullptr) << Console->GetText();
			EXPECT_EQ(LastTexture().Width, 64u);
			ResourceManager<TextureResource>::Release(texture);
			continue;
		}
		EXPECT_EQ(texture, nullptr);
		// A refused image creates no device texture.
		EXPECT_EQ(Engine.DeviceLog.Textures.size(), texturesBefore);
		EXPECT_TRUE(Console->Contains(std::string(c.Refusal) + "[ERROR] Resource loading failed! " + c.Path + "\n"))
		    << Console->GetText();
		// Refused from the header: no decoder ran, so neither its failure line nor a size line was logged.
		EXPECT_FALSE(Console->Contains("Failed to load")) << Console->GetText();
		EXPECT_FALSE(Console->Contains("loaded width")) << Console->GetText();
	}
}
