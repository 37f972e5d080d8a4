/*
 * Fills the cross-sell dialog's named child windows from an XML data file and opens the links it
 * read. The constructor binds SetupXSell and LaunchGameLink as Lua globals through a TLuaBindings
 * the window owns, and the destructor removes them. SetupXSell is the only writer of mGameLinks
 * and mSiteLink. LaunchGameLink and the getters only read those fields, so before the first
 * SetupXSell they see them as constructed.
 */
#include "ui/xsellwindow.h"

#include "foundation/saturate.h"
#include "foundation/xml/xmlnode.h"
#include "platform/platform.h"
#include "script/luabinding.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

const char kDataFile[] = "xsell/xsell.xml";
// Beside the game buttons, the windows the layout gives by their centre points, in the order
// they are moved (after the buttons).
const char* const kCentredWindows[] = {"sitelogo", "brisvellogo", "gamesite"};

// The anchor around a game's link text: the link's id is the button's name, so a click on the
// text presses that button.
const char kLinkOpen[] = " <u><font color=\"003cff\"><a id='xsellbutton%d'>";
const char kLinkClose[] = "</a></font></u>";

// Callers skip the text whenever this returns null.
TText* FindText(TWindow* dialog, const str& name) {
    return TWindow::CastTo<TText>(dialog->FindChild(name));
}

// Clears only the visible flag and keeps every other flag; a missing window is ignored.
void Hide(TWindow* dialog, const str& name) {
    if (TWindow* window = dialog->FindChild(name))
        window->SetFlags(window->GetFlags() & ~uint32_t{TWindow::kVisible});
}

// Moves the window up and left by half its size (halves truncated toward zero).
void CentreOnPosition(TWindow* dialog, const str& name) {
    TWindow* window = dialog->FindChild(name);
    if (window == nullptr) return;
    // In the parent's coordinates, so the move holds wherever the dialog stands on the screen.
    TRect rect = window->GetRect();
    // Worked in 64 bits and saturated so a position near the int limits cannot overflow: left 100
    // with width 41 moves to 100 - 20 = 80.
    window->MoveTo(SaturateToInt(int64_t{rect.left} - window->GetWidth() / 2),
                   SaturateToInt(int64_t{rect.top} - window->GetHeight() / 2));
}

}  // namespace

TXSellWindow::TXSellWindow() {
    TWindowManager* manager = TWindowManager::Get();
    // Without a window manager the bindings get a null script.
    mBindings = std::make_unique<TLuaBindings>(manager != nullptr ? manager->GetScript() : nullptr);
    mBindings->Bind("SetupXSell", this, &TXSellWindow::SetupXSell);
    mBindings->Bind("LaunchGameLink", this, &TXSellWindow::LaunchGameLink);
}

TXSellWindow::~TXSellWindow() {
    mBindings->UnbindAllIfOwn();
}

void* TXSellWindow::Create() {
    return static_cast<TWindow*>(new TXSellWindow);
}

const str& TXSellWindow::GetGameLink(int slot) const {
    static const str kNone;
    // A function-local static, so the reference returned for slot 0 or 8 stays valid after the
    // call.
    return slot >= 1 && slot <= kGameSlots ? mGameLinks[slot - 1] : kNone;
}

void TXSellWindow::SetupXSell() {
    int slots = 0;
    TXmlNode document;
    document.LoadFile(kDataFile);
    if (const TXmlNode* root = document.FindChild("xsell")) {
        bool siteLink = false;
        bool centreText = false;
        for (const TXmlNode* child : root->GetChildren()) {
            const str name = child->GetName();
            if (name == "gameinfo") {
                // Entries past the seventh are skipped and take no slot.
                if (slots == kGameSlots) continue;
                ++slots;
                // Slots count from 1 in file order: the third gameinfo fills "descrip3", anchor
                // "xsellbutton3" and mGameLinks[2].
                if (TText* text = FindText(this, str::Format("descrip%d", slots))) {
                    str description = child->GetAttribute("description");
                    const str linkText = child->GetAttribute("linktext");
                    if (linkText.Length() != 0)
                        description += str::Format(kLinkOpen, slots) + linkText + kLinkClose;
                    text->SetText(description);
                }
                // Stored even when the slot has no description window.
                mGameLinks[slots - 1] = child->GetAttribute("link");
            } else if (name == "sitelink" && !siteLink) {
                // The flag keeps the first sitelink and ignores later ones, as the centreText flag
                // does for centertext.
                siteLink = true;
                mSiteLink = child->GetAttribute("link");
            } else if (name == "centertext" && !centreText) {
                centreText = true;
                if (TText* text = FindText(this, "centertext1"))
                    text->SetText(child->GetAttribute("text1"));
                if (TText* text = FindText(this, "centertext2"))
                    text->SetText(child->GetAttribute("text2"));
            }
        }
        // Runs only when the root was found; with no file the site window keeps its visibility.
        if (!siteLink) Hide(this, "gamesite");
    }

    // With slots = 3 this hides windows 4 to 8. At most seven slots fill, so window 8 always ends
    // hidden, and a missing file hides all eight.
    for (int n = slots + 1; n <= kSlotWindows; ++n) {
        Hide(this, str::Format("descrip%d", n));
        Hide(this, str::Format("xsellbutton%d", n));
    }

    for (int n = 1; n <= kGameSlots; ++n)
        CentreOnPosition(this, str::Format("xsellbutton%d", n));
    for (const char* name : kCentredWindows)
        CentreOnPosition(this, name);
}

void TXSellWindow::LaunchGameLink(int index) {
    if (index < 0 || index > kGameSlots) return;
    TPlatform* platform = TPlatform::GetInstance();
    if (platform == nullptr) return;
    platform->OpenURL(index == 0 ? mSiteLink : mGameLinks[index - 1]);
}

void NewGuid(uint32_t guid[4]) {
    TPlatform::CreateGuid(guid);
}
