/*
 * Keeps and puts back the process-wide state that tests change. The constructor makes a private
 * home with HOME and the XDG folders pointed into it, or for a death test's child adopts the one
 * already in HOME, and then records the working folder and the environment. Reset clears the port,
 * file, settings, hook, renderer and world globals, returns to the recorded folder and rewinds the
 * environment to the record. The destructor resets once more and removes the home only when this
 * process made it.
 */
#include "support/teststate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "audio/soundhooks.h"
#include "foundation/assetmanager.h"
#include "foundation/file/assetfolder.h"
#include "foundation/file/fileindex.h"
#include "foundation/file/filemaphandler.h"
#include "foundation/log.h"
#include "foundation/settingsmap.h"
#include "foundation/task/apptime.h"
#include "platform/display/setdisplayrun.h"
#include "platform/draw/renderer.h"
#include "platform/onlinehooks.h"
#include "platform/platform.h"
#include "platform/texture/memorytexturedata.h"
#include "platform/win32platform.h"
#include "port/control.h"
#include "simulation/params/localtext.h"
#include "simulation/world/worldmusic.h"
#include "simulation/world/worldsounds.h"
#include "simulation/world/worldwindows.h"

extern char** environ;

namespace testing_support {
namespace {

// Copies environ into a map of name to value. An entry without '=' is skipped, and a name seen
// twice keeps its later value.
std::map<std::string, std::string> CurrentEnvironment() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return variables;
}

// Folders are private (0700). Any failure throws, including a folder that already exists.
void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
}

}  // namespace

void ForgetFiles() {
    ClearFileIndex();
    ClearAssetManifest();
    ForgetArchives();
    SetUserDataRoot("");
    SetCommonDataRoot("");
    SetDesktopRoot("");
}

ProcessState::ProcessState(bool deathTestChild) {
    // Only a death test's child looks at HOME. An unset or empty HOME falls through, so the child
    // makes a home of its own and removes it itself.
    const char* parentHome = deathTestChild ? std::getenv("HOME") : nullptr;
    if (parentHome != nullptr && *parentHome != '\0') {
        // The parent made the home and set the environment to it; the child only remembers.
        mHome = parentHome;
        mOwnsHome = false;
        std::error_code error;
        mWorkingFolder = std::filesystem::current_path(error).string();
        mEnvironment = CurrentEnvironment();
        return;
    }
    // mkdtemp replaces the XXXXXX in the string in place, so pattern ends up holding the new
    // folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "umbrava-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    mHome = pattern;
    MakeFolder(mHome + "/data");
    MakeFolder(mHome + "/config");
    MakeFolder(mHome + "/run");
    setenv("HOME", mHome.c_str(), 1);
    setenv("XDG_DATA_HOME", (mHome + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mHome + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (mHome + "/run").c_str(), 1);

    // The snapshot comes after the setenv calls, so each Reset keeps HOME and the XDG folders
    // pointing into the private home rather than back at the user's.
    std::error_code error;
    mWorkingFolder = std::filesystem::current_path(error).string();
    mEnvironment = CurrentEnvironment();
}

// The destructor resets before removing the home, so no global is left pointing into the folder
// being deleted.
ProcessState::~ProcessState() {
    Reset();
    if (!mOwnsHome) return;
    std::error_code ignored;
    std::filesystem::remove_all(mHome, ignored);
}

void ProcessState::Reset() const {
    port::control::Reset();
    // No test reaches past this machine: a request to any other host fails before a lookup.
    port::control::SetHttpLoopbackOnly(true);
    ForgetFiles();
    TSettingsMap::GetInstance().SetObserver(nullptr);
    TSettingsMap::GetInstance().Clear();
    ForgetLegacyLineWrap();
    SetLogFile(nullptr);
    SetApplicationTimeSource(nullptr);
    SetAssetManager(nullptr);
    onlinehooks::Install({});
    soundhooks::Install({});
    TRenderer::DestroyInstance();
    // What the platform does once in a process: the event pump's first turn, and the system
    // cursor given at the first screen set-up (which also has the display read where the main
    // window stands; without it a test's clicks would land where an earlier test's window was).
    TWin32Platform::ResetProcessEventState();
    setdisplay::ForgetCursorImageCall();
    TMemoryTextureData::SetCreateSurfaceFails(false);
    SetStringTable(nullptr);
    SetWorldSounds(nullptr);
    SetWorldMusic(nullptr);
    SetWorldWindows(nullptr);

    // If the test cannot get back to the recorded folder, the run stops: the next test would
    // otherwise resolve relative paths somewhere else. An empty record, which happens when
    // current_path failed, leaves the folder as it is.
    if (!mWorkingFolder.empty() && chdir(mWorkingFolder.c_str()) != 0) {
        std::fprintf(stderr, "cannot go back to %s\n", mWorkingFolder.c_str());
        std::abort();
    }
    RestoreEnvironment();
}

// Works in two passes. The first unsets every name absent from the record, and the second sets
// each recorded name that is missing or changed. For example, a test that set FOO=1 and changed
// HOME gets FOO removed and HOME set back, while untouched variables are left alone.
void ProcessState::RestoreEnvironment() const {
    std::map<std::string, std::string> now = CurrentEnvironment();
    for (const auto& [name, value] : now) {
        if (mEnvironment.find(name) == mEnvironment.end()) unsetenv(name.c_str());
    }
    for (const auto& [name, value] : mEnvironment) {
        auto current = now.find(name);
        if (current == now.end() || current->second != value) {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
}

}  // namespace testing_support
