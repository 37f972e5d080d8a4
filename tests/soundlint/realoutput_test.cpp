// Every generated sound as a player hears it: played once, one after another, through TSound on
// the sdl device with SDL's disk driver, and the driver's file measured against the decoded files.
// Each sound must be found where it starts (correlation above 0.99), as loud as its decoded file
// at its group's volume (within 1 dB), with no sample clipped and silence (below -60 dBFS) between
// two sounds. Each capture is kept as a WAV in the test program's folder, to be listened to.
//
// The whole set is over eight minutes of sound, and the gaps between the sounds (each stream ends
// once its last half has drained) add most of a minute more. A stream's buffer is written by the
// game's streaming worker: the first half as the sound starts, the second at the worker's next
// pass, and for a sound longer than the two-second buffer each half again as the other plays.
// Played faster than real time, a busy machine's worker can be late by more than a half lasts, and
// a half would play twice. So the mixer waits (a gate of the sound device's control plane) until
// each playing buffer holds the bytes its next block reads: the worker's lateness holds the output
// back instead of replaying stale bytes, and the driver waits nothing of its own after a block. The
// output then runs at the worker's pace, which here is its fastest. The release build plays every
// sound; under a sanitizer, which slows that pace further, the longer effects and the first music
// track stand for the other tracks (the same streaming path, over other bytes), and the release
// run checks every track.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "audio/sound.h"
#include "audio/sounddatasource.h"
#include "audio/soundmanager.h"
#include "gamesound/musicmanager.h"
#include "gamesound/soundeffects.h"
#include "measure.h"
#include "platform/platform.h"
#include "port/control.h"
#include "soundfiles.h"
#include "support/tempdir.h"

