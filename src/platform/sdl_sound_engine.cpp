#include "platform/sdl_sound_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <limits>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/mix_limiter.h"

namespace {

constexpr int sampleRate = 44100;
constexpr int stereo = 2;
constexpr int bufferSamples = 1024;
// Footsteps, landings, the intro and a drone may all sound at once.
constexpr int channels = 32;
// The mixer adds sounds up in 16 bits and saturates without headroom; it mixes them turned down,
// and the limiter on its output brings them back to their own levels.
constexpr int masterVolume = MIX_MAX_VOLUME / MixLimiter::headroom;
// How much decoded sound a worker makes between two looks at whether it should stop.
constexpr int decodeBytes = 4096;
constexpr int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
constexpr int sixteenBits = 2;
constexpr int signedSamples = 1;

bool openAudio() {
  return Mix_OpenAudio(sampleRate, MIX_DEFAULT_FORMAT, stereo, bufferSamples) == 0;
}

// What the mixer plays: every source is converted to it before it becomes a chunk.
struct OutputFormat {
  int rate = 0;
  SDL_AudioFormat format = 0;
  int channels = 0;
};

struct FreeChunk {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

struct FreeStream {
  void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};
using AudioStream = std::unique_ptr<SDL_AudioStream, FreeStream>;

struct ClearOgg {
  void operator()(OggVorbis_File* file) const { ov_clear(file); }
};

AudioStream newStream(int fromChannels, int fromRate, const OutputFormat& to) {
  return AudioStream(
      SDL_NewAudioStream(AUDIO_S16SYS, fromChannels, fromRate, to.format, to.channels, to.rate));
}

// Appends all converted sound the stream holds.
void drain(SDL_AudioStream& stream, std::vector<Uint8>& samples) {
  const int ready = SDL_AudioStreamAvailable(&stream);
  if (ready <= 0) return;
  const std::size_t end = samples.size();
  samples.resize(end + static_cast<std::size_t>(ready));
  const int got = SDL_AudioStreamGet(&stream, samples.data() + end, ready);
  samples.resize(end + static_cast<std::size_t>(std::max(got, 0)));
}

// Room for the whole converted sound, as long as the file says it is, so that the samples are
// allocated once: a buffer that grows step by step leaves its old blocks behind in the worker's
// heap. Zero when the length is unknown or longer than any sound of the game; a wrong guess only
// costs a reallocation.
std::size_t expectedBytes(OggVorbis_File& file, const OutputFormat& output) {
  constexpr double longestSeconds = 600.0;
  constexpr double spareFrames = 1024.0;
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  const vorbis_info* info = ov_info(&file, -1);
  if (frames <= 0 || info == nullptr || info->rate <= 0) return 0;
  const double seconds = static_cast<double>(frames) / static_cast<double>(info->rate);
  if (seconds > longestSeconds) return 0;
  const double frameBytes = output.channels * SDL_AUDIO_BITSIZE(output.format) / 8.0;
  return static_cast<std::size_t>((seconds * output.rate + spareFrames) * frameBytes);
}

// Decodes a whole Ogg Vorbis file into the mixer's format. Empty when the file is no Ogg Vorbis
// stream, or when a stop is requested; a stream that breaks off keeps what came before the
// break. Touches no state shared with other threads: each file and stream is its own object.
std::vector<Uint8> decodeFile(const std::string& fileName, const OutputFormat& output,
                              const std::stop_token& stop) {
  // Without an output there is nothing to play the sound on, as with a file that fails to load.
  if (output.rate == 0) return {};
  OggVorbis_File file;
  if (ov_fopen(fileName.c_str(), &file) != 0) return {};
  const std::unique_ptr<OggVorbis_File, ClearOgg> clear(&file);

  std::vector<Uint8> samples;
  samples.reserve(expectedBytes(file, output));
  AudioStream stream;
  int streamChannels = 0;
  long streamRate = 0;
  std::array<char, decodeBytes> buffer{};
  while (!stop.stop_requested()) {
    int link = 0;
    const long got =
        ov_read(&file, buffer.data(), decodeBytes, bigEndian, sixteenBits, signedSamples, &link);
    // A hole is a gap in the data that decoding skips; any other error ends the sound there.
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    const vorbis_info* info = ov_info(&file, link);
    if (info == nullptr) break;
    // A chained file may change its layout from one link to the next.
    if (!stream || info->channels != streamChannels || info->rate != streamRate) {
      if (stream) {
        SDL_AudioStreamFlush(stream.get());
        drain(*stream, samples);
      }
      if (info->rate <= 0 || info->rate > std::numeric_limits<int>::max()) return {};
      stream = newStream(info->channels, static_cast<int>(info->rate), output);
      if (!stream) return {};
      streamChannels = info->channels;
      streamRate = info->rate;
    }
    if (SDL_AudioStreamPut(stream.get(), buffer.data(), static_cast<int>(got)) != 0) return {};
    drain(*stream, samples);
  }
  if (stop.stop_requested()) return {};
  if (stream) {
    SDL_AudioStreamFlush(stream.get());
    drain(*stream, samples);
  }
  return samples;
}

// The last stage of every buffer the mixer makes; it runs on the mixer's thread.
void finishMix(void* limiter, Uint8* stream, int length) {
  static_cast<MixLimiter*>(limiter)->process(
      {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sixteenBits});
}

// Opens the mixer's output, puts the limiter on it and tells its format; a rate of 0 when no
// output could be opened.
OutputFormat openOutput(std::unique_ptr<MixLimiter>& limiter) {
  // SDL would turn SIGINT and SIGTERM into quit events that the game never reads, leaving it
  // unstoppable from outside; the window's platform answers them itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_Init(SDL_INIT_AUDIO);
  if (!openAudio()) {
    // Without a sound card SDL never falls back by itself; a silent output that plays in real
    // time keeps the game running the same.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    openAudio();
  }
  Mix_AllocateChannels(channels);
  Mix_MasterVolume(masterVolume);

  OutputFormat output;
  if (Mix_QuerySpec(&output.rate, &output.format, &output.channels) == 0) return {};
  // The mixer keeps the sample format asked for and converts to the device's itself.
  if (output.format != AUDIO_S16SYS || output.rate <= 0 || output.channels <= 0) return {};
  limiter = std::make_unique<MixLimiter>(output.rate, output.channels);
  Mix_SetPostMix(finishMix, limiter.get());
  // SDL fills its shared resampling and conversion tables on first use; fill them here, before
  // any worker converts, so that the workers only ever read them.
  const AudioStream warmUp = newStream(1, sampleRate / 2, output);
  return output;
}

// The intro is needed at the end of start-up and the first drone a minute into play; a few workers
// decode everything long before that, and more would only compete with the main thread, which
// goes on loading the world and the pictures meanwhile.
constexpr unsigned mostWorkers = 4;

std::size_t workerLimit() {
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp(processors > 1 ? processors - 1 : 1U, 1U, mostWorkers);
}

}  // namespace

struct SdlSoundEngine::Impl {
  enum class Stage { Queued, Decoding, Decoded };

