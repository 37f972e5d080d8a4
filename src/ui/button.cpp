/*
 * Runs a layered button whose kind and state share one packed word: the type in the low four bits
 * and a signed state in the next three. Mouse events move the state between normal, pressed and
 * rollover, and each state change picks the picture layer and may play a sound. A release on a
 * pressed button goes through DoAction, which runs Command to post the press message and the Lua
 * action, then flips a toggle or radio; switching a radio on uses a two-phase walk over its
 * siblings to switch off the rest of its group. An optional mask copied from a texture decides
 * which points inside the rectangle count as hits.
 */
#include "ui/button.h"

#include <algorithm>
#include <utility>

#include "audio/sound.h"
#include "foundation/saturate.h"
#include "platform/draw/drawspec.h"
#include "platform/texture/texture.h"
#include "script/lua/lua.h"
#include "script/luaobjectwrapper.h"
#include "script/luatable.h"
#include "ui/image.h"
#include "ui/message.h"
#include "ui/modalwindow.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "ui/windowspider.h"
#include "ui/windowstyle.h"

namespace {

// A mask pixel darker than this in red, green and blue alike is outside the button.
constexpr uint32_t kMaskThreshold = 20;
// The state images a push button's "graphics" names; the other types have one per state.
constexpr int kPushImages = 3;
// The layer count the button is constructed with, one layer per state image.
constexpr int kStateImages = 4;

// Switches off the radio buttons of a button's group, over the parent's children from the oldest:
// phase 0 finds the group's start (the last kGroupStart up to the button), phase 1 switches off
// every other button from the start up to the next kGroupStart.
class TRadioButtonSpider : public TWindowSpider {
public:
    explicit TRadioButtonSpider(TButton* button) : mButton(button) {}

