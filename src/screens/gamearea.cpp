/*
 * Connects the world to its on-screen view. Init sizes the scene's viewport and lends the scene or
 * its viewport to the sound scheme, the sound effects and the visual factory. It then creates the
 * world view manager and registers it, and this window as listener, with the world. The destructor
 * takes each loan back only where it still points at this window, then destroys the manager.
 * PostInit finds the scroller and the bottom-panel widgets by name; Draw renders the view manager
 * at the viewport's corner while the world runs.
 */
#include "screens/gamearea.h"

#include <cmath>

#include "gamesound/musicmanager.h"
#include "gamesound/soundeffects.h"
#include "gamesound/soundscheme.h"
#include "gv/gvfactory.h"
#include "gv/gvobject.h"
#include "port/window/input.h"
#include "port/window/metrics.h"
#include "port/window/vkeys.h"
#include "screens/buttonex.h"
#include "screens/gameareascroller.h"
#include "screens/imageex.h"
#include "screens/scriptaccess.h"
#include "screens/twoimagesprogressbar.h"
#include "screens/windowshow.h"
#include "simulation/saveslots.h"
#include "simulation/views/worldlocation.h"
#include "simulation/views/worldmanager.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "ui/image.h"
#include "ui/message.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowstyle.h"

namespace {

// Set by each constructor and cleared only by the destructor of that same window.
GGameAreaWindow* gCurrent = nullptr;

// The world's size in pixels, the viewport's bounds.
constexpr float kWorldWidth = 2400.0f;
constexpr float kWorldHeight = 1800.0f;

// Read in this order into mScroll by Init.
const char* const kScrollKeys[GGameAreaWindow::kScrollParamCount] = {
    "hscroll_border", "vscroll_border", "v2scroll_border", "hfollow_border",  "vfollow_border",
    "scroll_coeff",   "scroll_max_vel", "scroll_accel",    "scroll_friction",
};

template <class T>
T* FindAs(TWindow* in, const char* name) {
    // A missing panel gives null for all of its widgets, rather than a lookup on null.
    return in != nullptr ? TWindow::CastTo<T>(in->FindChild(name)) : nullptr;
}

// Every object of the world lets go of its view: the views go with the view manager.
void DropWorldViews(GWorld& world) {
    auto drop = [](const auto& list) {
        for (const auto& object : list)
            object->SetView(nullptr);
    };
    drop(world.GetCreatures());
    drop(world.GetLocations());
    drop(world.GetMonsters());
    drop(world.GetGraves());
    // Objects waiting for deletion or already removed still hold views, so they are cleared too.
    drop(world.GetDeletionQueue());
    drop(world.GetRemovedPlaces());
}

}  // namespace

GGameAreaWindow::GGameAreaWindow() {
    gCurrent = this;
    mBindings = std::make_unique<TLuaBindings>(GameWindowScript());
    BindGameAreaGlobals(*mBindings);
}

GGameAreaWindow::~GGameAreaWindow() {
    // What the world, the sound players and the factory were lent goes back first, so that a
    // tick, a sound or a new visual afterwards reaches nothing of this window.
    GWorld& world = GWorld::Instance();
    // The world is given back to no views only while it still holds this window's manager or this
    // window as listener, so a newer window's registration is left alone.
    const bool lentToWorld =
        mViewManager != nullptr && world.GetViewManager() == mViewManager.get();
    if (lentToWorld || (world.HasMessageListener() && &world.GetMessageListener() == this))
        world.SetViews(nullptr, nullptr);
    if (GSoundEffects::Get().GetView() == &mScene) GSoundEffects::Get().SetView(nullptr);
    if (GSoundScheme::Get().GetViewPort() == &mScene.GetViewPort())
        GSoundScheme::Get().SetViewPort(nullptr);
    if (GVFactory::Instance().GetScene() == &mScene) GVFactory::Instance().SetScene(nullptr);
    if (auto* scroller = static_cast<GGameAreaScrollerWindow*>(mScroller.Get());
        scroller != nullptr && scroller->GetViewPort() == &mScene.GetViewPort())
        scroller->SetViewPort(nullptr);
    // Views are dropped once the world no longer refers to the manager, and before the manager is
    // destroyed below.
    if (lentToWorld) DropWorldViews(world);
    // A load under way reads the slot store's document, which goes with this window: the
    // half-loaded world is given up.
    if (world.GetPlay().worldState == GWorldPlay::kLoading) {
        world.Clear();
        world.GetPlay().worldState = GWorldPlay::kMade;
    }

    // The manager goes only after every borrower above has been unhooked.
    mViewManager.reset();
    mBindings->UnbindAllIfOwn();
    if (gCurrent == this) gCurrent = nullptr;
    mSlots.reset();
    mLastMessage = str();
    mPendingTutorialEvents.clear();
}

void* GGameAreaWindow::Create() {
    return static_cast<TWindow*>(new GGameAreaWindow);
}

