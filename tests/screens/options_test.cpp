// The options window under the game's own options script: what it shows of the player's settings
// when it opens, the volumes its sliders set, the test sound (short tones stand in for the effect
// files), the slide buttons, the speed buttons during a game and outside one, the stored volumes
// and skill, and its globals beside a newer options dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/soundmanager.h"
#include "gamesound/musicmanager.h"
#include "gamesound/soundeffects.h"
#include "menufixture.h"
#include "port/sound/control.h"
#include "screens/gamesettings.h"
#include "screens/options.h"
#include "support/tinysounds.h"
#include "ui/message.h"
#include "ui/slider.h"

namespace screens_test {
namespace {

constexpr char kOptionsDialog[] = "scripts/options.lua";
constexpr char kTestSoundFile[] = "audio/sfx/buttonclick.ogg";

// Ann's settings, written before the game starts.
std::function<void()> AnnWith(std::vector<std::pair<const char*, int>> settings) {
    return [settings] {
        Profiles({"Ann"})();
        TPrefs prefs(true);
        prefs.SetInt("fullscreen", 0, -1, false);
        for (const auto& [key, value] : settings)
            prefs.SetInt(key, value, 0, false);
        prefs.Save();
    };
}

class OptionsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        WriteAsset(kTestSoundFile, "OggS");
    }

    // Plays the steps with Ann's settings; the effect files sound as long tones.
    void PlayOptions(std::vector<Step> steps, std::vector<std::pair<const char*, int>> settings) {
        Play(steps, [this, settings] {
            // Once the framework has its sound files' builder: the tones take its place.
            mTones = std::make_unique<testing_support::TinySounds>();
            mTones->seconds = 30.0;
            AnnWith(settings)();
        });
        mTones.reset();
    }

    std::unique_ptr<testing_support::TinySounds> mTones;
};

// How many test sounds play now: the instances of the sound the effects player plays, which it
// keeps from its first play on (in an earlier test's game too), not a lookup of the file in this
// game's registry.
int TestSounds() {
    std::shared_ptr<TSound> sound = GSoundEffects::Get().FindSound(TOptions::kTestSoundEffect);
    return sound != nullptr ? static_cast<int>(sound->GetPlayingCount()) : 0;
}

float OptionsVolume(int group) {
    TSoundManager* sound = TPlatform::GetInstance()->GetSoundManager();
    return sound != nullptr ? sound->GetVolume(group) : -1.0f;
}

// The play screen's speed functions, recording their calls into gCalls.
constexpr char kRecordingSpeed[] =
    "function SetCurrentGameSpeedLevel(level) gCalls = gCalls .. 'speed ' .. level end\n"
    "function SetGamePausedInstantly() gCalls = gCalls .. 'paused' end";

TOptions* Options() {
    return TWindow::CastTo<TOptions>(Find("options"));
}
TSlider* SliderOf(const char* name) {
    return TWindow::CastTo<TSlider>(Find(name));
}
bool Checked(const char* name) {
    auto* button = TWindow::CastTo<TButton>(Find(name));
    return button != nullptr && button->IsChecked();
}
// The slider's value as a drag sets it, or its release.
void Drag(const char* name, float value) {
    if (TSlider* slider = SliderOf(name)) slider->SetValue(value, false);
}
void Release(const char* name) {
    if (TSlider* slider = SliderOf(name))
        slider->GetParent()->SendMessage(new TMessage(TMessage::kSliderMouseUp, name));
}

std::vector<Step> OpenOptions() {
    return {Shows("scripts/mainmenu.lua"), Do([] { Press("options"); }), Shows(kOptionsDialog)};
}

TEST_F(OptionsTest, OpeningShowsTheSettingsAndPlaysNothing) {
    int sounds = -1;
    float effects = 0, fallback = 0, music = 0, sfxValue = 0, musicValue = 0;
    int soundLevel = 0, musicLevel = 0;
    PlayOptions(OpenOptions() + std::vector<Step>{Do([&] {
                    sounds = TestSounds();
                    effects = OptionsVolume(GGameSettings::kEffectsGroup);
                    fallback = OptionsVolume(GGameSettings::kDefaultGroup);
                    music = OptionsVolume(GGameSettings::kMusicGroup);
                    sfxValue = SliderOf("sfxlevelslider")->GetValue();
                    musicValue = SliderOf("musiclevelslider")->GetValue();
                    soundLevel = Options()->GetSoundLevel();
                    musicLevel = Options()->GetMusicLevel();
                })},
                {{"soundlevel", 300}, {"musiclevel", 600}});
    EXPECT_EQ(sounds, 0);
    EXPECT_FLOAT_EQ(effects, 0.3f);
    EXPECT_FLOAT_EQ(fallback, 0.3f);
    EXPECT_FLOAT_EQ(music, 0.6f);
    EXPECT_FLOAT_EQ(sfxValue, 0.3f);
    EXPECT_FLOAT_EQ(musicValue, 0.6f);
    EXPECT_EQ(soundLevel, 300);
    EXPECT_EQ(musicLevel, 600);
}

