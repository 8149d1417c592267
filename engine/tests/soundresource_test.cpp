/*
 * Tests an Ogg Vorbis decoder (DecodeOggVorbis and Impl::ConvertSample) and the loading of
 * SoundResource through ResourceManager into OpenAL buffers. The helpers in the anonymous
 * namespace call libogg and libvorbis directly to build inputs: they split a file into pages,
 * rebuild its headers with a replacement comment packet, lay its packets out on more pages, and
 * reseal page checksums after edits. libvorbisfile's own decode of the same file is the reference
 * for sample values. Each failure case checks the thrown OggDecoderException text and the matching
 * line captured by ConsoleCapture. The resource tests run in a fixture that starts the test engine
 * and, on teardown, expects the global sound map to be empty, so every Load that succeeds must be
 * paired with a Release.
 */
#include "audio/oggvorbisdecoder.hpp"
#include "audio/soundresource.hpp"

#include "fixtures/consolecapture.hpp"
#include "fixtures/testengine.hpp"

#include <gtest/gtest.h>

#include <al.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Vorn;
using namespace VornTests;

namespace
{
	// Both tones are checked to last about one second at 44100 Hz, and the stereo one must be
	// larger than one 4096-byte chunk.
	const std::string MONO_TONE = VORN_TEST_SOUNDS_PATH "tone_mono.ogg";
	const std::string STEREO_TONE = VORN_TEST_SOUNDS_PATH "tone_stereo.ogg";

	// Sounds whose whole file fits in one decoder chunk, with their channels, rate and length.
	const struct ShortSound
	{
		std::string Path;
		int Channels;
		long SampleRate;
		// Multiplied by SampleRate and Channels to predict the interleaved sample count within 2;
		// for example, 0.06 × 22050 × 2 = 2646.
		double Seconds;
	} SHORT_SOUNDS[] = {
	    {VORN_TEST_SOUNDS_PATH "blip_mono_0.02.ogg", 1, 44100, 0.02},
	    {VORN_TEST_SOUNDS_PATH "blip_mono_0.06.ogg", 1, 44100, 0.06},
	    {VORN_TEST_SOUNDS_PATH "blip_mono_0.1.ogg", 1, 44100, 0.1},
	    {VORN_TEST_SOUNDS_PATH "blip_stereo_0.06.ogg", 2, 22050, 0.06},
	};

	std::string ReadBytes(const std::string& path) { return ReadFile(path); }

	// The pointer aliases the string's storage, so it is valid only while that string lives and is
	// not changed.
	const u8* Bytes(const std::string& file) { return reinterpret_cast<const u8*>(file.data()); }

	// A sync state holding the whole file; the caller clears it.
	void FeedWholeFile(ogg_sync_state& sync, const std::string& file)
	{
		// The whole file is written into the sync buffer at once, so every complete page can be
		// paged out without feeding more input; ogg_sync_clear is left to the caller.
		ogg_sync_init(&sync);
		char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
		std::memcpy(buffer, file.data(), file.size());
		ogg_sync_wrote(&sync, static_cast<long>(file.size()));
	}

	// Recomputes the checksum of a page (header then body) after its bytes were changed.
	void ResealPage(std::string& page)
	{
		ogg_page view;
		view.header = reinterpret_cast<unsigned char*>(page.data());
		// An Ogg page header is 27 fixed bytes plus one lacing byte per segment, and byte 26 holds
		// the segment count; with 3 segments, header_len is 30.
		view.header_len = 27 + static_cast<unsigned char>(page[26]);
		view.body = view.header + view.header_len;
		view.body_len = static_cast<long>(page.size()) - view.header_len;
		// The view points into `page` itself, so the new CRC is written straight into the string's
		// header bytes.
		ogg_page_checksum_set(&view);
	}

	// The pages of an Ogg file as they lie in it, each header then body.
	std::vector<std::string> SplitPages(const std::string& file)
	{
		std::vector<std::string> pages;
		ogg_sync_state sync;
		FeedWholeFile(sync, file);
		ogg_page page;
		// The loop stops at the first result other than 1, so a trailing partial page is left out
		// and a loss of sync ends the list.
		while (ogg_sync_pageout(&sync, &page) == 1)
			pages.push_back(std::string(reinterpret_cast<const char*>(page.header), page.header_len) +
			                std::string(reinterpret_cast<const char*>(page.body), page.body_len));
		ogg_sync_clear(&sync);
		return pages;
	}