GGameAreaWindow* GGameAreaWindow::Current() {
    return gCurrent;
}

bool GGameAreaWindow::OnActivate() {
    // Without a modal, the activation time keeps its old value.
    if (TModalWindow* modal = GetModalParent()) mActivationTime = modal->GetClock().GetTime();
    return true;
}

void GGameAreaWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);
    GWorld& world = GWorld::Instance();
    AddTask(&GGameAreaWindow::WorldStep, WorldStepPeriod());
    AddTask(&GGameAreaWindow::ViewTask, kViewTaskPeriod);

    mScene.SetWindow(nullptr);
    mAreaWidth = static_cast<float>(style.GetNumber("game_area_w", 0.0));
    mAreaHeight = static_cast<float>(style.GetNumber("game_area_h", 0.0));
    GVViewPort& view = mScene.GetViewPort();
    // The viewport size is the area size truncated to whole pixels, while mAreaWidth and
    // mAreaHeight keep the fractions.
    view = GVViewPort(std::trunc(mAreaWidth), std::trunc(mAreaHeight), 0.0f, 0.0f);
    view.SetBounds(GVRect{0.0f, 0.0f, kWorldWidth, kWorldHeight});
    // Example: an 800 × 500 area starts with the view moved to (800, 500).
    view.MoveTo(TVec2(400.0f + mAreaWidth / 2.0f, 250.0f + mAreaHeight / 2.0f));

    GSoundScheme::Get().SetViewPort(&view);
    GVFactory& factory = GVFactory::Instance();
    factory.SetDescriptionPrefix("xml/");
    factory.SetTextureFolder("anim/");
    factory.SetScene(&mScene);

    mViewManager = std::make_unique<GVWorldManager>(&mScene, &world);
    mViewManager->Init();
    GSoundEffects::Get().SetView(&mScene);
    // The destructor checks both of these registrations to take them back.
    world.SetViews(mViewManager.get(), this);

    ApplyStoredSpeed();
    RetimeWorldStep();

    for (int param = 0; param < kScrollParamCount; ++param)
        mScroll[param] = static_cast<float>(style.GetNumber(kScrollKeys[param], 0.0));
    mScrollDrawBorders = style.GetBool("scroll_draw_borders", false);

    if (GVObject* root = mViewManager->GetLevelSprite()) {
        root->scaling = 1.0f;
        root->changed = 1;
    }
}

void GGameAreaWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mScroller.Reset(AsGameAreaScroller(FindInParent("game_area_scroller")));
    GMusicManager::Get().PlayMusic(GMusicManager::kGameMusic, true, true, false);

    mBottomPanel = FindChild("bottompanel");
    mSelectedInfo = FindAs<TText>(mBottomPanel, "selected_creature_info");
    mMessageWindow = FindAs<TText>(mBottomPanel, "message_info");
    mPopulation = FindAs<TText>(mBottomPanel, "population");
    mFoodBar = FindAs<GTwoImagesProgressBar>(mBottomPanel, "food_bar");
    mWaterBar = FindAs<GTwoImagesProgressBar>(mBottomPanel, "water_bar");
    mWaterNone = FindAs<TImage>(mBottomPanel, "panel_water_none");
    mFoodNone = FindAs<TImage>(mBottomPanel, "panel_food_none");
    mHintBackground = FindAs<TImage>(this, "foodwater_hint_bg_image");

    mWaterRect = kWaterCounterRect;
    mFoodRect = kFoodCounterRect;
    // Without a container, the tutorial window reference is cleared instead of looked up.
    if (mTutorialContainer)
        FindTutorialWindow();
    else
        mTutorialWindow.Reset();
}

bool GGameAreaWindow::IsRunning() const {
    return GWorld::Instance().GetPlay().worldState >= GWorldPlay::kRunning;
}

void GGameAreaWindow::Draw() {
    if (!IsRunning() || !mDrawWorld || mViewManager == nullptr) return;
    const GVRect& view = mScene.GetViewPort().GetRect();
    // The viewport's top-left is the offset that turns world positions into window ones.
    mViewManager->Draw(TVec2(view.left, view.top));
}

bool GGameAreaWindow::OnMessage(TMessage* message) {
    // Only messages of type 3 are looked at, and this handler never consumes a message.
    if (message == nullptr || message->GetType() != 3) return false;
    const int event = GWorld::Instance().GetGlobalData().currentTutorialEvent;
    if ((event == 12 && message->GetName() == "character") ||
        (event == 15 && message->GetName() == "progress"))
        TutorialOkAction();
    return false;
}

