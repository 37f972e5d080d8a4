/*
 * Plays the game's music on two channels that swap roles at each good start. StartTrack loads into
 * the channel that mNextChannel names and then flips the index, so the other channel holds the
 * previous music. Update raises a cross-faded start from silence and lowers the old channel by
 * 0.05 a step, and the timer calls it every 100 ms. OnSoundDone follows an ended game track or the
 * celebration with a random game track.
 */
#include "gamesound/musicmanager.h"

#include "audio/sound.h"
#include "audio/soundhooks.h"
#include "audio/soundinstance.h"
#include "audio/soundmanager.h"
#include "foundation/random.h"
#include "gamesound/musictimer.h"
#include "platform/platform.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

// Entries 0 to 6 are indexed by track number. ChainsGameMusic and RandomGameTrack depend on the
// celebration being entry 6 and the game tracks filling entries 7 to 11.
const char* const kMusicTracks[kMusicTrackCount] = {
    "audio/music/mainmenumusic.ogg", "audio/music/win.ogg",
    "audio/music/lose.ogg",          "audio/music/minigame.ogg",
    "audio/music/hyenamusic.ogg",    "audio/music/starvationmusic.ogg",
    "audio/music/celebration.ogg",   "audio/music/gamemusic01.ogg",
    "audio/music/gamemusic02.ogg",   "audio/music/gamemusic03.ogg",
    "audio/music/gamemusic04.ogg",   "audio/music/gamemusic05.ogg",
};

namespace {

constexpr int kMenuTrack = 0;
constexpr int kCelebrationEntry = 6;
// Entries 7 to 11 are the game tracks.
constexpr int kFirstGameEntry = 7;
constexpr int kLastGameEntry = 11;
constexpr uint32_t kFadeStepMs = 100;
constexpr double kFadeStep = 0.05;

const char* RandomGameTrack() {
    // An offset from entry 7, drawn with bounds 0 and 4.
    return kMusicTracks[kFirstGameEntry +
                        GetMusicRandom().NextRange(0, kLastGameEntry - kFirstGameEntry)];
}

// A game track or the celebration: what ends into more game music.
bool ChainsGameMusic(const str& path) {
    // Compares path text, so a channel whose path a stop cleared matches nothing.
    for (int entry = kCelebrationEntry; entry <= kLastGameEntry; ++entry) {
        if (path == kMusicTracks[entry]) return true;
    }
    return false;
}

}  // namespace

TRandom& GetMusicRandom() {
    // The lambda runs once, on the first call, and seeds from the platform timer, so the picks
    // differ from run to run.
    static TRandom random = [] {
        TRandom seeded;
        seeded.Seed(TPlatform::GetTimer());
        return seeded;
    }();
    return random;
}

namespace {

// Made on the first Get, so that the process's exit destroys it in the same turn as a
// function-static manager would be.
std::unique_ptr<GMusicManager>& Instance() {
    static std::unique_ptr<GMusicManager> instance;
    return instance;
}

}  // namespace

GMusicManager& GMusicManager::Get() {
    std::unique_ptr<GMusicManager>& instance = Instance();
    // Made lazily; after ForgetInstance, the next call builds a new manager against the window
    // script and application object of that moment.
    if (instance == nullptr) instance = std::make_unique<GMusicManager>();
    return *instance;
}

void GMusicManager::ForgetInstance() {
    Instance().reset();
}

GMusicManager::GMusicManager() {
    // Without an application object no timer is made, and Update runs only when a caller invokes
    // it.
    if (TPlatform* application = TPlatform::GetInstance()) {
        mTimer = new GMusicTimer(this);
        mTimer->SetTimer(kFadeStepMs, true, true, false);
        application->AddTask(mTimer);
    }
    TWindowManager* windows = TWindowManager::Get();
    mBindings = std::make_unique<TLuaBindings>(windows != nullptr ? windows->GetScript() : nullptr);
    mBindings->Bind("PlayInterfaceMusic", this, &GMusicManager::PlayInterfaceMusic);
    mBindings->Bind("PlayGameMusic", this, &GMusicManager::PlayGameMusic);
}

GMusicManager::~GMusicManager() {
    // Nil in the window script, when it is still there; a timer left in the task list ends at
    // its next run.
    mBindings.reset();
    // The task list owns the timer and keeps it; ForgetOwner drops the timer's link to this
    // manager before the manager goes.
    if (mTimer != nullptr) mTimer->ForgetOwner();
    mTimer = nullptr;
    // A sound whose last reference goes stops its instances without telling anyone.
    for (MusicChannel& channel : mChannels)
        channel = MusicChannel();
}

void GMusicManager::ForgetTimer(const GMusicTimer* timer) {
    if (mTimer == timer) mTimer = nullptr;
}

