#include "support/worlddriver.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/file/assetfolder.h"
#include "foundation/file/fileindex.h"
#include "foundation/log.h"
#include "foundation/prefs/prefs.h"
#include "foundation/random.h"
#include "foundation/settingsmap.h"
#include "gv/gvfactory.h"
#include "platform/platform.h"
#include "port/control.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldmanager.h"
#include "simulation/walk/layoutcache.h"

namespace testing_support {
std::string WorldDriver::AssetFolder() {
    return UMBRAVA_ASSETS_DIR;
}

std::string WorldDriver::GameFolder() {
    return std::filesystem::path(AssetFolder()).parent_path().string();
}

WorldDriver::WorldDriver(const WorldDriverOptions& options)
    : mWritePrefs(options.writePrefs),
      mRefreshes(std::clamp(options.refreshesPerTick, 1, kTickMilliseconds)),
      mRefreshMilliseconds(static_cast<uint32_t>(kTickMilliseconds / mRefreshes)) {
    std::error_code error;
    mWorkingFolder = std::filesystem::current_path(error).string();
    port::control::UseFakeClock(true);
    port::control::SetTime(100000);
    // As Restart: two drivers in one process (one after the other) save the same real times.
    port::control::SetCalendarTime(port::control::kDefaultCalendarTime);
    mApp = std::make_unique<TPlatform>();
    SetLogFile(mFolder.File("log").c_str());
    // The game's data is found as "assets" below the working folder, as at start-up.
    if (chdir(GameFolder().c_str()) == 0) ScanAssetFolder("", "assets");
    std::filesystem::create_directories(mFolder.File("user"), error);
    SetUserDataRoot(mFolder.File("user").c_str());
    TSettingsMap::GetInstance().Set("encryptionkey", "WorldDriverKey");
    TSettingsMap::GetInstance().Set("installkey", "WorldDriver");
    mPrefs = std::make_unique<TPrefs>(mWritePrefs);
    mSprites = std::make_unique<WorldSprites>(options.leanSprites);
    mWorld.SetPrefs(mPrefs.get());
    mWorld.SetStarterListener(&mStarters);
    mWorld.LoadLogic(options.mainFile.c_str());
    mSprites->AddDefinitions(mWorld.GetNames());
    mManager = std::make_unique<GVWorldManager>(&mScene, &mWorld);
    mManager->Init();
    GVWorldCreature::ResetIdleVariations(1);
    mWorld.SetViews(mManager.get(), &mMessages);
    if (options.newGame) mWorld.NewGame(options.mainFile.c_str());
    if (options.allTutorialFlags) SetAllTutorialFlags();
}

std::string WorldDriver::LogText() const {
    return ReadFileBytes(mFolder.File("log/logfile.txt"));
}

WorldDriver::~WorldDriver() {
    mWorld.SetViews(nullptr, nullptr);
    mManager.reset();
    mSprites.reset();
    GVLayoutCache::Clear();
    GVFactory::Instance().SetScene(nullptr);
    mWorld.SetPrefs(nullptr);
    mPrefs.reset();
    mApp.reset();
    SetLogFile(nullptr);
    SetUserDataRoot("");
    ClearFileIndex();
    port::control::UseFakeClock(false);
    if (!mWorkingFolder.empty() && chdir(mWorkingFolder.c_str()) != 0) mProblem = "no way back";
}

void WorldDriver::Restart(const WorldDriverOptions& options) {
    mProblem.clear();
    port::control::SetTime(100000);
    // The calendar moves with the fake clock and SetTime leaves it: the saves' real time and the
    // time played read it.
    port::control::SetCalendarTime(port::control::kDefaultCalendarTime);
    Empty();
    mWorld.GetPlay() = GWorldPlay();
    mWorld.SetPaused(false);
    mWorld.GetRandom() = TRandom();
    mWorld.GetGlobalData().ResetRunTime();
    mWorld.GetGlobalData().GetRandom() = TRandom();
    mWorld.GetMessages().GetRandom() = TRandom();
    GVWorldCreature::ResetIdleVariations(1);
    // A new preference file, as a new driver's.
    std::error_code error;
    std::filesystem::remove_all(mFolder.File("user"), error);
    std::filesystem::create_directories(mFolder.File("user"), error);
    mPrefs = std::make_unique<TPrefs>(mWritePrefs);
    mWorld.SetPrefs(mPrefs.get());
    mSounds.enabled = true;
    mMusic.current = 0;
    mWindows.asked = 0;
    if (options.newGame) mWorld.NewGame(options.mainFile.c_str());
    if (options.allTutorialFlags) SetAllTutorialFlags();
}

void WorldDriver::Empty() {
    mWorld.Clear();
    mManager->Clear();
    mWorld.SetPrefs(nullptr);
    mPrefs.reset();
    mSounds.played.clear();
    mSounds.stopped.clear();
    mMusic.played.clear();
    mMessages.calls.clear();
    mStarters.calls.clear();
}

void WorldDriver::SetAllTutorialFlags() {
    for (int id = 0; id < GlobalData::kTutorialEventCount; ++id)
        mWorld.GetGlobalData().SetTutorialEventFlag(id, true);
}

void WorldDriver::RefreshViews() {
    const uint32_t remainder = kTickMilliseconds - mRefreshMilliseconds * mRefreshes;
    for (int i = 0; i < mRefreshes; ++i) {
        port::control::AdvanceTime(mRefreshMilliseconds + (i + 1 == mRefreshes ? remainder : 0));
        mApp->UpdateTasks();
        mManager->RefreshAll();
    }
}

bool WorldDriver::Tick() {
    mWorld.Update(mWorld.GetPlay().currentTime + 1);
    RefreshViews();
    if (mProblem.empty()) mProblem = CheckTasks();
    return mProblem.empty();
}

bool WorldDriver::Ticks(int count) {
    for (int i = 0; i < count; ++i)
        if (!Tick()) return false;
    return true;
}

std::string WorldDriver::CheckTasks() const {
    // Straight over the schedule, with no copy of it: a fuzz target checks after every tick and
    // step. Each party is looked up in the world's own lists (a sorted list of the world's
    // objects made here at every check cost more than the look-ups, measured while this file was
    // built unoptimised in the fuzz build).
    const auto strayParty = [this](const GScheduleTask* task) {
        const GTaskData* data = task->GetTaskData();
        if (data == nullptr) return false;
        for (const GObject* party : {data->subject, data->object}) {
            if (party == nullptr || mWorld.IsInWorld(party) || mWorld.IsQueuedForDeletion(party))
                continue;
            return true;
        }
        return false;
    };
    if (const GScheduleTask* task = mWorld.GetSchedule().FindTask(strayParty))
        // Only the address: the object may be gone.
        return "a task of kind " + std::to_string(task->GetKind()) + " at time " +
               std::to_string(mWorld.GetPlay().currentTime) +
               " names an object that is not in the world";
    return std::string();
}

}  // namespace testing_support
