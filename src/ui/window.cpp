/*
 * Keeps windows in a tree with two links. mParent is used for coordinates, drawing and upward
 * walks; mOwner, with a doubly linked sibling list kept newest first, decides membership and
 * deletion, so a window can have a parent that does not list it. Rectangles are relative to the
 * parent and are summed up the mParent chain with saturating arithmetic, and hit tests, event
 * passing and drawing walk the same lists. A modal root ends the upward walks of events and
 * messages and decides visibility for the windows below it. Windows whose flags or size change
 * report to their nearest modal whether they cover it. Rectangle, flag and link changes call
 * NoteTreeChange, whose count keys each window's cached screen rectangle.
 */
#include "ui/window.h"

#include "foundation/log.h"
#include "foundation/saturate.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "platform/settingkeys.h"
#include "ui/luamessage.h"
#include "ui/modalwindow.h"
#include "ui/windowanim.h"
#include "ui/windowmanager.h"
#include "ui/windowspider.h"

namespace {

// Each window takes the next id at construction, and SetNextId moves this counter. GetIdString
// formats an id with "%8x", padded with spaces to eight characters, so 255 gives six spaces and
// then "ff".
uint32_t gNextId = 0;
int gLiveWindows = 0;

void MarkDirty() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
}

bool IsPointerEvent(int32_t type) {
    return (type >= kEventLeftDown && type <= kEventMouseMove) || type == kEventMouseHover;
}

// Coordinates are summed in 64 bits: rectangles from scripts may lie anywhere in the int range.
int Offset(int value, int by) {
    return SaturateSum(value, by);
}

}  // namespace

TWindow::TWindow(const str& name) : mName(name), mId(gNextId++) {
    ++gLiveWindows;
}

TWindow::~TWindow() {
    --gLiveWindows;
    NoteTreeChange();
    if (mTimer != nullptr) {
        // The timer task is owned by the modal's task manager, so it is not deleted here; it is
        // only cut off from the window.
        mTimer->mWindow = nullptr;
        mTimer = nullptr;
    }
    TWindowManager* manager = TWindowManager::Get();
    if (manager != nullptr) manager->MarkDirty();
    if (TModalWindow* modal = GetModalParent()) modal->SetCovered(this, false);
    // Only a parent's destructor may delete a listed window; anyone else would leave the parent
    // holding a dangling pointer, so such a window leaves the list first.
    if (mOwner != nullptr) mOwner->Unlink(this);
    // Each child is unlinked before it is deleted, so its own destructor finds no owner and leaves
    // this list alone.
    while (TWindow* child = mFirstChild) {
        Unlink(child);
        delete child;
    }
    if (manager != nullptr) manager->ForgetWindow(this);
    mSelfRef.reset();
}

void* TWindow::Create() {
    return static_cast<TWindow*>(new TWindow);
}

TWindow* TWindow::CallCreator(TClassId creator) {
    if (creator == nullptr) return nullptr;
    void* made = creator();
    // A creator that returns its own address makes no window, and null comes back.
    if (made == reinterpret_cast<void*>(creator)) return nullptr;
    return static_cast<TWindow*>(made);
}

TWindow* TWindow::CastTo(TWindow* window, TClassId id) {
    return window != nullptr && window->IsKindOf(id) ? window : nullptr;
}

TWindow* TWindow::SetParent(TWindow* parent) {
    // Only mParent changes. The sibling list and mOwner stay as they were, so a window can have a
    // parent that does not list it.
    TWindow* previous = mParent;
    mParent = parent;
    NoteTreeChange();
    return previous;
}

str TWindow::GetIdString() const {
    return str::Format("%8x", mId);
}

void TWindow::SetNextId(uint32_t id) {
    gNextId = id;
}

int TWindow::GetLiveCount() {
    return gLiveWindows;
}

void TWindow::SetFlags(uint32_t flags) {
    SetFlagsUnder(flags, GetModalParent());
}

void TWindow::SetFlagsUnder(uint32_t flags, TModalWindow* modal) {
    uint32_t old = mFlags;
    // Only the high byte comes from the argument, and the low byte is kept: old 0x0012 with flags
    // 0x03FF gives 0x0312. The cover report that follows compares with the modal's size.
    mFlags = (flags & 0xFF00u) | (old & 0xFFu);
    if (mFlags != old) NoteTreeChange();
    if ((old ^ mFlags) & kVisible) MarkDirty();
    ReportCoverTo(modal, false);
}