bool GMusicManager::PlayMusic(int track, bool crossFade, bool loop, bool force) {
    // The unsigned cast rejects negatives in the same test: -1 becomes the largest unsigned value,
    // which is above 7.
    if (static_cast<unsigned>(track) > static_cast<unsigned>(kGameMusic)) return false;
    if (track == mCurrentTrack && !force) return false;
    if (!crossFade) StopMusic();
    mCurrentTrack = track;
    // Game music ignores loop, so the track ends and OnSoundDone can pick the next one.
    if (track == kGameMusic) return StartTrack(RandomGameTrack(), crossFade, false);
    return StartTrack(kMusicTracks[track], crossFade, loop);
}

bool GMusicManager::StartTrack(const str& path, bool crossFade, bool loop) {
    MusicChannel& channel = mChannels[mNextChannel];
    // This channel holds the music from two starts back; without cross-fade, StopMusic has already
    // stopped it.
    if (channel.sound != nullptr && crossFade) {
        // The music two starts back, fading out or already stopped: gone at once.
        if (channel.instance != nullptr) {
            channel.instance->Pause(true);
            channel.instance->Stop();
        }
        channel.path = str();
    }
    channel.sound = TSound::Get(path, false, kMusicGroup);
    // A failed load leaves this channel without a sound and returns before mNextChannel flips, so
    // the other channel stays the latest.
    if (channel.sound == nullptr) return false;
    channel.instance = channel.sound->Play(loop);
    channel.path = path;
    if (channel.instance != nullptr) channel.instance->SetCallBack(this, nullptr);
    TSoundManager* sound = soundhooks::SoundManager();
    // The fade aims at the music group's volume now, or at 0 when there is no sound manager.
    mTargetVolume = sound != nullptr ? sound->GetVolume(kMusicGroup) : 0.0f;
    mFading = crossFade;
    if (channel.instance != nullptr) channel.instance->SetVolume(crossFade ? 0.0f : mTargetVolume);
    mFadeSteps = 0;
    mNextChannel = 1 - mNextChannel;
    return true;
}

// With a target of 1.0, the old channel plays at 0.95, then 0.90 and so on, and is stopped at step
// 20, after about 2 s. The new channel reaches 1.0 at step 20, and mFading clears at step 21.
void GMusicManager::Update() {
    if (!mFading) return;
    ++mFadeSteps;
    const auto step = static_cast<float>(mFadeSteps * kFadeStep);
    MusicChannel& outgoing = mChannels[mNextChannel];
    if (outgoing.sound != nullptr) {
        if (mTargetVolume > step) {
            if (outgoing.instance != nullptr) outgoing.instance->SetVolume(mTargetVolume - step);
        } else {
            if (outgoing.instance != nullptr) {
                outgoing.instance->SetVolume(0.0f);
                outgoing.instance->Pause(true);
                outgoing.instance->Stop();
            }
            outgoing.path = str();
        }
    }
    MusicChannel& incoming = mChannels[1 - mNextChannel];
    if (incoming.sound != nullptr) {
        if (mTargetVolume >= step) {
            if (incoming.instance != nullptr) incoming.instance->SetVolume(step);
        } else {
            if (incoming.instance != nullptr) incoming.instance->SetVolume(mTargetVolume);
            mFading = false;
        }
    }
}

void GMusicManager::OnSoundDone(const std::shared_ptr<TSoundInstance>& instance,
                                const std::shared_ptr<TSound>&) {
    // Instances from older starts, including one that a fade-out stopped, end here with no effect.
    const MusicChannel& latest = mChannels[1 - mNextChannel];
    if (instance != latest.instance) return;
    if (ChainsGameMusic(latest.path)) {
        mCurrentTrack = kGameMusic;
        StartTrack(RandomGameTrack(), true, false);
    }
}

void GMusicManager::StopMusic() {
    for (MusicChannel& channel : mChannels) {
        if (channel.sound == nullptr) continue;
        // Cleared first: the stop tells this manager at once, and a cleared path chains nothing.
        channel.path = str();
        // The local copy keeps the sound alive through both calls, whatever the callbacks do to
        // the channel's pointer.
        std::shared_ptr<TSound> sound = channel.sound;
        sound->PauseAll(true);
        sound->StopAll();
    }
    mCurrentTrack = -1;
}

bool GMusicManager::PlayInterfaceMusic() {
    if (mCurrentTrack == kMenuTrack) return false;
    mCurrentTrack = kMenuTrack;
    return StartTrack(kMusicTracks[kMenuTrack], true, true);
}

bool GMusicManager::PlayGameMusic() {
    if (mCurrentTrack == kGameMusic) return false;
    mCurrentTrack = kGameMusic;
    return StartTrack(RandomGameTrack(), true, false);
}
