#include "screens/options.h"

#include <iterator>

#include "audio/soundmanager.h"
#include "foundation/prefs/prefs.h"
#include "gamesound/soundeffects.h"
#include "math/vec2.h"
#include "platform/platform.h"
#include "screens/gamesettings.h"
#include "screens/scriptaccess.h"
#include "script/luabinding.h"
#include "ui/button.h"
#include "ui/message.h"
#include "ui/slider.h"

namespace {

constexpr char kSoundSliderName[] = "sfxlevelslider";
constexpr char kMusicSliderName[] = "musiclevelslider";
constexpr int kDefaultSoundLevel = 750;

// The speed group in the order of "gamespeedlevel" 0, 1, 2, then the pause.
constexpr const char* kSpeedButtons[] = {"speed_slow", "speed_normal", "speed_fast", "game_pause"};
constexpr int kPauseButton = 3;
constexpr int kNormalSpeed = 1;

TPrefs* Prefs() {
    GGameSettings* settings = GGameSettings::Get();
    return settings != nullptr ? settings->prefs.get() : nullptr;
}

int CurrentPlayer() {
    GGameSettings* settings = GGameSettings::Get();
    return settings != nullptr ? settings->GetCurrentUser() : -1;
}

int ReadInt(const char* key, int fallback) {
    TPrefs* prefs = Prefs();
    return prefs != nullptr ? prefs->GetInt(key, fallback, CurrentPlayer()) : fallback;
}

void StoreInt(const char* key, int value) {
    if (TPrefs* prefs = Prefs()) prefs->SetInt(key, value, CurrentPlayer(), true);
}

TSoundManager* OptionsSoundManager() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform != nullptr ? platform->GetSoundManager() : nullptr;
}

void SetGroupVolume(int group, float volume) {
    if (TSoundManager* manager = OptionsSoundManager()) manager->SetGroupVolume(group, volume);
}

void Check(TButton* button, bool on) {
    if (button != nullptr) button->SetToggleState(on);
}

// Thousandths of a slider value, truncated.
int Level(float value) {
    return static_cast<int>(value * TOptions::kFullLevel);
}

// The volume a slider stands for. A drag takes its value from the pointer's place on the rail,
// so the thumb looks as far down as it goes (over the rail's rounded end) while the value is
// still a few hundredths above 0, and any volume above 0 is heard (about 50 dB down; on a full
// screen one pixel of the window is more than one of the screen, so the player cannot even place
// the pointer finer). The slide buttons' lowest step above 0 is kLevelStep: a value below it is
// silence, as the buttons have it, and the slider is set to 0 (silently), so the level stored
// and restored is 0 too. Only the faintest twentieth of the range, 47.5 dB down and more, goes.
float HeardValue(TSlider* slider) {
    const float value = slider->GetValue();
    if (value == 0.0f || Level(value) >= TOptions::kLevelStep) return value;
    slider->SetValue(0.0f, true);
    return 0.0f;
}

}  // namespace

TOptions::TOptions() {
    mBindings = std::make_unique<TLuaBindings>(GameWindowScript());
    mBindings->Bind("SaveVolumes", this, &TOptions::SaveVolumes);
    mBindings->Bind("SlideSoundLevel", this, &TOptions::SlideSoundLevel);
    mBindings->Bind("SlideMusicLevel", this, &TOptions::SlideMusicLevel);
    mBindings->Bind("SetCurrentGameSkillLevel", this, &TOptions::SetCurrentGameSkillLevel);
}

TOptions::~TOptions() {
    mBindings->UnbindAllIfOwn();
}

void* TOptions::Create() {
    return static_cast<TWindow*>(new TOptions);
}

TSlider* TOptions::Slider(const char* name) {
    return CastTo<TSlider>(FindChild(name));
}

void TOptions::PostInit(TWindowStyle& /*style*/) {
    GGameSettings* settings = GGameSettings::Get();
    Check(CastTo<TButton>(FindChild("fullscreen")),
          settings != nullptr && settings->IsFullScreen());
    Check(CastTo<TButton>(FindChild("notebook_layout")), ReadInt("notebook_layout_on", 0) != 0);
    Check(CastTo<TButton>(FindChild("mutebox")), ReadInt("soundoff", 0) == 1);

    // Set with the notice: the value change reaches OnMessage, which takes the levels and the
    // volumes from it (the first change plays nothing).
    TSlider* sound = Slider(kSoundSliderName);
    mSoundSlider.Reset(sound);
    if (sound != nullptr)
        sound->SetValue(static_cast<float>(ReadInt("soundlevel", kDefaultSoundLevel) / 1000.0),
                        false);
    TSlider* music = Slider(kMusicSliderName);
    mMusicSlider.Reset(music);
    if (music != nullptr)
        music->SetValue(static_cast<float>(ReadInt("musiclevel", kDefaultSoundLevel) / 1000.0),
                        false);

    ShowSpeed();
    ShowSkill();
}