  // One added file. `stage` is guarded by `lock`; `samples` belongs to whoever moved the stage
  // to decoding until the stage is decoded, then to the main thread. The chunk plays straight
  // from `samples`, so it is declared after them and freed before them.
  struct Source {
    explicit Source(std::string name) : fileName(std::move(name)) {}
    const std::string fileName;
    Stage stage = Stage::Queued;
    std::vector<Uint8> samples;
    // Main thread only: set when the source is first played.
    bool wrapped = false;
    std::unique_ptr<Mix_Chunk, FreeChunk> chunk;
  };

  void work(const std::stop_token& stop, const std::shared_future<OutputFormat>& opened);
  void awaitDecode(Source& source);
  Mix_Chunk* chunkOf(Source& source);

  // Made with the output and used by the mixer's thread until the output is closed.
  std::unique_ptr<MixLimiter> limiter;
  // Opening the output can take a tenth of a second (falling back from a missing sound card
  // waits for one of SDL's threads), so it runs beside the rest of start-up. Nothing calls into
  // SDL until it is done: the workers wait for it before their first decode, and the main
  // thread before its first play or at the end.
  std::shared_future<OutputFormat> output =
      std::async(std::launch::async | std::launch::deferred, [this] {
        return openOutput(limiter);
      }).share();
  // Index = source number; only the main thread changes the list.
  std::vector<std::unique_ptr<Source>> sources;