void TWindow::ReportCover(bool againstScreen) {
    ReportCoverTo(GetModalParent(), againstScreen);
}

void TWindow::ReportCoverTo(TModalWindow* modal, bool againstScreen) {
    if (modal == nullptr) return;
    const TWindow* sizeOf = modal;
    if (againstScreen) {
        TWindowManager* manager = TWindowManager::Get();
        sizeOf = manager != nullptr ? manager->GetScreen() : nullptr;
    }
    // Only an opaque window of exactly the reference size covers: an opaque 800×600 window against
    // an 800×600 modal covers it, while an 800×599 one does not.
    bool covers = (mFlags & kOpaque) != 0 && sizeOf != nullptr &&
                  GetWidth() == sizeOf->GetWidth() && GetHeight() == sizeOf->GetHeight();
    modal->SetCovered(this, covers);
}

TWindow::TBounds TWindow::GetRect() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRect;
}

void TWindow::SetRect(const TBounds& rect) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRect = rect;
    }
    NoteTreeChange();
}

void TWindow::MoveTo(int x, int y) {
    {
        int width = GetWidth();
        int height = GetHeight();
        std::lock_guard<std::mutex> lock(mMutex);
        // The size is kept: moving a 100×50 window to (10, 20) gives {10, 20, 110, 70}, with each
        // edge saturated at the int range.
        mRect = TBounds{x, y, Offset(x, width), Offset(y, height)};
    }
    NoteTreeChange();
    MarkDirty();
}

void TWindow::SetSize(int width, int height) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Left and top stay where they are, and right and bottom move. The cover report that
        // follows compares with the screen window's size, not the modal's.
        mRect.right = Offset(mRect.left, width);
        mRect.bottom = Offset(mRect.top, height);
    }
    NoteTreeChange();
    MarkDirty();
    ReportCover(true);
}

TRect TWindow::GetScreenRect() const {
    TPoint origin;
    ClientToScreen(origin);
    return TRect{origin.x, origin.y, Offset(origin.x, GetWidth()), Offset(origin.y, GetHeight())};
}

void TWindow::ClientToScreen(TPoint& point) const {
    // Adds each window's left and top, from this window up to the root and including this one. So
    // (0, 0) in a child at (10, 5) under a root at (100, 200) becomes (110, 205).
    for (const TWindow* window = this; window != nullptr; window = window->mParent) {
        window->ToParent(point);
    }
}

void TWindow::ScreenToClient(TPoint& point) const {
    TPoint origin;
    ClientToScreen(origin);
    point.x = SaturateToInt(int64_t{point.x} - origin.x);
    point.y = SaturateToInt(int64_t{point.y} - origin.y);
}

void TWindow::ToParent(TPoint& point) const {
    point.x = Offset(point.x, mRect.left);
    point.y = Offset(point.y, mRect.top);
}

void TWindow::FromParent(TPoint& point) const {
    point.x = SaturateToInt(int64_t{point.x} - mRect.left);
    point.y = SaturateToInt(int64_t{point.y} - mRect.top);
}

bool TWindow::IsWithin(const TWindow* ancestor) const {
    for (const TWindow* window = this; window != nullptr; window = window->mParent) {
        if (window == ancestor) return true;
    }
    return false;
}

bool TWindow::AddChild(TWindow* child, bool activate) {
    if (child == nullptr) return false;
    if (IsWithin(child)) {
        LogPrintf("AddChild refused: window '%s' would become its own descendant",
                  child->mName.c_str());
        return false;
    }
    if (child->mOwner != this) {
        // A window listed by two parents would be deleted twice.
        if (child->mOwner != nullptr) child->mOwner->RemoveChild(child);
        child->mOwner = this;
        child->mPrevSibling = nullptr;
        // New children go to the front of the list, so mFirstChild is the newest and mLastChild
        // the oldest.
        child->mNextSibling = mFirstChild;
        if (mFirstChild != nullptr) {
            mFirstChild->mPrevSibling = child;
        } else {
            mLastChild = child;
        }
        mFirstChild = child;
        child->mParent = this;
        NoteTreeChange();
    }
    // A failed OnActivate takes the child out of the list and off its parent, without deleting it,
    // and AddChild returns false. This also happens to a child that was already listed here.
    if (!activate || child->OnActivate()) return true;
    if (child->mOwner == this) Unlink(child);
    child->mParent = nullptr;
    child->SetSize(child->GetWidth(), child->GetHeight());
    return false;
}