void TOptions::ShowSpeed() {
    TButton* buttons[std::size(kSpeedButtons)] = {};
    for (size_t i = 0; i < std::size(kSpeedButtons); ++i) {
        buttons[i] = CastTo<TButton>(FindChild(kSpeedButtons[i]));
        if (buttons[i] == nullptr) return;
    }
    for (TButton* button : buttons)
        button->SetToggleState(false);
    const int paused = ReadInt("game_paused", 0);
    if (paused == 1) {
        buttons[kPauseButton]->SetToggleState(true);
    } else if (paused == 0) {
        int speed = ReadInt("gamespeedlevel", kNormalSpeed);
        if (speed < 0 || speed >= kPauseButton) {
            speed = kNormalSpeed;
            StoreInt("gamespeedlevel", speed);
        }
        buttons[speed]->SetToggleState(true);
    }
}

void TOptions::ShowSkill() {
    const bool easy = ReadInt("currentskilllevel", 0) == 1;
    Check(CastTo<TButton>(FindChild("skill_easy")), easy);
    Check(CastTo<TButton>(FindChild("skill_normal")), !easy);
}

void TOptions::StartTestSound() {
    const TVec2 nowhere{static_cast<float>(kNoSoundPosition.x),
                        static_cast<float>(kNoSoundPosition.y)};
    GSoundEffects::Get().Play(0, kTestSoundEffect, nowhere, false);
}

bool TOptions::OnMessage(TMessage* message) {
    if (message->GetType() == TMessage::kSliderMouseUp) {
        if (mTestSoundOn) {
            mTestSoundOn = false;
            GSoundEffects::Get().StopAll();
        } else {
            StartTestSound();
        }
    }
    if (message->GetType() != TMessage::kSliderValChanged) return false;

    if (message->GetName() == kSoundSliderName) {
        TSlider* slider = Slider(kSoundSliderName);
        if (slider == nullptr) return false;
        if (!mFirstChangeSeen) {
            mFirstChangeSeen = true;
        } else if (!mTestSoundOn) {
            mTestSoundOn = true;
            StartTestSound();
        }
        const float value = HeardValue(slider);
        mSoundLevel = Level(value);
        SetGroupVolume(GGameSettings::kEffectsGroup, value);
        SetGroupVolume(GGameSettings::kDefaultGroup, value);
        return true;
    }
    if (message->GetName() == kMusicSliderName) {
        TSlider* slider = Slider(kMusicSliderName);
        if (slider == nullptr) return false;
        const float value = HeardValue(slider);
        mMusicLevel = Level(value);
        SetGroupVolume(GGameSettings::kMusicGroup, value);
        return true;
    }
    return false;
}

namespace {

// The level one step along: direction 0 down while the level is not below 0, 1 up while it is
// below full; other directions leave it.
int Stepped(int level, int direction) {
    if (direction == 0 && level >= 0) return level - TOptions::kLevelStep;
    if (direction == 1 && level < TOptions::kFullLevel) return level + TOptions::kLevelStep;
    return level;
}

}  // namespace

void TOptions::SlideSoundLevel(int direction) {
    mSoundLevel = Stepped(mSoundLevel, direction);
    auto* slider = CastTo<TSlider>(mSoundSlider.Get());
    if (slider == nullptr) return;
    slider->SetValue(static_cast<float>(mSoundLevel / 1000.0), true);
    mTestSoundOn = false;
    TMessage changed(TMessage::kSliderValChanged, kSoundSliderName);
    OnMessage(&changed);
}

void TOptions::SlideMusicLevel(int direction) {
    mMusicLevel = Stepped(mMusicLevel, direction);
    auto* slider = CastTo<TSlider>(mMusicSlider.Get());
    if (slider == nullptr) return;
    slider->SetValue(static_cast<float>(mMusicLevel / 1000.0), true);
    TMessage changed(TMessage::kSliderValChanged, kMusicSliderName);
    OnMessage(&changed);
}

void TOptions::SaveVolumes() {
    if (TSlider* sound = Slider(kSoundSliderName)) StoreInt("soundlevel", Level(sound->GetValue()));
    if (TSlider* music = Slider(kMusicSliderName)) StoreInt("musiclevel", Level(music->GetValue()));
}

void TOptions::SetCurrentGameSkillLevel(int level) {
    StoreInt("currentskilllevel", level);
}