    bool Visit(TWindow* window) override {
        // A group start is a window flag, so a window of any kind can open a group.
        bool starts = (window->GetFlags() & TWindow::kGroupStart) != 0;
        if (mPhase == 0) {
            if (starts) mGroupStart = window;
            // Stops at the button itself, so phase 0 ends holding the last group start met before
            // it.
            return window != mButton;
        }
        // Tested before the group is entered, so the start itself does not end the group; only the
        // next start after it does.
        if (starts && mInGroup) return false;
        if (window == mGroupStart) mInGroup = true;
        // The button itself is skipped, so it keeps the state its own SetToggleState is about to
        // give it.
        if (mInGroup && window != mButton) {
            if (auto* other = TWindow::CastTo<TButton>(window)) other->SetToggleState(false);
        }
        return true;
    }
    // The second walk, once the first has found the start.
    void NextPhase() { mPhase = 1; }
    // Without a start before the button there is no group: no second walk is made and no sibling
    // is switched off.
    bool HasGroup() const { return mGroupStart != nullptr; }

private:
    TButton* mButton;
    int mPhase = 0;
    bool mInGroup = false;
    TWindow* mGroupStart = nullptr;
};

// The table's boolean field (nil and false are false).
bool TableBool(const TLuaTable& table, const char* key) {
    // A missing field reads false.
    if (!table.PushField(key)) return false;
    lua_State* L = table.GetState();
    bool value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

// GetButtonName's body: the name held by the closure.
int PushHeldName(lua_State* L) {
    // Hands back the name stored in the closure, so the script's GetButtonName gives the name of
    // the last button whose action ran.
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

}  // namespace

TButton::LuaAction::LuaAction(TLuaFunction* function) : mFunction(function) {}

TButton::LuaAction::~LuaAction() = default;

void TButton::LuaAction::Run(TButton* button) {
    TWindowManager* manager = TWindowManager::Get();
    if (manager == nullptr) return;
    auto* message = new TMessage(TMessage::kCommandOnly, str("LuaAction:") + button->GetName());
    if (TWindowScript* script = manager->GetScript()) {
        // The name as a string value: no text of it is ever read as Lua.
        lua_State* L = script->GetState();
        const str& name = button->GetName();
        lua_pushstring(L, "GetButtonName");
        lua_pushlstring(L, name.c_str(), name.Length());
        // Replaced on every run, which binds the global to this button's name just before its
        // function is queued.
        lua_pushcclosure(L, &PushHeldName, 1);
        lua_settable(L, LUA_GLOBALSINDEX);
    }
    // The function stays owned by this action; the manager is handed only the pointer.
    manager->QueueScriptMessage(message, mFunction.get());
}

TButton::TButton() : TLayeredWindow(kStateImages) {}

TButton::~TButton() {
    // Leaving first lets a button that is still tracked be untracked before it is destroyed.
    OnMouseLeave();
}

void* TButton::Create() {
    return static_cast<TWindow*>(new TButton);
}

int32_t TButton::GetState() const {
    // Three bits read as a signed value: stored 0 to 3 read as themselves, 4 to 7 as -4 to -1, so
    // a state of -1 survives SetState and reads back as -1.
    int32_t bits = static_cast<int32_t>((mTypeAndState >> 4) & 0x7u);
    return bits >= 4 ? bits - 8 : bits;
}

void TButton::SetType(uint32_t type) {
    // Only the low four bits change; the state bits above are kept.
    mTypeAndState = (mTypeAndState & ~0xFu) | (type & 0xFu);
}

void TButton::SetState(int32_t state) {
    int32_t previous = GetState();
    // OnStateChanged runs even when the state is unchanged, which is how SetToggleState and Toggle
    // reselect the layer for a new checked state.
    mTypeAndState = (mTypeAndState & ~0x70u) | ((static_cast<uint32_t>(state) & 0x7u) << 4);
    OnStateChanged(state, previous);
}

void TButton::OnStateChanged(int32_t newState, int32_t oldState) {
    // A sound plays only on a real change into normal or rollover, never right after an
    // activation, and only while the button is visible; it is the sound stored at the new state's
    // index.
    if (newState != oldState && newState != kPressed && oldState != kActivated &&
        (newState == kNormal || newState == kRollover)) {
        const std::shared_ptr<TSound>& sound = mSounds[static_cast<size_t>(newState)];
        // The instance plays on by itself; nothing here stops it.
        if (sound != nullptr && (GetFlags() & kVisible) != 0) sound->Play(false);
    }
    // States outside normal to rollover leave the layer as it is.
    if (newState < kNormal || newState > kRollover) return;
    if (GetType() == kPush) {
        SelectLayer(newState);
    } else if (GetType() == kToggle || GetType() == kRadio) {
        // Checked, the normal and the pressed pictures trade places, and the rollover has its own.
        int32_t checked = IsChecked() ? 1 : 0;
        // Pressed picks layer 1 - checked; normal and rollover pick their own index plus checked,
        // so a checked button's rollover uses the layer after the unchecked rollover.
        SelectLayer(newState == kPressed ? 1 - checked : newState + checked);
    }
}

void TButton::SetOptions(uint8_t arguments) {
    // Begin-group goes into the window flags, where the radio spider looks for it, not into the
    // options.
    if ((arguments & kArgBeginGroup) != 0) SetRawFlags(GetFlags() | kGroupStart);
    if ((arguments & kArgSendToParent) != 0) mOptions |= kSendToParent;
    // The close, default and cancel argument bits are kept as they are, so they must share
    // positions with the option flags of the same names.
    mOptions |= arguments & (kClose | kDefault | kCancel);
}

void TButton::SetToggleState(bool on) {
    // Only switching a radio on clears its group. Both walks share one spider, so the second walk
    // still has the start the first one found.
    if (GetType() == kRadio && on && GetParent() != nullptr) {
        TRadioButtonSpider spider(this);
        GetParent()->ForEachChild(spider, true);
        if (spider.HasGroup()) {
            spider.NextPhase();
            GetParent()->ForEachChild(spider, true);
        }
    }
    // The state is set again so that the layer follows the new checked value, and the manager is
    // marked dirty so it redraws.
    mOptions = on ? mOptions | kChecked : mOptions & ~uint8_t{kChecked};
    SetState(GetState());
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
}

void TButton::Toggle() {
    // Unlike SetToggleState, this touches neither the radio group nor the dirty mark.
    mOptions ^= kChecked;
    SetState(GetState());
}

void TButton::SetSound(const str& name, int entry) {
    // Only entry 1, the click sound, and entry 2, the rollover sound, are taken; an empty name or
    // any other entry is ignored.
    if (name.Length() == 0 || entry < 1 || entry > 2) return;
    // Loaded whole ahead, so that the first click is heard at once rather than streamed.
    mSounds[static_cast<size_t>(entry)] = TSound::Get(name, true, 0);
}

void TButton::SetMask(const std::shared_ptr<TTexture>& texture) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    // A missing or unlockable texture keeps the current mask.
    if (texture == nullptr || !texture->Lock(&pixels, &pitch)) return;
    int width = std::max(texture->GetWidth(), 0);
    int height = std::max(texture->GetHeight(), 0);
    // A pitch shorter than the width could not hold a row, so the texture is unlocked and the mask
    // stays as it was.
    if (pixels == nullptr || pitch < width) {
        texture->Unlock();
        return;
    }
    std::vector<uint32_t> copy(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // Rows are copied one at a time to drop the pitch padding: with a width of 100 and a pitch
        // of 128, each row takes 100 of its 128 pixels.
        const uint32_t* source = pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch);
        std::copy_n(source, width, copy.begin() + static_cast<ptrdiff_t>(row) * width);
    }
    texture->Unlock();
    mMask = std::move(copy);
    mMaskWidth = width;
    mMaskHeight = height;
}