	// The three header packets of a Vorbis file, in order.
	std::vector<std::string> HeaderPackets(const std::string& file)
	{
		std::vector<std::string> packets;
		ogg_sync_state sync;
		FeedWholeFile(sync, file);
		ogg_stream_state stream;
		ogg_page page;
		ogg_packet packet;
		bool hasStream = false;
		// The stream is created from the first page's serial number and is created only once.
		// Reading stops as soon as three packets are out, so audio packets on a shared page are
		// not collected.
		while (packets.size() < 3 && ogg_sync_pageout(&sync, &page) == 1)
		{
			if (!hasStream)
				ogg_stream_init(&stream, ogg_page_serialno(&page));
			hasStream = true;
			ogg_stream_pagein(&stream, &page);
			while (packets.size() < 3 && ogg_stream_packetout(&stream, &packet) == 1)
				packets.push_back(std::string(reinterpret_cast<const char*>(packet.packet), packet.bytes));
		}
		if (hasStream)
			ogg_stream_clear(&stream);
		ogg_sync_clear(&sync);
		return packets;
	}

	// The header pages of a file whose comment header is `comment` (raw packet bytes) and whose other headers are
	// those of `file`.
	std::string HeaderPagesWithComment(const std::string& file, const std::string& comment)
	{
		const std::vector<std::string> headers = HeaderPackets(file);
		ogg_stream_state stream;
		// Serial 7 is the number that LongHeadersFedInChunksDecodeTheWholeSound later writes into
		// the copied audio pages so that they join this stream.
		ogg_stream_init(&stream, 7);
		std::string pages;
		for (std::size_t index = 0; index < headers.size(); ++index)
		{
			// Index 1 is the comment header, which is the only header that gets replaced.
			const std::string& bytes = index == 1 ? comment : headers[index];
			// Zero-initialising the packet leaves granulepos and e_o_s at 0; only the first packet
			// gets b_o_s.
			ogg_packet packet = {};
			packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
			packet.bytes = static_cast<long>(bytes.size());
			packet.b_o_s = index == 0 ? 1 : 0;
			packet.packetno = static_cast<ogg_int64_t>(index);
			ogg_stream_packetin(&stream, &packet);
		}
		ogg_page page;
		// Flushing forces every buffered packet onto pages even when a page is not full, and no
		// end-of-stream flag is set.
		while (ogg_stream_flush(&stream, &page) != 0)
			pages += std::string(reinterpret_cast<const char*>(page.header), page.header_len) +
			         std::string(reinterpret_cast<const char*>(page.body), page.body_len);
		ogg_stream_clear(&stream);
		return pages;
	}

	// The same stream laid out again with at most `packetsPerPage` audio packets a page, so it has many pages.
	std::string Repaginate(const std::string& file, int packetsPerPage)
	{
		ogg_sync_state sync;
		FeedWholeFile(sync, file);
		ogg_stream_state input;
		ogg_stream_state output;
		// The copied packets keep their own granulepos and e_o_s values; only the page layout and
		// the serial number change.
		ogg_stream_init(&output, 9);
		std::string result;
		// Every call below passes true, so pages are always flushed rather than paged out when
		// full.
		auto take = [&](bool isFlush)
		{
			ogg_page page;
			while (isFlush ? ogg_stream_flush(&output, &page) != 0 : ogg_stream_pageout(&output, &page) != 0)
				result += std::string(reinterpret_cast<const char*>(page.header), page.header_len) +
				          std::string(reinterpret_cast<const char*>(page.body), page.body_len);
		};
		ogg_page page;
		ogg_packet packet;
		bool hasInput = false;
		int packetCount = 0;
		while (ogg_sync_pageout(&sync, &page) == 1)
		{
			if (!hasInput)
				ogg_stream_init(&input, ogg_page_serialno(&page));
			hasInput = true;
			ogg_stream_pagein(&input, &page);
			while (ogg_stream_packetout(&input, &packet) == 1)
			{
				ogg_stream_packetin(&output, &packet);
				++packetCount;
				// Headers on pages of their own, then a page every few packets.
				if (packetCount == 3 || (packetCount > 3 && (packetCount - 3) % packetsPerPage == 0))
					take(true);
			}
		}
		// This picks up whatever packets the last group left unflushed.
		take(true);
		if (hasInput)
			ogg_stream_clear(&input);
		ogg_stream_clear(&output);
		ogg_sync_clear(&sync);
		return result;
	}

