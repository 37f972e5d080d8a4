// TOptions: the body of the options dialog (the window type "OptionsWindow"). The dialog's script
// makes the check boxes, the two volume sliders and the speed and skill radio buttons; the toggles
// act through the settings' own Lua globals. The window shows the current player's settings when
// it opens, turns the sliders' moves into the sound groups' volumes at once, plays a test sound
// while the effects slider is dragged, and gives scripts "SaveVolumes", "SlideSoundLevel",
// "SlideMusicLevel" and "SetCurrentGameSkillLevel".
//
// The windows it looks for (each optional, at any depth): "fullscreen", "notebook_layout",
// "mutebox" (buttons), "sfxlevelslider" and "musiclevelslider" (sliders), "speed_slow",
// "speed_normal", "speed_fast", "game_pause" (buttons, used only as a group of four),
// "skill_easy" and "skill_normal".
//
// Lua: the constructor binds the four globals to this dialog; the destructor undoes each only
// while it is still this dialog's (a newer options dialog keeps its own). Main thread only.
#pragma once

#include <memory>

#include "ui/window.h"
#include "ui/windowref.h"

class TLuaBindings;
class TSlider;

class TOptions : public TWindow {
public:
    // Volumes are kept in thousandths; the slide buttons step by this.
    static constexpr int kFullLevel = 1000;
    static constexpr int kLevelStep = 50;
    // The effect played as the test sound (tag 0, no position, not looping).
    static constexpr int kTestSoundEffect = 1;

    TOptions();
    ~TOptions() override;

    const char* GetClassName() const override { return "TOptions"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    static void* Create();
    static TClassId TypeId() { return &Create; }

    // Shows the settings in the children; the window's own post-initialisation is left out, so
    // the layout stands as the script made it.
    void PostInit(TWindowStyle& style) override;
    // A slider let go toggles the test sound (and goes on); the effects and music sliders' value
    // changes set the levels and the sound groups (consumed). A value below one slide step
    // (the thumb at the start of its rail) is silence: the slider's value becomes 0.
    bool OnMessage(TMessage* message) override;

    // Direction 0 steps the level down, 1 up, by kLevelStep; the slider (set silently) clamps.
    void SlideSoundLevel(int direction);
    void SlideMusicLevel(int direction);
    // Stores both sliders' values as the player's "soundlevel" and "musiclevel", saved.
    void SaveVolumes();
    // Stores the player's "currentskilllevel", saved.
    void SetCurrentGameSkillLevel(int level);

    int GetSoundLevel() const { return mSoundLevel; }
    int GetMusicLevel() const { return mMusicLevel; }
    bool IsTestSoundOn() const { return mTestSoundOn; }

private:
    void ShowSpeed();
    void ShowSkill();
    void StartTestSound();
    TSlider* Slider(const char* name);

    int mSoundLevel = 0;
    int mMusicLevel = 0;
    TWindowRef mSoundSlider;
    TWindowRef mMusicSlider;
    bool mFirstChangeSeen = false;
    bool mTestSoundOn = false;
    std::unique_ptr<TLuaBindings> mBindings;
};