void TButton::SetAction(Action* action) {
    mAction.reset(action);
}

void TButton::SetLabelText(const str& text) {
    if (auto* label = CastTo<TText>(FindChild("label"))) label->SetText(text);
}

str TButton::GetLabelText() {
    auto* label = CastTo<TText>(FindChild("label"));
    return label != nullptr ? label->GetText() : str();
}

// Any point outside the rectangle also puts the button back to normal as a side effect; with no
// mask, every point inside counts as a hit.
bool TButton::IsOutsideMask(const TPoint& point) {
    if (!GetClientRect().Contains(point)) {
        OnMouseLeave();
        return true;
    }
    if (mMask.empty() || mMaskWidth <= 0 || mMaskHeight <= 0) return false;
    // Scales the point into mask pixels: on a button 200 wide with a mask 100 wide, x 150 reads
    // mask column 75.
    int32_t mx = TruncateToInt(static_cast<double>(point.x) * mMaskWidth / GetWidth());
    int32_t my = TruncateToInt(static_cast<double>(point.y) * mMaskHeight / GetHeight());
    if (mx >= 0 && mx < mMaskWidth && my >= 0 && my < mMaskHeight) {
        uint32_t pixel = mMask[static_cast<size_t>(my) * static_cast<size_t>(mMaskWidth) +
                               static_cast<size_t>(mx)];
        uint32_t red = (pixel >> 16) & 0xFFu;
        uint32_t green = (pixel >> 8) & 0xFFu;
        uint32_t blue = pixel & 0xFFu;
        // A hit needs red, green and blue all at or above the threshold; one darker channel, or a
        // point that maps outside the mask, counts as outside.
        if (red >= kMaskThreshold && green >= kMaskThreshold && blue >= kMaskThreshold)
            return false;
    }
    OnMouseLeave();
    return true;
}

bool TButton::OnActivate() {
    // Activation always returns the button to its normal state and layer.
    SetState(kNormal);
    return true;
}

void TButton::PostInit(TWindowStyle& style) {
    TLayeredWindow::PostInit(style);
    // Runs after the base set-up, so the first layer is chosen once the layers exist.
    SetState(kNormal);
}

void TButton::Init(TWindowStyle& style) {
    TLayeredWindow::Init(style);
    str sound = style.GetString("sound", str());
    str rolloverSound = style.GetString("rolloversound", str());
    str mask = style.GetString("mask", str());
    SetType(static_cast<uint32_t>(style.GetInt("type", kPush)));
    float scale = static_cast<float>(style.GetNumber("scale", 1.0));
    uint8_t options = 0;
    if (style.GetBool("sendToParent", false)) options |= kArgSendToParent;
    if (style.GetBool("beginGroup", false)) options |= kArgBeginGroup;
    if (style.GetBool("close", false)) options |= kArgClose;
    if (style.GetBool("default", false)) options |= kArgDefault;
    if (style.GetBool("cancel", false)) options |= kArgCancel;
    // Before the options: a button that begins its group is not yet its start here.
    if (style.GetBool("on", false)) SetToggleState(true);
    SetOptions(options);
    SetSound(sound, 1);
    SetSound(rolloverSound, 2);
    // A mask is loaded only when the style names one.
    if (mask.Length() != 0) SetMask(TTexture::Get(mask, 0));
    mTooltip = style.GetString("tooltip", str());

    if (std::unique_ptr<TLuaTable> graphics{style.GetTable("graphics")};
        graphics != nullptr && graphics->IsTable()) {
        // Push buttons take three images from the table and the other types four, read from Lua
        // indices 1 upward.
        int count = GetType() == kPush ? kPushImages : kStateImages;
        uint32_t flips = (TableBool(*graphics, "hflip") ? TDrawSpec::kFlipHorizontal : 0u) |
                         (TableBool(*graphics, "vflip") ? TDrawSpec::kFlipVertical : 0u);
        bool rotate = TableBool(*graphics, "rotate");
        TImage* latest = nullptr;
        for (int i = 0; i < count; ++i) {
            str name = graphics->GetStringAt(i + 1, str());
            // An empty name leaves the previous image as latest, so that same image is added to
            // this layer as well; before the first name, nothing is added.
            if (name.Length() != 0) {
                latest = new TImage(true);
                latest->SetTexture(TTexture::Get(name, 0), scale);
                latest->SetName(str::Format("image%d", i));
                latest->SetDrawFlags(flips);
                latest->SetRotated(rotate);
            }
            SelectLayer(i);
            if (latest != nullptr) AddChild(latest, true);
        }
        // Sized to the images just added.
        FitToChildren();
    }
    // The action holds the script's command function; the button owns the action.
    if (TLuaFunction* command = style.GetFunction("command")) SetAction(new LuaAction(command));
    SelectLayer(kAllLayers);
}

