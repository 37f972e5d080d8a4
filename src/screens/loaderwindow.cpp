#include "screens/loaderwindow.h"

#include <algorithm>
#include <string>

#include "foundation/file/file.h"
#include "foundation/file/filedata.h"
#include "foundation/log.h"
#include "gv/gvfactory.h"
#include "screens/pendingpictures.h"
#include "screens/progressbar.h"
#include "simulation/world/world.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace {

constexpr char kPrecacheFile[] = "xml/precache_files.cfg";
constexpr char kLogicFile[] = "xml/logic/main.xml";
constexpr char kLoaderModal[] = "loader";

}  // namespace

namespace slicedwork {

GProgressBar* FindProgressBar(TWindow& window) {
    return TWindow::CastTo<GProgressBar>(window.FindChild("progress_bar"));
}

void ResetProgressBar(GProgressBar* bar, float max) {
    if (bar == nullptr) return;
    bar->MinValue = 0.0f;
    bar->OnValueChanged();
    bar->MaxValue = max;
    bar->OnValueChanged();
    bar->Value = 0.0f;
    bar->OnValueChanged();
}

void ShowProgress(GProgressBar* bar, float value) {
    if (bar == nullptr) return;
    bar->Value = value;
    bar->OnValueChanged();
}

void PointFactoryAtGameFolders() {
    GVFactory& factory = GVFactory::Instance();
    factory.SetDescriptionPrefix("xml/");
    factory.SetTextureFolder("anim/");
}

}  // namespace slicedwork

void* GLoaderWindow::Create() {
    return static_cast<TWindow*>(new GLoaderWindow);
}

void GLoaderWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mProgressBar = slicedwork::FindProgressBar(*this);
    SetTimer(slicedwork::kTimerInterval, false, true, false);
    // A missing list is no fault: the loader then only loads the logic.
    ReadPrecacheList(kPrecacheFile);
    mNextIndex = 0;
    slicedwork::ResetProgressBar(mProgressBar, static_cast<float>(mPrecacheList.size()));
    slicedwork::PointFactoryAtGameFolders();
}

bool GLoaderWindow::OnTimer() {
    if (mFinished) return true;
    if (mNextIndex < mPrecacheList.size()) {
        // The template stays in the factory's cache; a description that fails is the factory's
        // to report.
        GVFactory::Instance().GetObjectDesc(mPrecacheList[mNextIndex]);
        ++mNextIndex;
        slicedwork::ShowProgress(mProgressBar, static_cast<float>(mNextIndex));
        if (mNextIndex < mPrecacheList.size()) return true;
    }
    Finish();
    return true;
}

void GLoaderWindow::Finish() {
    mFinished = true;
    LoadGameLogic();
    // The descriptions' pictures wait for their first use; the rest are decoded behind the menu.
    StartDecodingPendingPictures();
    // The timer goes first: the pop may delete this window's modal.
    ReleaseTimer();
    TWindowManager* manager = TWindowManager::Get();
    TModalWindow* modal = GetModalParent();
    if (manager == nullptr) return;
    manager->DoPopModal(kLoaderModal);
    const auto& modals = manager->GetModals();
    if (modal != nullptr && std::find(modals.begin(), modals.end(), modal) != modals.end())
        LogPrintf(
            "GLoaderWindow: the logic is loaded but the modal \"%s\" could not be closed; "
            "the loader stays in \"%s\".",
            kLoaderModal, modal->GetName().c_str());
}

void GLoaderWindow::LoadGameLogic() {
    GWorld::Instance().LoadLogic(kLogicFile);
}

bool GLoaderWindow::ReadPrecacheList(const str& path) {
    return ReadPrecacheList(path, mPrecacheList);
}

bool GLoaderWindow::ReadPrecacheList(const str& path, std::vector<str>& list) {
    list.clear();
    TFile* file = FileOpen(path, kFileReadText);
    if (file == nullptr) return false;
    std::string line;
    line.reserve(kMaxLineBytes);
    bool tooLong = false;
    int lineNumber = 1;
    int previous = -1;
    for (int byte = FileGetChar(file); byte >= 0; previous = byte, byte = FileGetChar(file)) {
        if (byte != '\r' && byte != '\n') {
            if (line.size() < kMaxLineBytes)
                line.push_back(static_cast<char>(byte));
            else
                tooLong = true;
            continue;
        }
        if (tooLong) {
            LogPrintf("%s: line %d is longer than %zu bytes and names no description; skipped.",
                      path.c_str(), lineNumber, kMaxLineBytes);
        } else {
            // A name ends at a NUL byte, as the line does in the reader's buffer.
            str name(line.c_str());
            if (name.Length() > 0) list.push_back(name);
        }
        line.clear();
        tooLong = false;
        // The LF of a CR LF pair ends no line of its own.
        if (byte == '\r' || previous != '\r') ++lineNumber;
    }
    FileClose(file);
    return true;
}