bool GGameAreaWindow::OnMouseButton(const TPoint& point, int code) {
    // Points below the area height are not handled here.
    if (static_cast<float>(point.y) > mAreaHeight) return false;
    const GVRect& view = mScene.GetViewPort().GetRect();
    // Example: a click at (10, 20) with the view's corner at (800, 500) lands at (810, 520) in the
    // world.
    const TVec2 at(static_cast<float>(point.x) + view.left, static_cast<float>(point.y) + view.top);
    const int mode = mViewManager != nullptr ? mViewManager->GetEditMode() : 0;
    if (code == 1) {
        mRightDown = true;
        // In the five cell and point edit modes, the press edits at the point and is consumed; in
        // other modes it only marks the button down.
        switch (mode) {
            case GVWorldManager::kEditLevelCells:
            case GVWorldManager::kEditLocationCells:
            case GVWorldManager::kEditMountPoints:
            case GVWorldManager::kEditWorkAreas:
            case GVWorldManager::kEditSpecialPoints:
                mViewManager->EditAt(at, true);
                return true;
            default:
                break;
        }
    } else if (code == 0) {
        mRightDown = false;
    } else if (code == 3 && mode >= GVWorldManager::kEditLocationCells &&
               mode <= GVWorldManager::kEditWorkAreas) {
        GVWorldObject* picked = mViewManager->PickObjectAt(at, nullptr, GVWorldManager::kPickAny,
                                                           GVWorldManager::kPickSprite);
        mViewManager->SetEditedLocation(picked != nullptr &&
                                                picked->IsKindOf(GVViewClass::kLocation)
                                            ? static_cast<GVWorldLocation*>(picked)
                                            : nullptr);
        return true;
    }
    // Recorded only for presses not consumed above.
    mLastButtonPoint = point;
    return false;
}

bool GGameAreaWindow::OnMouseLeave() {
    mLeftDown = false;
    mRightDown = false;
    mPointerInside = false;
    return true;
}

void GGameAreaWindow::RequestMapOpen() {
    if (!mTourPlaying) mMapOpenRequested = true;
}

TWindow* GGameAreaWindow::GetIcon(int index) const {
    // Indices outside 0 to kIconCount - 1 give null.
    return index >= 0 && index < kIconCount ? mIcons[index] : nullptr;
}

void GGameAreaWindow::SetTutorialContainer(TWindow* container, bool small) {
    mTutorialContainer.Reset(container);
    mSmallTutorialWindow = small;
}

TWindow* GGameAreaWindow::FindInParent(const char* name) const {
    return GetParent() != nullptr ? GetParent()->FindChild(name) : nullptr;
}

TWindow* GGameAreaWindow::FindTutorialWindow() {
    TWindow* container = mTutorialContainer.Get();
    if (container == nullptr) return nullptr;
    TWindow* window =
        container->FindChild(mSmallTutorialWindow ? "TutorialWindowSmall" : "TutorialWindow");
    mTutorialWindow.Reset(window);
    return window;
}

TWindow* GGameAreaWindow::FindTutorialSkip() {
    TWindow* container = mTutorialContainer.Get();
    return container != nullptr ? container->FindChild("skip") : nullptr;
}

void GGameAreaWindow::ShowTutorialSkip(bool show) {
    // Looks in the parent, not in the tutorial container that FindTutorialSkip searches.
    SetShown(FindInParent("skip"), show);
}

bool GGameAreaWindow::IsTutorialSkipShown() {
    return IsShown(FindInParent("skip"));
}

void GGameAreaWindow::FindProgressArrow() {
    // Each step allows a missing window; the arrow and its flag are set only when all three are
    // found.
    TWindow* grandParent = GetParent() != nullptr ? GetParent()->GetParent() : nullptr;
    TWindow* progress = grandParent != nullptr ? grandParent->FindChild("progress") : nullptr;
    TWindow* arrow = progress != nullptr ? progress->FindChild("arrow_2nd") : nullptr;
    if (arrow == nullptr) return;
    mSecondArrow.Reset(arrow);
    mSecondArrowActive = true;
}

bool GGameAreaWindow::IsTutorialStep21To23() const {
    const int event = GWorld::Instance().GetGlobalData().currentTutorialEvent;
    return event >= 21 && event <= 23;
}

void GGameAreaWindow::SetCharacterHook(bool on) {
    // On sets one flag and off clears another, so neither call undoes the other.
    if (on)
        mCharacterHook = true;
    else
        mAutoScroll2 = false;
}

GGameAreaScrollerWindow* GGameAreaWindow::AsGameAreaScroller(TWindow* window) {
    return TWindow::CastTo<GGameAreaScrollerWindow>(window);
}

GVObject* GGameAreaWindow::SelectedVisual(GWorld& world) {
    GObject* selected = world.GetSelectedObject();
    GVWorldObject* view = selected != nullptr ? selected->GetView() : nullptr;
    return view != nullptr ? view->GetSprite() : nullptr;
}

bool GGameAreaWindow::IsPrimaryMouseButtonDown() {
    // With swapped mouse buttons the primary button is the right one. A negative GetAsyncKeyState
    // result means the button is held down now.
    const int button = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
    return GetAsyncKeyState(button) < 0;
}