bool TButton::OnMouseDown(const TPoint& point) {
    // Tracking starts only from the normal state, so a press during a rollover does not track the
    // button a second time.
    if (GetState() == kNormal) {
        if (TWindowManager* manager = TWindowManager::Get()) manager->TrackMouse(this);
    }
    SetState(kPressed);
    // A press outside the mask drops the button straight back to normal, so the release that
    // follows does nothing.
    IsOutsideMask(point);
    return true;
}

bool TButton::OnMouseMove(const TPoint& point) {
    if (IsOutsideMask(point)) return false;
    // Only a normal button becomes a rollover and starts tracking; pressed and rollover states
    // stay as they are.
    if (GetState() != kNormal) return true;
    SetState(kRollover);
    if (TWindowManager* manager = TWindowManager::Get()) manager->TrackMouse(this);
    return true;
}

bool TButton::OnMouseUp(const TPoint& point) {
    // A release on a normal button, or outside the mask, does nothing. A pressed button whose
    // action returned false is left to the state DoAction gave it.
    if (GetState() == kNormal || IsOutsideMask(point)) return true;
    if (GetState() == kPressed && !DoAction()) return true;
    // Without the inherited flag the button goes back to normal and is untracked; with it, the
    // button shows its rollover under the pointer.
    if (!GetInheritedFlag()) {
        OnMouseLeave();
        return true;
    }
    SetState(kRollover);
    return true;
}

bool TButton::OnMouseLeave() {
    // Untracks only when not normal, matching the tracking that starts when the button leaves
    // normal.
    if (GetState() != kNormal) {
        if (TWindowManager* manager = TWindowManager::Get()) manager->UntrackMouse(this);
    }
    SetState(kNormal);
    return true;
}

bool TButton::DoAction() {
    // Called directly rather than through SetState, so the stored state stays pressed and no
    // rollover or normal sound plays.
    OnStateChanged(kActivated, kPressed);
    if (mSounds[1] != nullptr && GetInheritedFlag()) mSounds[1]->Play(false);
    // Command returns false after posting its message normally. Only then does a radio switch on
    // or a toggle flip, and the button keeps its state while its modal is still on top.
    if (!Command()) {
        if (GetType() == kRadio)
            SetToggleState(true);
        else if (GetType() == kToggle)
            Toggle();
        TWindowManager* manager = TWindowManager::Get();
        if (manager != nullptr && GetModalParent() == manager->GetTopModal()) return true;
    }
    // Reached when Command handled the press through the action, or the modal is no longer on top:
    // the button goes back to normal and false tells OnMouseUp to stop.
    OnMouseLeave();
    return false;
}

bool TButton::Command() {
    TWindowManager* manager = TWindowManager::Get();
    if (manager == nullptr) return false;
    TModalWindow* modal = GetModalParent();
    // Closing also publishes the button's name as the script's return value.
    if ((mOptions & kClose) != 0 && modal != nullptr) {
        manager->PostMessage(new TMessage(TMessage::kCloseWindow, modal->GetIdString()));
        if (TWindowScript* script = manager->GetScript())
            script->SetGlobalString("gReturnValue", GetName());
    }
    bool toParent = (mOptions & kSendToParent) != 0;
    auto message = std::make_unique<TMessage>(TMessage::kButtonPress, GetName());
    TModalWindow* top = manager->GetTopModal();
    // Send-to-parent aims at the top modal's parent, or at nothing when no modal is open;
    // otherwise the message goes to the button's own parent.
    message->SetTarget(toParent ? (top != nullptr ? top->GetParent() : nullptr) : GetParent());
    if (mAction != nullptr) {
        mAction->Run(this);
        TScreen* screen = manager->GetScreen();
        // When the action took the button off the screen, only a send-to-parent message is still
        // posted, and true is returned; otherwise it is dropped with its unique pointer.
        if (screen == nullptr || !IsWithin(screen)) {
            if (toParent) manager->PostMessage(message.release());
            return true;
        }
    }
    manager->PostMessage(message.release());
    return false;
}