void TWindow::RemoveChild(TWindow* child) {
    if (child == nullptr) return;
    // The child is unlinked only when this window lists it; mParent is cleared either way.
    if (child->mOwner == this) {
        MarkDirty();
        Unlink(child);
    }
    // The cover entry goes before mParent is cleared, because GetModalParent walks from mParent.
    if (TModalWindow* modal = child->GetModalParent()) modal->SetCovered(child, false);
    child->mParent = nullptr;
    NoteTreeChange();
}

void TWindow::Unlink(TWindow* child) {
    if (child->mPrevSibling != nullptr) {
        child->mPrevSibling->mNextSibling = child->mNextSibling;
    } else {
        mFirstChild = child->mNextSibling;
    }
    if (child->mNextSibling != nullptr) {
        child->mNextSibling->mPrevSibling = child->mPrevSibling;
    } else {
        mLastChild = child->mPrevSibling;
    }
    child->mPrevSibling = nullptr;
    child->mNextSibling = nullptr;
    child->mOwner = nullptr;
    NoteTreeChange();
}

TWindow* TWindow::FindChild(const str& name, uint32_t depth) {
    // Depth counts levels below this window: depth 0 matches only this window, and depth 1 also
    // its children. Siblings are searched newest first, each subtree before the next.
    if (mName == name) return this;
    if (depth == 0) return nullptr;
    for (TWindow* child = mFirstChild; child != nullptr; child = child->mNextSibling) {
        if (TWindow* found = child->FindChild(name, depth - 1)) return found;
    }
    return nullptr;
}

bool TWindow::GetInheritedFlag() const {
    for (const TWindow* window = this;; window = window->mParent) {
        // The nearest modal root decides by its own visibility. A hidden window on the way, or a
        // root reached without any modal root, gives false.
        if (window->mFlags & kModalRoot) return (window->mFlags & kVisible) != 0;
        if (!(window->mFlags & kVisible) || window->mParent == nullptr) return false;
    }
}

bool TWindow::IsShownForHit() const {
    for (const TWindow* window = this;; window = window->mParent) {
        // Unlike GetInheritedFlag, a visible chain that ends without a modal root counts as shown.
        if (window->mFlags & kModalRoot) return (window->mFlags & kVisible) != 0;
        if (!(window->mFlags & kVisible)) return false;
        if (window->mParent == nullptr) return true;
    }
}

TWindow* TWindow::FindChildAt(const TPoint& point) {
    return FindShownChildAt(point, IsShownForHit());
}

// A child is shown when it is a visible modal root, or visible under a shown parent; the
// parent's answer is worked out once for all its children.
TWindow* TWindow::FindShownChildAt(const TPoint& point, bool selfShown) {
    for (TWindow* child = mFirstChild; child != nullptr; child = child->mNextSibling) {
        // The point is in this window's client space, the space the children's rectangles use, and
        // the newest matching child wins. When this window is not shown, only modal roots can be
        // hit.
        if (!child->mRect.Contains(point) || !(child->mFlags & kVisible)) continue;
        if (selfShown || (child->mFlags & kModalRoot)) return child;
    }
    return this;
}

TWindow* TWindow::FindDeepestAt(const TPoint& point, uint32_t depth, TPoint* pointInFound) {
    // Descends at most depth levels, each time into the newest shown child under the point, and
    // converts the point into that child's space; depth 0 gives null.
    if (depth == 0) return nullptr;
    TWindow* window = this;
    TPoint local = point;
    bool shown = IsShownForHit();
    for (; depth > 0; --depth) {
        TWindow* child = window->FindShownChildAt(local, shown);
        if (child == window) break;
        child->FromParent(local);
        window = child;
        shown = true;
    }
    if (pointInFound != nullptr) *pointInFound = local;
    return window;
}

TModalWindow* TWindow::GetModalParent() const {
    // The walk starts at the parent, so a modal finds the modal below it. The first modal root
    // found ends the walk, and the result is null when that window is not a TModalWindow.
    for (TWindow* window = mParent; window != nullptr; window = window->mParent) {
        if (window->mFlags & kModalRoot) return CastTo<TModalWindow>(window);
    }
    return nullptr;
}

