/*
 * Turns interleaved float samples into an Ogg Vorbis file, building the whole stream in memory
 * before touching the disk. The three header packets go first and are flushed onto pages of their
 * own. Samples are then fed in chunks, and drain empties the encoder after each one, passing
 * blocks to packets and packets to pages. An Encoder on the stack holds the library state
 * throughout, so a throw at any stage still releases it.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Owns the encoder's C state and clears it in the right order, also when encoding throws.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  bool analysing = false;
  bool streaming = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    // The flags record how far setup got, so state that was never initialised is not cleared. The
    // block goes before the dsp state it was made from, and info goes last because the dsp state
    // refers to it.
    if (streaming) ogg_stream_clear(&stream);
    if (analysing) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

void appendPage(std::vector<unsigned char>& bytes, const ogg_page& page) {
  bytes.insert(bytes.end(), page.header, page.header + page.header_len);
  bytes.insert(bytes.end(), page.body, page.body + page.body_len);
}

// The stream serial number is derived from the file name so that builds are reproducible.
int serialFor(const std::filesystem::path& path) {
  // Only the file name is hashed, so the output folder does not change the bytes. The arithmetic
  // is unsigned and wraps at 32 bits.
  std::uint32_t hash = 2166136261u;
  for (const char c : path.filename().string())
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<int>(hash & 0x7FFFFFFF);
}

// Moves every finished block through the encoder into Ogg pages.
void drain(Encoder& e, std::vector<unsigned char>& bytes) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
    vorbis_analysis(&e.block, nullptr);
    vorbis_bitrate_addblock(&e.block);
    while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
      ogg_stream_packetin(&e.stream, &packet);
      while (ogg_stream_pageout(&e.stream, &page) != 0) appendPage(bytes, page);
    }
  }
}

}  // namespace

void writeOggVorbis(const std::filesystem::path& path, const std::vector<float>& samples,
                    int channels, int sampleRate, float quality) {
  // The channel count is tested first, which keeps the remainder from dividing by zero.
  if (channels < 1 || samples.size() % static_cast<std::size_t>(channels) != 0)
    throw std::runtime_error("bad channel layout for " + path.string());
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, channels, sampleRate, quality) != 0)
    throw std::runtime_error("the Vorbis encoder refused the format of " + path.string());
  vorbis_comment_add_tag(&e.comment, "TITLE", path.stem().string().c_str());
  vorbis_comment_add_tag(&e.comment, "ARTIST", "Vornhale");
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  e.analysing = true;
  ogg_stream_init(&e.stream, serialFor(path));
  e.streaming = true;

  std::vector<unsigned char> bytes;
  ogg_packet identification;
  ogg_packet comments;
  ogg_packet codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &identification);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  // The audio starts on a fresh page, as players expect.
  while (ogg_stream_flush(&e.stream, &page) != 0) appendPage(bytes, page);

  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  constexpr std::size_t chunk = 4096;
  for (std::size_t start = 0; start < frames; start += chunk) {
    const std::size_t count = std::min(chunk, frames - start);
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(count));
    // The encoder wants one array per channel: in stereo, frame 10 of channel 1 comes from
    // samples[21].
    for (int c = 0; c < channels; ++c)
      for (std::size_t i = 0; i < count; ++i)
        buffer[c][i] = samples[(start + i) * static_cast<std::size_t>(channels) + c];
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
    drain(e, bytes);
  }
  // A count of zero tells the encoder that the input has ended, so the drain after it yields the
  // last blocks and marks the end of the stream.
  vorbis_analysis_wrote(&e.dsp, 0);
  drain(e, bytes);
  while (ogg_stream_flush(&e.stream, &page) != 0) appendPage(bytes, page);

  std::filesystem::create_directories(path.parent_path());
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the stream state before
    // the rename can replace an existing file.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  std::filesystem::rename(temporary, path);
}