// One game run a case: the settings of a case, the boxes checked.
struct BoxCase {
    const char* name;
    std::vector<std::pair<const char*, int>> settings;
    std::vector<std::string> checked;
};

class OptionsBoxesTest : public OptionsTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(OptionsBoxesTest, TheBoxesShowTheSettings) {
    const char* boxes[] = {"fullscreen", "mutebox",    "speed_slow", "speed_normal",
                           "speed_fast", "game_pause", "skill_easy", "skill_normal"};
    std::vector<std::string> checked;
    PlayOptions(OpenOptions() + std::vector<Step>{Do([&] {
                    for (const char* box : boxes)
                        if (Checked(box)) checked.push_back(box);
                })},
                GetParam().settings);
    EXPECT_EQ(checked, GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, OptionsBoxesTest,
    ::testing::Values(BoxCase{"defaults", {}, {"speed_normal", "skill_normal"}},
                      BoxCase{"muted_easy_paused",
                              {{"soundoff", 1}, {"currentskilllevel", 1}, {"game_paused", 1}},
                              {"mutebox", "game_pause", "skill_easy"}},
                      BoxCase{"fast",
                              {{"gamespeedlevel", 2}, {"currentskilllevel", 3}},
                              {"speed_fast", "skill_normal"}},
                      BoxCase{"slow", {{"gamespeedlevel", 0}}, {"speed_slow", "skill_normal"}},
                      BoxCase{"paused_2_checks_no_speed", {{"game_paused", 2}}, {"skill_normal"}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, AnUnknownSpeedShowsNormalAndIsStored) {
    bool normal = false;
    int stored = -1;
    PlayOptions(OpenOptions() + std::vector<Step>{Do([&] {
                    normal = Checked("speed_normal");
                    stored = Reloaded()->GetInt("gamespeedlevel", -7, 0);
                })},
                {{"gamespeedlevel", 7}, {"game_paused", 0}});
    EXPECT_TRUE(normal);
    EXPECT_EQ(stored, 1);
}

TEST_F(OptionsTest, DragsAndReleasesPlayAndStopTheTestSound) {
    std::vector<int> sounds;
    std::vector<float> volumes;
    PlayOptions(OpenOptions() + std::vector<Step>{Do([&] {
                    // The opening's value change was the first: a drag plays the test sound once.
                    Drag("sfxlevelslider", 0.5f);
                    sounds.push_back(TestSounds());
                    volumes.push_back(OptionsVolume(GGameSettings::kEffectsGroup));
                    Drag("sfxlevelslider", 0.25f);
                    sounds.push_back(TestSounds());
                    volumes.push_back(OptionsVolume(GGameSettings::kDefaultGroup));
                    // Released with the test sound on: every effect stops.
                    Release("sfxlevelslider");
                    sounds.push_back(TestSounds());
                    // Released with none on: one starts (and stays until the next release).
                    Release("musiclevelslider");
                    sounds.push_back(TestSounds());
                    Drag("musiclevelslider", 0.75f);
                    sounds.push_back(TestSounds());
                    volumes.push_back(OptionsVolume(GGameSettings::kMusicGroup));
                })},
                {});
    EXPECT_THAT(sounds, ::testing::ElementsAre(1, 1, 0, 1, 1));
    EXPECT_THAT(volumes, ::testing::ElementsAre(0.5f, 0.25f, 0.75f));
}

TEST_F(OptionsTest, SlideButtonsStepWithinTheRange) {
    std::vector<std::string> got;
    auto note = [&got](const char* what) {
        got.push_back(std::string(what) + " " + std::to_string(Options()->GetSoundLevel()) + " " +
                      std::to_string(Options()->GetMusicLevel()) + " " +
                      std::to_string(SliderOf("sfxlevelslider")->GetValue()) + " " +
                      std::to_string(SliderOf("musiclevelslider")->GetValue()));
    };
    PlayOptions(OpenOptions() + std::vector<Step>{Do([&] {
                    note("open");
                    LuaNow("SlideSoundLevel(0)");
                    note("sound down");
                    LuaNow("SlideMusicLevel(1)");
                    note("music up");
                    LuaNow("SlideMusicLevel(0) SlideSoundLevel(1) SlideSoundLevel(7.9)");
                    note("back");
                })},
                {{"soundlevel", 0}, {"musiclevel", 1000}});
    EXPECT_THAT(got, ::testing::ElementsAre(
                         "open 0 1000 0.000000 1.000000", "sound down 0 1000 0.000000 1.000000",
                         "music up 0 1000 0.000000 1.000000", "back 50 950 0.050000 0.950000"));
}

// The largest sample the mixer put out since the capture began.
int LoudestCaptured() {
    int loudest = 0;
    for (int16_t sample : port::control::CapturedSound())
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    return loudest;
}

// Music plays; the music slider is dragged to a quarter, then to the pointer's places 1 and 9
// pixels into its rail of 200 (values 0.005 and 0.045: the thumb looks as far down as it goes),
// then 10 pixels in (0.05, the slide buttons' lowest step). What the mixer puts out over a stretch
// of turns after each, the slider's value there, and the level stored from the lowest place.
TEST_F(OptionsTest, MusicIsSilentBelowTheLowestSlideStep) {
    struct Heard {
        int loudest;
        float value;
    };
    std::vector<Heard> heard;
    auto dragAndListen = [&heard](float value) {
        return std::vector<Step>{
            Do([value] {
                Drag("musiclevelslider", value);
                port::control::StartSoundCapture(44100 * 4);
            }),
            Wait(150), Do([&heard] {
                heard.push_back({LoudestCaptured(), SliderOf("musiclevelslider")->GetValue()});
                port::control::ClearSoundCapture();
            })};
    };
    int stored = -1;
    float musicGroup = -1.0f;
    PlayOptions(OpenOptions() + std::vector<Step>{Do([] {
                    GMusicManager::Get().PlayMusic(GMusicManager::kGameMusic, false, true, true);
                })} +
                    dragAndListen(0.25f) + dragAndListen(1.0f / 200.0f) +
                    dragAndListen(9.0f / 200.0f) + std::vector<Step>{Do([&] {
                        musicGroup = OptionsVolume(GGameSettings::kMusicGroup);
                        LuaNow("SaveVolumes()");
                        stored = Reloaded()->GetInt("musiclevel", -7, 0);
                    })} +
                    dragAndListen(10.0f / 200.0f) +
                    std::vector<Step>{Do([] { GMusicManager::Get().StopMusic(); })},
                {{"soundlevel", 0}});
    ASSERT_EQ(heard.size(), 4u);
    // A quarter along: heard, at -(1 - 0.25) x 50 dB, well above nothing.
    EXPECT_GT(heard[0].loudest, 0);
    // Below one step: nothing at all, and the value 0.
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(heard[i].loudest, 0) << i;
        EXPECT_EQ(heard[i].value, 0.0f) << i;
    }
    EXPECT_EQ(musicGroup, 0.0f);
    EXPECT_EQ(stored, 0);
    // One step: heard, faint, at the value the drag set.
    EXPECT_GT(heard[3].loudest, 0);
    EXPECT_FLOAT_EQ(heard[3].value, 0.05f);
}

// A speed button pressed with the play screen's speed functions bound (recording their calls)
// or not: the calls and the stored speed and pause.
struct SpeedCase {
    const char* name;
    bool inGame;
    const char* button;
    const char* calls;
    int speed;  // "gamespeedlevel"
    int pause;  // "gamespeedlevel_pause"
};

class OptionsSpeedTest : public OptionsTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(OptionsSpeedTest, SpeedButtonsTellARunningGame) {
    const SpeedCase& c = GetParam();
    std::string calls;
    int speed = -1, pause = -1;
    PlayOptions(OpenOptions() +
                    std::vector<Step>{Do([&] {
                                          LuaNow("gCalls = ''");
                                          if (c.inGame) LuaNow(kRecordingSpeed);
                                          Press(c.button);
                                      }),
                                      Wait(3), Do([&] {
                                          calls = LuaNow("return gCalls");
                                          speed = Reloaded()->GetInt("gamespeedlevel", -7, 0);
                                          pause = Reloaded()->GetInt("gamespeedlevel_pause", -7, 0);
                                      })},
                {{"gamespeedlevel", 1}});
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(speed, c.speed);
    EXPECT_EQ(pause, c.pause);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, OptionsSpeedTest,
    ::testing::Values(SpeedCase{"fast_in_a_game", true, "speed_fast", "speed 2", 2, 0},
                      SpeedCase{"pause_in_a_game", true, "game_pause", "paused", 1, 1},
                      SpeedCase{"fast_in_the_menus", false, "speed_fast", "", 2, 0},
                      SpeedCase{"pause_in_the_menus", false, "game_pause", "", 1, 1}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, WithoutThePauseButtonTheSpeedButtonsStayAsMade) {
    WriteAsset(kOptionsDialog,
               "MakeDialog { OptionsWindow { name = 'options', x = 0, y = 0, w = 400, h = 300,\n"
               "  BeginGroup(),\n"
               "  Button { name = 'speed_slow', x = 0, y = 0, w = 20, h = 20, type = kRadio },\n"
               "  Button { name = 'speed_normal', x = 30, y = 0, w = 20, h = 20, type = kRadio },\n"
               "  Button { name = 'speed_fast', x = 60, y = 0, w = 20, h = 20, type = kRadio,\n"
               "    on = true },\n"
               "  Button { name = 'done', x = 0, y = 40, w = 20, h = 20, close = true },\n"
               "} }\n");
    std::vector<bool> checked;
    PlayOptions(OpenOptions() + std::vector<Step>{Do([&] {
                    for (const char* name : {"speed_slow", "speed_normal", "speed_fast"})
                        checked.push_back(Checked(name));
                })},
                {{"gamespeedlevel", 0}});
    EXPECT_THAT(checked, ::testing::ElementsAre(false, false, true));
}

TEST_F(OptionsTest, VolumesAndSkillAreStoredAtOnce) {
    int sound = -1, music = -1, skill = -1, skillAfterBox = -1;
    bool closed = false;
    PlayOptions(OpenOptions() +
                    std::vector<Step>{Do([&] {
                                          Drag("sfxlevelslider", 0.4f);
                                          Drag("musiclevelslider", 0.2f);
                                          LuaNow("SaveVolumes() SetCurrentGameSkillLevel(1.9)");
                                          sound = Reloaded()->GetInt("soundlevel", -7, 0);
                                          music = Reloaded()->GetInt("musiclevel", -7, 0);
                                          skill = Reloaded()->GetInt("currentskilllevel", -7, 0);
                                          Press("skill_normal");
                                      }),
                                      Wait(3), Do([&] {
                                          skillAfterBox =
                                              Reloaded()->GetInt("currentskilllevel", -7, 0);
                                          Press("done");
                                      }),
                                      Shows("scripts/mainmenu.lua"), Do([&] { closed = true; })},
                {});
    EXPECT_EQ(sound, 400);
    EXPECT_EQ(music, 200);
    EXPECT_EQ(skill, 1);
    EXPECT_EQ(skillAfterBox, 0);
    EXPECT_TRUE(closed);
}

TEST_F(OptionsTest, EscapeIsDone) {
    int sound = -1;
    PlayOptions(OpenOptions() + std::vector<Step>{Do([] {
                                                      Drag("sfxlevelslider", 0.6f);
                                                      Tap(VK_ESCAPE);
                                                  }),
                                                  Shows("scripts/mainmenu.lua"), Do([&sound] {
                                                      sound =
                                                          Reloaded()->GetInt("soundlevel", -7, 0);
                                                  })},
                {});
    EXPECT_EQ(sound, 600);
}

TEST_F(OptionsTest, ANewerDialogKeepsItsGlobals) {
    std::vector<std::string> got;
    PlayOptions({Shows("scripts/mainmenu.lua"), Do([&] {
                     const char* types =
                         "return type(SaveVolumes), type(SlideSoundLevel), type(SlideMusicLevel), "
                         "type(SetCurrentGameSkillLevel)";
                     auto* first = new TOptions;
                     auto* second = new TOptions;
                     delete first;
                     got.push_back(LuaNow(types));
                     got.push_back(LuaNow("SetCurrentGameSkillLevel(1)"));
                     // The call reached the second dialog, which stored it.
                     got.push_back(std::to_string(Reloaded()->GetInt("currentskilllevel", -7, 0)));
                     delete second;
                     got.push_back(LuaNow(types));
                 })},
                {});
    EXPECT_THAT(got, ::testing::ElementsAre("function, function, function, function", "", "1",
                                            "nil, nil, nil, nil"));
}

}  // namespace
}  // namespace screens_test