namespace soundlint {
namespace {

using audio_testing::Correlation;
using audio_testing::Rms;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
// The gate makes the mixer wait for each block's bytes, so a pause of the driver's own after a
// block would only add time (the release set of longer sounds took 70 s at 3 ms a block and 6 to 7
// s at none, the capture exact either way; the short ones 7 s at 1 ms and 2 to 3 s at none).
constexpr const char* kDiskDelayMs = "0";
// Shorter than the stream's buffer (two seconds), with room to spare.
constexpr double kFitsInTheBuffer = 1.5;
// The game's worker wakes every 50 ms and refills a stream after 500 ms, a quarter of its
// two-second ring. The gated output waits for it at every half of a ring, so here it wakes and
// refills after a millisecond: at a refill after 10 ms the longer sounds took 6 s to play, at 1 ms
// under 3 s, with the same capture.
constexpr TSoundManager::TWorkerPace kWorkerPace{1, 1};
constexpr float kMusicVolume = 0.7f;
constexpr float kEffectsVolume = 0.85f;
// Blocks of silence the driver writes between two sounds.
constexpr size_t kGapBlocks = 3;
// A correlation that only the very samples reach.
constexpr double kExact = 0.99999;
// The largest sample of silence: -60 dBFS.
constexpr double kSilence = 32768.0 / 1000.0;

// Set when the gate below waited in vain.
std::atomic<bool> gGateGaveUp{false};

// What the gate knows of a buffer: where its play cursor was at the last mix, and how many bytes
// it has played since it was made (its cursor's moves, round the ring).
struct Followed {
    DWORD cursor = 0;
    uint64_t played = 0;
};
std::map<uint32_t, Followed> gFollowed;

// The mixer's gate: it mixes once every playing buffer holds the bytes the block is to read. A
// stream writes its buffer half after half in ring order (the first as it starts, then one each
// time its worker finds the play cursor in the other half), so the bytes written so far
// (committed) are ahead of the bytes played, the write cursor's lead and two blocks when the
// next block's are there and the worker can still write the half after; the worker's lateness,
// which a busy machine makes longer than a half lasts at these speeds, only holds the output.
// Within a limit far above a worker's pass.
void UntilTheWorkerIsAhead() {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool ahead = true, playing = false;
        for (const port::control::SoundBufferInfo& buffer : port::control::SoundBuffers()) {
            Followed& followed = gFollowed[buffer.id];
            if (buffer.size != 0)
                followed.played +=
                    (buffer.playCursor + buffer.size - followed.cursor) % buffer.size;
            followed.cursor = buffer.playCursor;
            if (!buffer.playing || buffer.format.nSamplesPerSec == 0) continue;
            playing = true;
            // A block of the output's 1,024 frames at the buffer's rate, and a frame more.
            const uint64_t block = (uint64_t{1024} * buffer.format.nSamplesPerSec / 44100 + 2) *
                                   buffer.format.nBlockAlign;
            // The write cursor's lead: a half is free to the worker only while the write cursor
            // has not reached it, so the mixer stops a block short of that.
            const uint64_t lead =
                buffer.size != 0
                    ? (buffer.writeCursor + buffer.size - buffer.playCursor) % buffer.size
                    : 0;
            if (buffer.committed < followed.played + lead + 2 * block) ahead = false;
        }
        // Between two sounds the driver, waiting nothing itself, would write silence as fast as
        // it can while the main loop turns (seconds of it a gap, a quarter of the capture, all
        // written, read back and measured): a silent block waits a millisecond.
        if (ahead && !playing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ahead) return;
        if (Clock::now() > until) {
            gGateGaveUp = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Turns the main loop's idle work until done holds or the limit passes.
template <typename Done>
bool IdleUntil(TPlatform& application, Done done, std::chrono::seconds limit) {
    const Clock::time_point until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until) return false;
        application.UpdateTasks();
        application.GetSoundManager()->DispatchCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The loops over whole captures below index the samples through a pointer: the sanitizer build
// compiles the tests unoptimised, where an iterator, operator[] or std::max is a call a sample,
// over tens of millions of samples.

// The decoded file as the stereo device hears it at full volume (a mono frame on both sides).
std::vector<int16_t> Stereo(const Decoded& decoded) {
    if (decoded.channels == 2) return decoded.samples;
    std::vector<int16_t> stereo(decoded.samples.size() * 2);
    const int16_t* mono = decoded.samples.data();
    int16_t* both = stereo.data();
    for (size_t i = 0; i < decoded.samples.size(); ++i)
        both[2 * i] = both[2 * i + 1] = mono[i];
    return stereo;
}

// The index of the first frame from `from` on with a sample at least that loud at the gain; the
// size when there is none.
size_t FirstAsLoudAs(const std::vector<int16_t>& samples, size_t from, double gain, double level) {
    const int16_t* data = samples.data();
    for (size_t i = from; i < samples.size(); ++i) {
        if (std::abs(data[i]) * gain >= level) return i & ~size_t{1};
    }
    return samples.size();
}

// The largest magnitude among the samples from `from` to before `to`.
double Loudest(const std::vector<int16_t>& samples, size_t from, size_t to) {
    const int16_t* data = samples.data();
    int loudest = 0;
    for (size_t i = from; i < to; ++i) {
        const int magnitude = std::abs(static_cast<int>(data[i]));
        if (magnitude > loudest) loudest = magnitude;
    }
    return loudest;
}

// How many samples sit at either end of the 16-bit range.
size_t Clipped(const std::vector<int16_t>& samples) {
    const int16_t* data = samples.data();
    size_t clipped = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (data[i] == 32767 || data[i] == -32768) ++clipped;
    }
    return clipped;
}

// Where in the capture, from `from` on, the sound starts: its first clearly loud sample (-42
// dBFS, far above the faint tail a loop folds into its head) lined up with the first heard,
// then the best correlation of a fifth of a second from there within 64 frames.
size_t FindSound(const std::vector<int16_t>& sound, double gain, const std::vector<int16_t>& heard,
                 size_t from) {
    constexpr double kLoud = 256.0;
    const size_t loud = FirstAsLoudAs(sound, 0, gain, kLoud);
    const size_t heardLoud = FirstAsLoudAs(heard, from, 1.0, kLoud);
    if (loud >= sound.size() || heardLoud >= heard.size() || loud > heardLoud - from)
        return heard.size();
    const std::vector<int16_t> part(
        sound.begin() + static_cast<std::ptrdiff_t>(loud),
        sound.begin() + static_cast<std::ptrdiff_t>(std::min(sound.size(), loud + 2 * 8820)));
    const size_t guess = heardLoud - loud;
    size_t best = guess;
    double bestCorrelation = -1.0;
    for (size_t frames = 0; frames <= 64; ++frames) {
        for (size_t at : {guess + 2 * frames, guess - 2 * frames}) {
            if (at < from || at > heard.size()) continue;
            const double correlation = Correlation(part, heard, at + loud);
            if (correlation > bestCorrelation) bestCorrelation = correlation, best = at;
        }
        // Found exactly (as nearly always, at the guess): no place nearby can match better.
        if (bestCorrelation >= kExact) break;
    }
    return best;
}

// Which generated files a case plays: given the file and its length in seconds.
using Choice = std::function<bool(const Generated& file, double seconds)>;

// Plays the chosen files one after another, the driver waiting the delay after each block, and
// checks the capture (kept as NAME.wav beside the program) against the decoded files.
void PlayAndMeasure(const Choice& choice, const char* diskDelayMs, const std::string& name,
                    port::control::SoundMixerGate gate = nullptr) {
    const std::string raw = testing_support::ProcessFile(name + ".raw");
    const std::string wave = testing_support::ProcessFile(name + ".wav");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", diskDelayMs, 1);
    ASSERT_TRUE(port::control::SetSoundBackend("sdl"));

    const Clock::time_point started = Clock::now();
    auto application = std::make_unique<TPlatform>();
    application->CreateMainWindow();
    ASSERT_TRUE(IndexGameFolder());
    ASSERT_GT(GeneratedFiles().size(), 100u);
    std::vector<Generated> files;
    for (const Generated& file : GeneratedFiles()) {
        const auto source = CreateSoundDataSource(str(file.path.c_str()), true);
        ASSERT_NE(source, nullptr) << file.path;
        if (choice(file, source->GetLength())) files.push_back(file);
    }
    ASSERT_FALSE(files.empty());
    gGateGaveUp = false;
    gFollowed.clear();
    port::control::SetSoundMixerGate(gate);
    ASSERT_TRUE(application->InitSound());
    TSoundManager* manager = application->GetSoundManager();
    manager->SetWorkerPace(kWorkerPace);
    manager->SetGroupVolume(GMusicManager::kMusicGroup, kMusicVolume);
    manager->SetGroupVolume(GSoundEffects::kEffectsGroup, kEffectsVolume);
    for (const Generated& file : files) {
        const int group = file.soundClass == SoundClass::kMusic ? GMusicManager::kMusicGroup
                                                                : GSoundEffects::kEffectsGroup;
        // Streamed from the file, as the game streams its music and its long loops.
        std::shared_ptr<TSound> sound = TSound::Get(str(file.path.c_str()), false, group);
        ASSERT_NE(sound, nullptr) << file.path;
        ASSERT_NE(sound->Play(false), nullptr) << file.path;
        ASSERT_TRUE(IdleUntil(
            *application, [&] { return sound->GetPlayingCount() == 0; }, std::chrono::seconds(60)))
            << file.path << " never ended";
        port::control::ClearSoundMixerCalls();
        ASSERT_TRUE(IdleUntil(
            *application, [] { return port::control::SoundMixerCalls().count >= kGapBlocks; },
            std::chrono::seconds(10)));
    }
    // The device closes, and its file with it, when the application object goes.
    application.reset();
    port::control::SetSoundMixerGate(nullptr);
    EXPECT_FALSE(gGateGaveUp) << "a buffer's next block was not written within 10 s";
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // The game's folder went with it: indexed again for the decoding.
    ASSERT_TRUE(IndexGameFolder());

    // Read straight into the samples: the capture is some ninety megabytes.
    std::error_code noSize;
    std::vector<int16_t> heard(std::filesystem::file_size(raw, noSize) / 2);
    std::ifstream capture(raw, std::ios::binary);
    ASSERT_TRUE(capture.read(reinterpret_cast<char*>(heard.data()),
                             static_cast<std::streamsize>(heard.size() * 2)))
        << raw << " does not read";
    ASSERT_TRUE(port::control::WriteWaveFile(wave, heard));
    std::filesystem::remove(raw);  // the WAV holds the same samples
    testing_support::KeepBesideProgram(wave, name + ".wav");
    std::printf("%zu sounds, %.1f s of output, played in %.1f s\n", files.size(),
                static_cast<double>(heard.size()) / 2 / 44100, seconds);

    std::vector<std::string> problems;
    double worstCorrelation = 1.0;
    double worstDecibels = 0.0;
    double loudestGap = 0.0;
    size_t end = 0;  // where the sound before ended
    for (const Generated& file : files) {
        const Decoded decoded = DecodeGameSound(file.path);
        ASSERT_TRUE(decoded.ok) << file.path;
        const std::vector<int16_t> sound = Stereo(decoded);
        const float volume = file.soundClass == SoundClass::kMusic ? kMusicVolume : kEffectsVolume;
        const double gain = audio_testing::VolumeGain(volume);
        const size_t at = FindSound(sound, gain, heard, end);
        if (at + sound.size() > heard.size()) {
            problems.push_back(file.path + ": not found in the capture");
            break;
        }
        loudestGap = std::max(loudestGap, Loudest(heard, end, at));
        const double correlation = Correlation(sound, heard, at);
        const double expected = Rms(sound.data(), sound.size()) * gain;
        const double decibels = 20.0 * std::log10(Rms(heard.data() + at, sound.size()) / expected);
        worstCorrelation = std::min(worstCorrelation, correlation);
        if (std::abs(decibels) > std::abs(worstDecibels)) worstDecibels = decibels;
        if (correlation <= 0.99 || std::abs(decibels) >= 1.0) {
            char line[160];
            std::snprintf(line, sizeof line, "%s at %.3f s: correlation %.5f, RMS %+.2f dB",
                          file.path.c_str(), static_cast<double>(at) / 2 / 44100, correlation,
                          decibels);
            problems.push_back(line);
        }
        end = at + sound.size();
    }
    loudestGap = std::max(loudestGap, Loudest(heard, end, heard.size()));
    const size_t clipped = Clipped(heard);
    std::printf(
        "worst correlation %.5f, worst RMS %+.3f dB, loudest sample between sounds %.0f, "
        "%zu clipped\n",
        worstCorrelation, worstDecibels, loudestGap, clipped);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    EXPECT_LT(loudestGap, kSilence);
    EXPECT_EQ(clipped, 0u);
}

bool FitsInTheBuffer(const Generated&, double seconds) {
    return seconds < kFitsInTheBuffer;
}

bool GoesRoundTheRing(const Generated&, double seconds) {
    return seconds >= kFitsInTheBuffer;
}

TEST(RealOutput, EverySoundShorterThanItsBufferPlaysThroughTheDiskDriverAsDecoded) {
    PlayAndMeasure(&FitsInTheBuffer, kDiskDelayMs, "soundlint_disk_short",
                   &UntilTheWorkerIsAhead);
}

TEST(RealOutput, EveryLongerSoundPlaysThroughTheDiskDriverAsDecodedInRelease) {
    if (kSanitized)
        GTEST_SKIP() << "release only: under a sanitizer the longer effects and one track play "
                        "(RealOutput.TheLongerEffectsAndATrackPlayAsDecodedUnderSanitizers)";
    PlayAndMeasure(&GoesRoundTheRing, kDiskDelayMs, "soundlint_disk_long", &UntilTheWorkerIsAhead);
}

TEST(RealOutput, TheLongerEffectsAndATrackPlayAsDecodedUnderSanitizers) {
    if (!kSanitized)
        GTEST_SKIP() << "under sanitizers only: the release build plays every longer sound "
                        "(RealOutput.EveryLongerSoundPlaysThroughTheDiskDriverAsDecodedInRelease)";
    std::string track;  // the first music track
    for (const Generated& file : GeneratedFiles())
        if (file.soundClass == SoundClass::kMusic && track.empty()) track = file.path;
    PlayAndMeasure(
        [&track](const Generated& file, double seconds) {
            return GoesRoundTheRing(file, seconds) &&
                   (file.soundClass != SoundClass::kMusic || file.path == track);
        },
        kDiskDelayMs, "soundlint_disk_long", &UntilTheWorkerIsAhead);
}

}  // namespace
}  // namespace soundlint