void TWindow::ForEachChild(TWindowSpider& spider, bool backwards) {
    TWindow* child = backwards ? mLastChild : mFirstChild;
    while (child != nullptr) {
        // The next sibling is taken before the visit, so a visit may remove or delete the visited
        // child. A visit that returns false stops the walk.
        TWindow* next = backwards ? child->mPrevSibling : child->mNextSibling;
        if (!spider.Visit(child)) return;
        child = next;
    }
}

void TWindow::FitToChildren() {
    GetLargest largest(GetWidth(), GetHeight());
    ForEachChild(largest);
    SetSize(largest.GetRight(), largest.GetBottom());
}

void TWindow::DeleteChildren() {
    ChildrenDelete spider(this, TWindowManager::Get());
    ForEachChild(spider);
}

bool TWindow::OnMouseHover(const TPoint& point) {
    TWindowManager* manager = TWindowManager::Get();
    return manager != nullptr && manager->CallHoverHandler(this, point);
}

void TWindow::SetTimer(uint32_t interval, bool repeat, bool fromNow, bool catchUp) {
    if (mTimer == nullptr) {
        // A modal runs its timer on its own clock and task manager, and any other window on its
        // nearest modal's, so that window's timer stands still while the modal is covered.
        TModalWindow* modal = CastTo<TModalWindow>(this);
        if (modal == nullptr) modal = GetModalParent();
        if (modal == nullptr) {
            LogPrintf("SetTimer: window '%s' (id %x) is in no modal window; no timer runs",
                      mName.c_str(), mId);
            return;
        }
        // The timer is made once. Later calls only reset it, and it keeps the clock of the modal
        // it was made under.
        mTimer = new TWindowAnim(this, &modal->GetClock());
        modal->AddTask(mTimer);
    }
    mTimer->SetTimer(interval, repeat, fromNow, catchUp);
}

void TWindow::ReleaseTimer() {
    // The task stays with the modal's task manager, which owns it; only its link to this window is
    // cut, and the next SetTimer makes a new one.
    if (mTimer == nullptr) return;
    mTimer->mWindow = nullptr;
    mTimer = nullptr;
}

const std::shared_ptr<TWindow*>& TWindow::GetSelfRef() {
    if (mSelfRef == nullptr) mSelfRef = std::make_shared<TWindow*>(this);
    return mSelfRef;
}

bool TWindow::DrawTree(int pass) {
    TPoint origin;
    ClientToScreen(origin);
    return DrawTreeAt(pass, int64_t{origin.x}, int64_t{origin.y});
}