  std::mutex lock;
  std::condition_variable_any queued;
  std::condition_variable decoded;
  std::deque<Source*> waiting;
  // Declared last so that they are stopped and joined before anything they use goes away.
  std::vector<std::jthread> workers;
};

void SdlSoundEngine::Impl::work(const std::stop_token& stop,
                                const std::shared_future<OutputFormat>& opened) {
  const OutputFormat& format = opened.get();
  std::unique_lock hold(lock);
  while (queued.wait(hold, stop, [this] { return !waiting.empty(); })) {
    Source& source = *waiting.front();
    waiting.pop_front();
    source.stage = Stage::Decoding;
    hold.unlock();
    std::vector<Uint8> samples = decodeFile(source.fileName, format, stop);
    hold.lock();
    source.samples = std::move(samples);
    source.stage = Stage::Decoded;
    decoded.notify_all();
  }
}

void SdlSoundEngine::Impl::awaitDecode(Source& source) {
  std::unique_lock hold(lock);
  if (source.stage == Stage::Queued) {
    // No worker has begun it: decoding it here is quicker than waiting behind the others.
    std::erase(waiting, &source);
    source.stage = Stage::Decoding;
    hold.unlock();
    source.samples = decodeFile(source.fileName, output.get(), std::stop_token{});
    hold.lock();
    source.stage = Stage::Decoded;
    return;
  }
  decoded.wait(hold, [&source] { return source.stage == Stage::Decoded; });
}

Mix_Chunk* SdlSoundEngine::Impl::chunkOf(Source& source) {
  if (!source.wrapped) {
    awaitDecode(source);
    source.wrapped = true;
    std::vector<Uint8>& samples = source.samples;
    // A file that held no sound plays nothing.
    if (!samples.empty() && samples.size() <= std::numeric_limits<Uint32>::max())
      source.chunk.reset(Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size())));
  }
  return source.chunk.get();
}

SdlSoundEngine::SdlSoundEngine() : impl_(std::make_unique<Impl>()) {}

SdlSoundEngine::~SdlSoundEngine() {
  impl_->output.wait();
  // The mixer keeps its last stage through a close and calls it as soon as the next output
  // opens, before a new engine can put its own limiter there: take it off with this limiter.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (std::jthread& worker : impl_->workers) worker.request_stop();
  impl_->workers.clear();
  impl_->sources.clear();
  Mix_CloseAudio();
  SDL_Quit();
}

SoundSource SdlSoundEngine::addSoundSource(const std::string& fileName) {
  Impl& impl = *impl_;
  const auto number = static_cast<SoundSource>(impl.sources.size());
  Impl::Source& source = *impl.sources.emplace_back(std::make_unique<Impl::Source>(fileName));
  {
    const std::scoped_lock hold(impl.lock);
    impl.waiting.push_back(&source);
  }
  impl.queued.notify_one();
  if (impl.workers.size() < std::min(workerLimit(), impl.sources.size())) {
    try {
      // Each worker holds a copy of the opening's future of its own, as futures require.
      impl.workers.emplace_back(
          [&impl, opened = impl.output](const std::stop_token& stop) { impl.work(stop, opened); });
    } catch (const std::system_error&) {
      // Without another worker the source waits for a free one, or is decoded when played.
    }
  }
  return number;
}

void SdlSoundEngine::playSound(SoundSource source) {
  if (source < 0 || static_cast<std::size_t>(source) >= impl_->sources.size()) return;
  if (impl_->output.get().rate == 0) return;
  Mix_Chunk* chunk = impl_->chunkOf(*impl_->sources[static_cast<std::size_t>(source)]);
  if (chunk != nullptr) Mix_PlayChannel(-1, chunk, 0);
}

void SdlSoundEngine::setMuted(bool muted) {
  if (impl_->output.get().rate == 0) return;
  impl_->limiter->setMuted(muted);
}
