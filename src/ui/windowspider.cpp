#include "ui/windowspider.h"

#include "ui/modalwindow.h"
#include "ui/window.h"
#include "ui/windowmanager.h"

bool TWindowClearFlags::Visit(TWindow* window) {
    TModalWindow* modal = mModalKnown ? mModal : window->GetModalParent();
    if (!mRecursive) {
        window->SetFlagsUnder(window->GetFlags() & mMask, modal);
        return true;
    }
    ClearTree(window, mMask, modal);
    return true;
}

// The walk before every frame goes over every window: a plain recursion over the children lists
// in ForEachChild's order (the window, then each child's subtree, newest first), with no visitor
// made for each window.
void TWindowClearFlags::ClearTree(TWindow* window, uint32_t mask, TModalWindow* modal) {
    window->SetFlagsUnder(window->GetFlags() & mask, modal);
    TModalWindow* below = (window->GetFlags() & TWindow::kModalRoot) != 0
                              ? TWindow::CastTo<TModalWindow>(window)
                              : modal;
    for (TWindow* child = window->mFirstChild; child != nullptr;) {
        TWindow* next = child->mNextSibling;
        ClearTree(child, mask, below);
        child = next;
    }
}

bool TModalPoppedSpider::Visit(TWindow* window) {
    TModalPoppedSpider children;
    window->ForEachChild(children);
    window->OnModalPopped();
    return true;
}

bool GetLargest::Visit(TWindow* window) {
    TWindow::TBounds rect = window->GetRect();
    if (rect.right > mRight) mRight = rect.right;
    if (rect.bottom > mBottom) mBottom = rect.bottom;
    return true;
}

bool ChildrenDelete::Visit(TWindow* window) {
    mParent->RemoveChild(window);
    if (mManager != nullptr) {
        mManager->DeleteWindowLater(window);
    } else {
        delete window;
    }
    return true;
}