TRect TWindow::ComputeScreenRectAt(int64_t originX, int64_t originY) const {
    const int64_t width = int64_t{mRect.right} - mRect.left;
    const int64_t height = int64_t{mRect.bottom} - mRect.top;
    const int64_t right = originX + width;
    const int64_t bottom = originY + height;
    // With every value inside the int range (every real window) nothing is clamped: a value is
    // inside when it is below 2^32 once moved up by 2^31, so one test looks at all six.
    constexpr uint64_t kUp = uint64_t{1} << 31;
    // An origin of (100, 50) with a 200×100 window gives right 300 and bottom 150. Each of the six
    // values plus 2^31 stays below 2^32, so the quick path returns {100, 50, 300, 150}.
    const uint64_t all = (static_cast<uint64_t>(originX) + kUp) | (static_cast<uint64_t>(originY) + kUp) |
                         (static_cast<uint64_t>(width) + kUp) | (static_cast<uint64_t>(height) + kUp) |
                         (static_cast<uint64_t>(right) + kUp) | (static_cast<uint64_t>(bottom) + kUp);
    if ((all >> 32) == 0) {
        return TRect{static_cast<int32_t>(originX), static_cast<int32_t>(originY),
                     static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
    }
    // Out of range, each edge is clamped: originX at 2^31 − 10 with width 100 gives a right edge
    // of 2^31 + 90, which is clamped to the int maximum.
    return TRect{SaturateToInt(originX), SaturateToInt(originY),
                 SaturateToInt(originX + GetWidth()), SaturateToInt(originY + GetHeight())};
}

// The rectangle is a function of the origin and the window's own rectangle, and a rectangle
// changes only with the change count.
inline const TRect& TWindow::ScreenRectAt(int64_t originX, int64_t originY) {
    const uint64_t changes = GetTreeChangeCount();
    // Unlikely: between changes every frame finds it kept, and the walk then goes straight on.
    if (mDrawnAt.changes != changes || mDrawnAt.originX != originX ||
        mDrawnAt.originY != originY) [[unlikely]] {
        mDrawnAt = TDrawnAt{changes, originX, originY, ComputeScreenRectAt(originX, originY)};
    }
    return mDrawnAt.screen;
}

bool TWindow::DrawTreeAt(int pass, int64_t originX, int64_t originY) {
    if (pass == 1) return DrawPassAt<1>(originX, originY);
    if (pass == 2) return DrawPassAt<2>(originX, originY);
    return DrawPassAt<0>(originX, originY);
}

template <int kPass>
bool TWindow::DrawPassAt(int64_t originX, int64_t originY) {
    // One window: its own drawing, its children through drawChild (oldest first, so the newest is
    // drawn on top), its drawing after them. Each call draws its window and, inlined, the window's
    // children, calling itself only for the grandchildren: most windows are leaves, which are then
    // drawn without a call of their own.
    const auto drawWindow = [](TWindow* window, int64_t x, int64_t y,
                               auto&& drawChild) __attribute__((always_inline)) -> bool {
        if (!(window->mFlags & kVisible)) return false;
        // Pass 1 draws only windows flagged kDrawInPass1 whose parent was drawn in pass 1, and
        // marks them kDrawnInPass1. Pass 2 then skips every window so marked, so no window is
        // drawn in both, and a window without a parent never draws in pass 1.
        if (kPass == 1) {
            if (!(window->mFlags & kDrawInPass1) || window->mParent == nullptr ||
                !(window->mParent->mFlags & kDrawnInPass1)) {
                return false;
            }
            window->mFlags |= kDrawnInPass1;
            NoteTreeChange();
        } else if (kPass == 2 && (window->mFlags & kDrawnInPass1)) {
            return false;
        }
        TRenderer* renderer = TRenderer::GetInstance();
        const TRect& screen = window->ScreenRectAt(x, y);
        // Around the drawing: the display's clip rectangle saved and set to the screen rectangle
        // (where the window's drawing starts), and the part inside the parent pushed as the
        // viewport; a window with nothing inside its parent draws nothing.
        const bool saveState = screen.right != 0;
        // A refused window still returns true, as a drawn one does; a hidden or pass-skipped
        // window returns false.
        if (!renderer->EnterWindow(screen, saveState)) return true;
        window->Draw();
        // The next child is fetched first: a drawing may take the drawn child out.
        for (TWindow* child = window->mLastChild; child != nullptr;) {
            TWindow* next = child->mPrevSibling;
            if (!(child->mFlags & kModalRoot))
                drawChild(child, x + child->mRect.left, y + child->mRect.top);
            child = next;
        }
        window->PostDraw();
        renderer->LeaveWindow(saveState);
        return true;
    };
    const auto callChild = [](TWindow* grandchild, int64_t x, int64_t y) {
        grandchild->DrawPassAt<kPass>(x, y);
    };
    return drawWindow(this, originX, originY, [&](TWindow* child, int64_t x, int64_t y) {
        drawWindow(child, x, y, callChild);
    });
}

bool TWindow::HandleEvent(const TPlatformEvent& event, bool focusTaken) {
    TPoint point{event.x, event.y};
    // Key codes reach windows as an unsigned byte: the platform's -128 (Up) is 128 here.
    auto code = static_cast<uint8_t>(event.value);
    bool handled = false;
    switch (event.type) {
        case kEventLeftDown:
            handled = OnMouseDown(point);
            break;
        case kEventButton:
            handled = OnMouseButton(point, event.value);
            break;
        case kEventLeftUp:
            handled = OnMouseUp(point);
            break;
        case kEventMouseMove:
            handled = OnMouseMove(point);
            break;
        case kEventMouseHover:
            handled = OnMouseHover(point);
            break;
        case kEventKeyDown:
            handled = OnKeyDown(code, event.extra);
            break;
        case kEventKeyUp:
            handled = OnKeyUp(code);
            break;
        case kEventChar:
            handled = OnChar(code);
            break;
        case kEventUnicodeChar: {
            str text = str::FromCodePoint(static_cast<uint32_t>(event.value));
            handled = OnTextInput(text);
            // A code point that makes a one-byte text, as 65 makes "A", falls back to OnChar with
            // the low byte of the event value.
            if (!handled && text.GetAt(1) == 0) handled = OnChar(code);
            break;
        }
        default:
            break;
    }

    TWindowManager* manager = TWindowManager::Get();
    // On a left press the nearest focusable window from here up takes the focus, after the handler
    // has run and whether or not it handled the press. focusTaken then keeps every window the
    // event is passed on to from taking the focus again.
    if (event.type == kEventLeftDown && !focusTaken && manager != nullptr) {
        for (TWindow* window = this; window != nullptr; window = window->mParent) {
            if (window->mFlags & kFocusable) {
                manager->SetFocusWindow(window);
                focusTaken = true;
                break;
            }
        }
    }
    if (handled) return true;

    // An unhandled event stops at a modal root, which returns false.
    if (mFlags & kModalRoot) {
        // Dialogs that wait for "any key" hear of the release and the key nobody took (with
        // "overlaymouse" on, the window manager posts the release itself).
        if (manager != nullptr && !IsEnabled(settingkey::kOverlayMouse)) {
            if (event.type == kEventLeftUp) {
                manager->PostMessage(new TMessage(TMessage::kPressAnyKey, "mouse:up"));
            } else if (event.type == kEventKeyDown) {
                manager->PostMessage(
                    new TMessage(TMessage::kPressAnyKey, str("raw:") + static_cast<char>(code)));
            }
        }
        return false;
    }
    return PassOn(event, focusTaken);
}

bool TWindow::PassOn(const TPlatformEvent& event, bool focusTaken) {
    TPlatformEvent copy = event;
    bool pointer = IsPointerEvent(event.type);
    if (pointer) {
        TPoint point{copy.x, copy.y};
        ToParent(point);
        copy.x = point.x;
        copy.y = point.y;
    }
    if (mParent == nullptr) return false;

    // The older siblings below this window, hit-tested as FindChildAt does.
    TPoint point{copy.x, copy.y};
    int parentShown = -1;
    // Next siblings are older and drawn below this window. They are searched only when this window
    // is listed by its parent.
    TWindow* sibling = mOwner == mParent ? mNextSibling : nullptr;
    for (; sibling != nullptr; sibling = sibling->mNextSibling) {
        if (!sibling->mRect.Contains(point) || !(sibling->mFlags & kVisible)) continue;
        if (!(sibling->mFlags & kModalRoot)) {
            // The parent's shown state is worked out once, at the first non-modal sibling under
            // the point.
            if (parentShown < 0) parentShown = mParent->IsShownForHit() ? 1 : 0;
            if (parentShown == 0) continue;
        }
        sibling->FromParent(point);
        TPoint inTarget;
        TWindow* target = sibling->FindDeepestAt(point, kAnyDepth, &inTarget);
        if (pointer) {
            copy.x = inTarget.x;
            copy.y = inTarget.y;
        }
        // The first sibling hit takes the event at its deepest window, with the point in that
        // window's space, in place of the parent.
        return target->HandleEvent(copy, focusTaken);
    }
    return mParent->HandleEvent(copy, focusTaken);
}

void TWindow::SendMessage(TMessage* message) {
    // Every path consumes the message: it is either deleted or handed to the script queue.
    if (message == nullptr) return;
    for (TWindow* window = this; window != nullptr; window = window->mParent) {
        if (window->OnMessage(message)) {
            delete message;
            return;
        }
        if (!(window->mFlags & kModalRoot)) continue;
        // The walk ends at the modal root: its default-focus window alone may still take the
        // message, else the dialog's script gets it.
        TModalWindow* modal = CastTo<TModalWindow>(window);
        TWindow* focus = modal != nullptr ? modal->GetDefaultFocus() : nullptr;
        // A script's message is offered as the script made it, not as its wrapper.
        if (focus != nullptr && focus->OnMessage(Unwrapped(message))) {
            delete message;
        } else if (TWindowManager* manager = TWindowManager::Get()) {
            manager->QueueScriptMessage(message, nullptr);
        } else {
            delete message;
        }
        return;
    }
    delete message;
}