	// A comment header packet padded with a long tag, so the headers span several 4096-byte chunks.
	std::string LongCommentPacket()
	{
		vorbis_comment comment;
		vorbis_comment_init(&comment);
		// A 12000-byte tag makes the comment packet alone larger than two 4096-byte chunks.
		const std::string padding(12000, 'x');
		vorbis_comment_add_tag(&comment, "PADDING", padding.c_str());
		ogg_packet packet;
		vorbis_commentheader_out(&comment, &packet);
		std::string bytes(reinterpret_cast<const char*>(packet.packet), packet.bytes);
		// vorbis_commentheader_out allocated the packet data, so it is copied into `bytes` before
		// it is freed.
		ogg_packet_clear(&packet);
		vorbis_comment_clear(&comment);
		return bytes;
	}

	// Interleaved 16-bit samples as libvorbisfile decodes them.
	std::vector<i16> DecodeWithVorbisFile(const std::string& path)
	{
		OggVorbis_File file;
		std::vector<i16> samples;
		// On an open failure the result is empty, which then fails the size comparisons in the
		// callers.
		if (ov_fopen(path.c_str(), &file) != 0)
			return samples;
		char buffer[8192];
		int section = 0;
		// The ov_read arguments ask for little-endian, 2-byte, signed samples; the return value is
		// a byte count, so count / 2 is the number of samples. A result of 0 (end of file) or any
		// negative result ends the loop.
		for (long count = 0; (count = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0;)
		{
			const auto* begin = reinterpret_cast<const i16*>(buffer);
			samples.insert(samples.end(), begin, begin + count / 2);
		}
		ov_clear(&file);
		return samples;
	}

	std::vector<i16> AsSamples(const DecodedSound& sound)
	{
		// Pcm holds bytes of interleaved 16-bit samples; an odd trailing byte would be dropped by
		// the division.
		std::vector<i16> samples(sound.Pcm.size() / 2);
		std::memcpy(samples.data(), sound.Pcm.data(), samples.size() * 2);
		return samples;
	}

	// Resources need the engine's current OpenAL context (the suite runs OpenAL Soft's silent null driver).
	class SoundResourceTest : public ::testing::Test
	{
	protected:
		void SetUp() override { Harness.Init(); }
		// Each test must Release every sound it loads, and a failed load must leave nothing in the
		// map.
		void TearDown() override { EXPECT_TRUE(Impl::gALSoundResourcesMap.empty()) << "a test kept a sound"; }

		static ALint BufferValue(const SoundResource* sound, ALenum parameter)
		{
			// The value starts at −1 so that a query that fails shows up as −1 instead of an
			// uninitialised value.
			ALint value = -1;
			alGetBufferi(static_cast<ALuint>(sound->GetBufferID()), parameter, &value);
			return value;
		}

		TestEngine Harness;
	};
} // namespace

TEST(OggVorbisDecoderTest, SamplesAreScaledByThirtyTwoThousandSevenHundredSixtySevenRoundedDownAfterAHalfAndClamped)
{
	// The expected values follow floor(x × 32767 + 0.5), then a clamp: 0.5 → 16383.5 + 0.5 →
	// 16384; −0.5 → −16383; 1e-4 → floor(3.78) = 3; −1e-4 → floor(−2.78) = −3; 1.00002 → 32768,
	// clamped to 32767; −1.00003 → −32768.
	const struct
	{
		float Sample;
		i16 Expected;
	} cases[] = {
	    {1.0f, 32767},   {-1.0f, -32767},   {0.0f, 0},           {0.5f, 16384}, {-0.5f, -16383}, {2.0f, 32767},
	    {-2.0f, -32768}, {1.00002f, 32767}, {-1.00003f, -32768}, {-1e-6f, 0},   {1e-4f, 3},      {-1e-4f, -3},
	};
	for (const auto& c : cases)
		EXPECT_EQ(Impl::ConvertSample(c.Sample), c.Expected) << c.Sample;
}

TEST(OggVorbisDecoderTest, StereoToneMatchesLibvorbisfileWithinOneStep)
{
	const std::string file = ReadBytes(STEREO_TONE);
	// A file larger than one chunk makes the decoder go through more than one feed.
	ASSERT_GT(file.size(), 4096u);
	const DecodedSound sound = DecodeOggVorbis(Bytes(file), file.size());
	const std::vector<i16> reference = DecodeWithVorbisFile(STEREO_TONE);

	ASSERT_EQ(sound.Channels, 2);
	EXPECT_EQ(sound.SampleRate, 44100);
	const std::vector<i16> decoded = AsSamples(sound);
	ASSERT_EQ(decoded.size(), reference.size());
	int largestDifference = 0;
	for (std::size_t index = 0; index < decoded.size(); ++index)
		largestDifference = std::max(largestDifference, std::abs(decoded[index] - reference[index]));
	EXPECT_LE(largestDifference, 1);
	// The tone itself: half of full scale.
	EXPECT_NEAR(*std::max_element(decoded.begin(), decoded.end()), 16384, 400);
}

// A file of at most one chunk is fed whole and decoded like any other.
TEST(OggVorbisDecoderTest, ShortSoundsOfOneChunkDecodeToTheSamplesLibvorbisfileGives)
{
	for (const ShortSound& shortSound : SHORT_SOUNDS)
	{
		SCOPED_TRACE(shortSound.Path);
		const std::string file = ReadBytes(shortSound.Path);
		ASSERT_GT(file.size(), 0u);
		// This is a precondition rather than the thing under test: the file must fit in one
		// 4096-byte chunk to exercise that path.
		ASSERT_LE(file.size(), 4096u) << "the sound must fit one chunk";

		const DecodedSound sound = DecodeOggVorbis(Bytes(file), file.size());
		const std::vector<i16> reference = DecodeWithVorbisFile(shortSound.Path);

		EXPECT_EQ(sound.Channels, shortSound.Channels);
		EXPECT_EQ(sound.SampleRate, shortSound.SampleRate);
		const std::vector<i16> decoded = AsSamples(sound);
		ASSERT_EQ(decoded.size(), reference.size());
		// For example, 0.02 s of mono at 44100 Hz predicts 882 samples, with a tolerance of 2.
		EXPECT_NEAR(static_cast<double>(decoded.size()),
		            shortSound.Seconds * static_cast<double>(shortSound.SampleRate * shortSound.Channels), 2.0);
		int largestDifference = 0;
		for (std::size_t index = 0; index < decoded.size(); ++index)
			largestDifference = std::max(largestDifference, std::abs(decoded[index] - reference[index]));
		EXPECT_LE(largestDifference, 1);
		EXPECT_GT(*std::max_element(decoded.begin(), decoded.end()), 8000) << "the tone is there, not silence";
	}
}

// A short file cut before its headers are whole fails instead of decoding to nothing.
TEST(OggVorbisDecoderTest, ShortFileCutInsideItsHeadersFailsForWantOfHeaders)
{
	// This is the 0.06 s mono blip.
	const std::string blip = ReadBytes(SHORT_SOUNDS[1].Path);
	const std::vector<std::string> pages = SplitPages(blip);
	ASSERT_GE(pages.size(), 3u);
	const struct
	{
		const char* Name;
		std::string File;
	} cases[] = {
	    {"empty", ""},
	    {"cut inside the first page", blip.substr(0, pages[0].size() / 2)},
	    {"first page only", pages[0]},
	    {"cut inside the codebooks", blip.substr(0, pages[0].size() + pages[1].size() - 10)},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// A fresh capture for each case means the log check sees only that case's output.
		ConsoleCapture console;
		try
		{
			DecodeOggVorbis(Bytes(c.File), c.File.size());
			// Any exception type other than OggDecoderException is not caught here and fails the
			// test.
			ADD_FAILURE() << "no exception";
		}
		catch (const OggDecoderException& exception)
		{
			EXPECT_STREQ(exception.what(), "End of file before finding all Vorbis headers!");
		}
		EXPECT_TRUE(console.Contains("[DEBUG] End of file before finding all Vorbis headers!\n")) << console.GetText();
	}
}

// Each broken file gives its message (logged, and the exception's text) and never more than that.
TEST(OggVorbisDecoderTest, BrokenStreamsFailWithTheirMessage)
{
	const std::string mono = ReadBytes(MONO_TONE);
	const std::vector<std::string> pages = SplitPages(mono);
	ASSERT_GE(pages.size(), 3u);
	// The fixed seed gives the same 9000 noise bytes on every run, which is more than two chunks.
	std::mt19937 random(1234);
	std::string noise(9000, '\0');
	for (char& byte : noise)
		byte = static_cast<char>(random());

	// The codebook packet's signature spoiled, its page's checksum made right again.
	std::string corruptCodebooks = pages[0];
	{
		std::string second = pages[1];
		// The comment packet comes first in the page; the codebook packet starts with 5 "vorbis".
		const std::size_t codebooks = second.find("\x05vorbis", 27);
		ASSERT_NE(codebooks, std::string::npos);
		second[codebooks + 1] = 'X';
		// Resealing keeps the page valid at the Ogg level, so the failure comes from Vorbis header
		// parsing rather than from a page being dropped.
		ResealPage(second);
		corruptCodebooks += second;
		for (std::size_t index = 2; index < pages.size(); ++index)
			corruptCodebooks += pages[index];
	}
	// Headers cut short in the middle of the last of several chunks.
	const std::string longHeaders = HeaderPagesWithComment(mono, LongCommentPacket());
	ASSERT_GT(longHeaders.size(), 3 * 4096u);
	// Cutting 100 bytes off a file longer than three chunks puts the cut inside the last chunk.
	const std::string headersCutShort = longHeaders.substr(0, longHeaders.size() - 100);

	const struct
	{
		const char* Name;
		std::string File;
		const char* Message;
	} cases[] = {
	    {"random bytes", noise, "Input does not appear to be an Ogg bitstream."},
	    {"text", std::string(5000, 'a'), "Input does not appear to be an Ogg bitstream."},
	    {"corrupt codebook header", corruptCodebooks, "Corrupt secondary header.  Exiting."},
	    {"headers cut short in the last chunk", headersCutShort, "End of file before finding all Vorbis headers!"},
	    {"cut inside the headers", mono.substr(0, pages[0].size() + pages[1].size() / 2) + std::string(4096, '\0'),
	     "End of file before finding all Vorbis headers!"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		ConsoleCapture console;
		try
		{
			DecodeOggVorbis(Bytes(c.File), c.File.size());
			ADD_FAILURE() << "no exception";
		}
		catch (const OggDecoderException& exception)
		{
			EXPECT_STREQ(exception.what(), c.Message);
		}
		EXPECT_TRUE(console.Contains(std::string("[DEBUG] ") + c.Message + "\n")) << console.GetText();
	}
}

// Headers that end exactly where the file does are whole: such a file decodes to a sound without samples.
TEST(OggVorbisDecoderTest, HeadersEndingInTheLastChunkAreWhole)
{
	const std::string headersOnly = HeaderPagesWithComment(ReadBytes(MONO_TONE), LongCommentPacket());
	// The size must not be a multiple of 4096, so the headers end partway through a short final
	// chunk.
	ASSERT_NE(headersOnly.size() % 4096, 0u) << "the last chunk is a short one";

	const DecodedSound sound = DecodeOggVorbis(Bytes(headersOnly), headersOnly.size());

	EXPECT_EQ(sound.Channels, 1);
	// Headers alone give a sound with its format set and no samples, not an exception.
	EXPECT_TRUE(sound.Pcm.empty());
}

TEST(OggVorbisDecoderTest, LongHeadersFedInChunksDecodeTheWholeSound)
{
	const std::string mono = ReadBytes(MONO_TONE);
	const std::vector<std::string> pages = SplitPages(mono);
	std::string file = HeaderPagesWithComment(mono, LongCommentPacket());
	// The audio pages belong to the original stream number; give them the new one.
	for (std::size_t index = 2; index < pages.size(); ++index)
	{
		std::string page = pages[index];
		const ogg_uint32_t serial = 7;
		// Bytes 14 to 17 of a page header hold the serial number; the value matches the 7 used by
		// HeaderPagesWithComment, and the page must be resealed after the edit.
		std::memcpy(page.data() + 14, &serial, sizeof(serial));
		ResealPage(page);
		file += page;
	}
	ConsoleCapture console;

	const DecodedSound sound = DecodeOggVorbis(Bytes(file), file.size());

	EXPECT_EQ(sound.Channels, 1);
	// Decoding the rebuilt file must give exactly the samples of the original, so the long comment
	// changes nothing in the audio.
	EXPECT_EQ(AsSamples(sound), AsSamples(DecodeOggVorbis(Bytes(mono), mono.size())));
	EXPECT_TRUE(console.Contains("[DEBUG] PADDING=xxx")) << "comments are logged";
	EXPECT_TRUE(console.Contains("[DEBUG] Bitstream is 1 channel, 44100Hz\n"));
	EXPECT_TRUE(console.Contains("[DEBUG] Encoded by: "));
	EXPECT_TRUE(console.Contains("[DEBUG] blocksize: "));
}

TEST(OggVorbisDecoderTest, DamagedAudioPageIsSkippedWithANoteAndTheRestDecodes)
{
	// Four packets a page gives the file enough pages that damaging one still leaves audio on
	// either side of it.
	const std::string mono = Repaginate(ReadBytes(MONO_TONE), 4);
	const std::vector<std::string> pages = SplitPages(mono);
	ASSERT_GE(pages.size(), 6u);
	std::string damaged;
	for (std::size_t index = 0; index < pages.size(); ++index)
	{
		std::string page = pages[index];
		// A flipped byte in an audio page's body breaks its checksum.
		if (index == 3)
			page[page.size() / 2] = static_cast<char>(page[page.size() / 2] ^ 0x55);
		damaged += page;
	}
	// The full length is measured before the capture starts, so its log lines do not mix with the
	// damaged run's.
	const std::size_t whole = DecodeOggVorbis(Bytes(mono), mono.size()).Pcm.size();
	ConsoleCapture console;

	const DecodedSound sound = DecodeOggVorbis(Bytes(damaged), damaged.size());

	EXPECT_TRUE(console.Contains("[DEBUG] Corrupt or missing data in bitstream; continuing...\n")) << console.GetText();
	EXPECT_GT(sound.Pcm.size(), 0u);
	// Some samples are lost but not all, which shows that the decoder skipped one page and carried
	// on.
	EXPECT_LT(sound.Pcm.size(), whole);
}

// Cut anywhere, a file fails with a message or decodes what it holds; nothing else.
TEST(OggVorbisDecoderTest, TruncatedFilesNeverCrash)
{
	const std::string stereo = ReadBytes(STEREO_TONE);
	const std::size_t fullSamples = DecodeOggVorbis(Bytes(stereo), stereo.size()).Pcm.size();
	// The cuts fall just past the first chunk, a little further in, at a third, at a half, 1000
	// bytes short of the end, and one byte short.
	for (const std::size_t size : {std::size_t{4097}, std::size_t{5000}, stereo.size() / 3, stereo.size() / 2,
	                               stereo.size() - 1000, stereo.size() - 1})
	{
		SCOPED_TRACE(size);
		try
		{
			const DecodedSound sound = DecodeOggVorbis(Bytes(stereo), size);
			// A truncated file may decode part of the sound, but never more samples than the whole
			// file gives.
			EXPECT_LE(sound.Pcm.size(), fullSamples);
		}
		catch (const OggDecoderException& exception)
		{
			// A thrown decoder exception must always carry some message.
			EXPECT_NE(std::string(exception.what()), "");
		}
	}
}

TEST_F(SoundResourceTest, MonoAndStereoFilesFillSixteenBitBuffersOfTheirDuration)
{
	const struct
	{
		std::string Path;
		ALint Channels;
	} cases[] = {{MONO_TONE, 1}, {STEREO_TONE, 2}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Path);
		SoundResource* sound = ResourceManager<SoundResource>::Load(c.Path.c_str(), eResourceSource::NONE);
		ASSERT_NE(sound, nullptr);
		ASSERT_NE(sound->GetBufferID(), 0u);
		EXPECT_EQ(BufferValue(sound, AL_CHANNELS), c.Channels);
		EXPECT_EQ(BufferValue(sound, AL_BITS), 16);
		EXPECT_EQ(BufferValue(sound, AL_FREQUENCY), 44100);
		// AL_SIZE is in bytes, so it is divided by channels × 2 bytes × 44100; for example, stereo
		// 176400 bytes → 1.0 s.
		const double seconds = static_cast<double>(BufferValue(sound, AL_SIZE)) / (c.Channels * 2 * 44100.0);
		EXPECT_NEAR(seconds, 1.0, 0.01);
		// Releasing here keeps the fixture's teardown check on the sound map passing.
		ResourceManager<SoundResource>::Release(sound);
	}
}

TEST_F(SoundResourceTest, FileOfOneChunkOrLessFillsItsBufferLikeAnyOther)
{
	for (const ShortSound& shortSound : SHORT_SOUNDS)
	{
		SCOPED_TRACE(shortSound.Path);
		SoundResource* sound = ResourceManager<SoundResource>::Load(shortSound.Path.c_str(), eResourceSource::NONE);
		ASSERT_NE(sound, nullptr);
		ASSERT_NE(sound->GetBufferID(), 0u);
		EXPECT_EQ(BufferValue(sound, AL_CHANNELS), shortSound.Channels);
		EXPECT_EQ(BufferValue(sound, AL_FREQUENCY), shortSound.SampleRate);
		// The buffer must hold exactly the reference sample count at two bytes per sample.
		EXPECT_EQ(static_cast<std::size_t>(BufferValue(sound, AL_SIZE)),
		          DecodeWithVorbisFile(shortSound.Path).size() * sizeof(i16));
		ResourceManager<SoundResource>::Release(sound);
	}
}

TEST_F(SoundResourceTest, ShortFileWithoutItsHeadersIsAFailedLoadNotAnEmptySound)
{
	const std::string blip = ReadBytes(SHORT_SOUNDS[1].Path);
	// The file keeps the first page plus 100 bytes, which cuts off inside the remaining headers.
	WriteFile("cut.ogg", blip.substr(0, SplitPages(blip)[0].size() + 100));
	ConsoleCapture console;

	EXPECT_EQ(ResourceManager<SoundResource>::Load("cut.ogg", eResourceSource::NONE), nullptr);

	EXPECT_TRUE(console.Contains(
	    "[ERROR] ResourceManager: cut.ogg could not be loaded: End of file before finding all Vorbis headers!\n"))
	    << console.GetText();
	EXPECT_TRUE(console.Contains("[ERROR] Resource loading failed! cut.ogg\n"));
}

TEST_F(SoundResourceTest, FailedLoadsAreLoggedWithTheFileAndGiveNull)
{
	// 6000 bytes of 'n' are long enough to span more than one chunk and contain no Ogg page.
	WriteFile("noise.ogg", std::string(6000, 'n'));
	WriteFile("surround.ogg", ReadBytes(VORN_TEST_SOUNDS_PATH "tone_three_channels.ogg"));
	const struct
	{
		const char* Path;
		const char* Reason;
	} cases[] = {
	    {"missing.ogg", "missing.ogg: no such file"},
	    {"surround.ogg", "Only mono and stereo Ogg Vorbis sounds can be played."},
	    {"noise.ogg", "Input does not appear to be an Ogg bitstream."},
	    {".", ".: is a folder, not a file"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Path);
		ConsoleCapture console;
		EXPECT_EQ(ResourceManager<SoundResource>::Load(c.Path, eResourceSource::NONE), nullptr);
		EXPECT_TRUE(console.Contains(std::string("[ERROR] ResourceManager: ") + c.Path +
		                             " could not be loaded: " + c.Reason + "\n"))
		    << console.GetText();
		// Every failed load logs two lines: the reason, and then this generic line with the path.
		EXPECT_TRUE(console.Contains(std::string("[ERROR] Resource loading failed! ") + c.Path + "\n"));
	}
}
