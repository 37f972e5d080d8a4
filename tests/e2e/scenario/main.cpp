// umbrava_e2e [--program PATH] [--layouts FOLDER] [--run FOLDER] [--until STEP]
//             [--signal-after STEP] [--expect-failures TEXT]: the game played end to end under an
// X server (README.md of tests/e2e). It clears its run folder ("umbrava_e2e-run/" beside the
// program, or the FOLDER of --run) and plays the two starts of the scenario, each a process of its
// own ("--part first", then "--part again" over the same user folder), and after each reads the
// preference file back; it ends with 0 when both starts and every check passed.
//
// --until STEP plays the first start alone, up to the first step whose description (its "step:"
// line) holds STEP, and then leaves the game through Alt+F4 and the quit question; the checks of
// the preference file and the sound, which belong to the whole scenario, are left out.
// --signal-after STEP plays the same, then renames a creature and sends the process SIGTERM: the
// game must end with 0 by itself, its log must say the system asked it to end, and the newest
// save (the one Continue loads) must hold the renamed creature.
// --expect-failures TEXT turns the verdict round for a test of the checks themselves: a start
// passes when the checks whose description holds TEXT (at least one) all failed and every other
// check passed.
//
// A part runs umbrava's own entry (screens/programentry.h) with the program folder pointed at
// umbrava's (or at the program PATH names), so that it plays the built game folder that
// scripts/run.sh runs, with the user and common data folders and the sound's file in the run
// folder. Its game main function adds the scenario's driver to the main task list before the
// game's guarded main function runs. A message box during the run is answered at once and fails
// it.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "port/sound/control.h"
#include "port/system/control.h"
#include "port/system/crashreport.h"
#include "missinglabels.h"
#include "scenario.h"
#include "screens/gamemain.h"
#include "screens/identity.h"
#include "screens/programentry.h"
#include "screens/worldtickscale.h"
#include "stepkit.h"
#include "support/boxanswerer.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

std::string gPart;
std::string gRunFolder;
std::string gProgram = UMBRAVA_PROGRAM;
// The folder (holding "assets/") whose layouts and pictures the checks expect; the program's own
// unless --layouts names another, as a test that the checks follow the layouts does.
std::string gLayouts;
std::unique_ptr<e2e::LayoutExpect> gExpect;
e2e::Outcome gOutcome;
// --until: the step after which the first start is left (by SIGTERM with --signal-after);
// --expect-failures: the checks that must fail.
std::string gUntil;
bool gBySignal = false;
std::string gExpectFailures;

constexpr char kUsage[] =
    "usage: umbrava_e2e [--program PATH] [--layouts FOLDER] [--run FOLDER] [--until STEP]\n"
    "                   [--signal-after STEP] [--expect-failures TEXT]\n";

std::string ProgramFolder() {
    return fs::path(gProgram).parent_path().string();
}

std::string UserFolder() {
    return gRunFolder + "/user";
}

std::string AudioFile(const std::string& part) {
    return gRunFolder + "/" + part + "-audio.raw";
}

// The RMS of interleaved 16-bit samples [begin, end), in dB of full scale (-200 for none).
double RmsDb(const std::vector<int16_t>& samples, size_t begin, size_t end) {
    end = std::min(end, samples.size());
    double sum = 0;
    for (size_t i = begin; i < end; ++i)
        sum += (samples[i] / 32768.0) * (samples[i] / 32768.0);
    return begin < end && sum > 0 ? 10 * std::log10(sum / static_cast<double>(end - begin)) : -200;
}

// The sound a start wrote through SDL's disk driver, kept as "<part>-audio.wav": not silent over
// the whole, nor where the steps marked that something plays (Scenario::MarkSound): the menu's
// music from its mark to the next, a click in the half second after its mark.
bool CheckSound(const std::string& part) {
    constexpr double kFloorDb = -60;
    constexpr size_t kSamplesPerSecond = 2 * 44100;  // stereo, as the game opens its device
    const std::string bytes = testing_support::ReadFileBytes(AudioFile(part));
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const std::string wave = gRunFolder + "/" + part + "-audio.wav";
    if (port::control::WriteWaveFile(wave, samples)) fs::remove(AudioFile(part));
    // The marks, in the order the steps made them: a label and the bytes written by then.
    std::vector<std::pair<std::string, size_t>> marks;
    std::istringstream lines(
        testing_support::ReadFileBytes(gRunFolder + "/" + part + "-audio-marks.txt"));
    std::string label;
    size_t offset = 0;
    while (lines >> label >> offset)
        marks.emplace_back(label, offset / 2);
    bool heard = true;
    const auto report = [&](const std::string& what, size_t begin, size_t end) {
        const double db = RmsDb(samples, begin, end);
        const bool loud = db > kFloorDb;
        std::printf("%s the %s start's sound is not silent %s: %.1f s from %.1f s, RMS %.1f dBFS\n",
                    loud ? "ok" : "FAIL", part.c_str(), what.c_str(),
                    static_cast<double>(std::min(end, samples.size()) - std::min(begin, end)) /
                        kSamplesPerSecond,
                    static_cast<double>(begin) / kSamplesPerSecond, db);
        heard = heard && loud;
    };
    report("over the whole run", 0, samples.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        const size_t begin = marks[i].second;
        if (marks[i].first == "click")
            report("at the click", begin, begin + kSamplesPerSecond / 2);
        else
            report("during the " + marks[i].first, begin,
                   i + 1 < marks.size() ? marks[i + 1].second : samples.size());
    }
    std::printf("the %s start's sound: %s\n", part.c_str(), wave.c_str());
    return heard;
}

void ScenarioMain(TPlatform* platform, const char* commandLine) {
    auto steps = gPart == "again" ? e2e::StartAgainSteps()
                 : gUntil.empty() ? e2e::FirstStartSteps()
                                  : e2e::FirstStartUntil(gUntil, gBySignal);
    platform->AddTask(new e2e::Scenario(platform, gPart, gRunFolder, UserFolder(), *gExpect,
                                        std::move(steps), gOutcome));
    GameMainGuarded(platform, commandLine);
}

// --expect-failures: the checks of the text all failed, at least one, and every other passed;
// each check judged otherwise is printed.
bool OnlyTheExpectedFailed(const std::vector<std::string>& boxes) {
    int expected = 0;
    int otherwise = static_cast<int>(boxes.size());
    for (const auto& [what, ok] : gOutcome.checks) {
        const bool named = what.find(gExpectFailures) != std::string::npos;
        if (named && !ok) ++expected;
        if (named == ok) {
            std::printf(
                "FAIL %s \"%s\": %s\n",
                ok ? "passed, though it should fail as a check of" : "failed, not a check of",
                gExpectFailures.c_str(), what.c_str());
            ++otherwise;
        }
    }
    const bool judged = expected > 0 && otherwise == 0;
    std::printf(
        "%s the %s start failed exactly the checks of \"%s\": %d of them, %d other "
        "check(s) judged otherwise\n",
        judged ? "ok" : "FAIL", gPart.c_str(), gExpectFailures.c_str(), expected, otherwise);
    return judged;
}

// The log of the start names no label the string table lacks, but for the game's second lookups
// of texts it already had (missinglabels.h), each written once.
void CheckTheLogsLabels() {
    const std::vector<std::string> labels =
        e2e::MissingLabelsIn(testing_support::ReadLogBelow(UserFolder()));
    // The names creatures and places get: the names file and the definitions of the logic, and
    // the name the scenario types.
    std::set<std::string> names = {e2e::kRenamed};
    std::error_code ignored;
    for (const auto& entry :
         fs::directory_iterator(ProgramFolder() + "/assets/xml/logic", ignored)) {
        if (entry.path().extension() != ".xml") continue;
        const std::set<std::string> more =
            e2e::NamesIn(testing_support::ReadFileBytes(entry.path().string()));
        names.insert(more.begin(), more.end());
    }
    const e2e::DoubleLookups allowed(gExpect->Strings(), std::move(names));
    for (const std::string& label : labels)
        std::printf("the log: no text for the label '%s'\n", label.c_str());
    const std::vector<std::string> faults = e2e::MissingLabelFaults(labels, allowed);
    for (const std::string& fault : faults)
        std::printf("FAIL the log's labels: %s\n", fault.c_str());
    if (faults.empty())
        std::printf("ok the log names %zu label(s) the table lacks, each a second lookup of a "
                    "text the game had, each once\n",
                    labels.size());
    gOutcome.checks.emplace_back("the log's missing labels", faults.empty());
    if (!faults.empty()) ++gOutcome.failures;
}

int RunPart(char* program) {
    for (const char* folder : {"user", "common"}) {
        const std::string path = gRunFolder + "/" + folder;
        std::error_code ignored;
        fs::create_directories(path, ignored);
        setenv(std::string(folder) == "user" ? "UMBRAVA_USER_DATA_DIR" : "UMBRAVA_COMMON_DATA_DIR",
               path.c_str(), 1);
    }
    // The start again runs the island's clock faster than real time from its start (a setting for
    // tests the program logs), unless the environment asks for another pace: every check waits on
    // world ticks, not seconds. The first start plays its tutorial at the player's pace and runs
    // the clock faster once the view has scrolled (kTickScale, stepkit.h).
    e2e::gScenarioClock = std::getenv(kWorldTickScaleVariable) == nullptr;
    if (gPart == "again") setenv(kWorldTickScaleVariable, e2e::kTickScaleText, 0);
    // The sound goes to a file of the run folder (raw 16-bit stereo, as the game opens its device).
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", AudioFile(gPart).c_str(), 1);
    port::control::SetModulePath(gProgram);
    // The game lets one copy of itself run at a time: runs over other run folders (the tests of
    // one build side by side) keep apart, a second run over the same folder still meets the
    // first.
    port::control::SetInstanceLockFolder(gRunFolder);
    // The game ends the process itself only when it cannot play (a copy already running, a
    // display that cannot be set): the part has then played nothing, whatever the status.
    port::control::SetExitHandler([](int code) {
        std::printf(
            "FAIL the game ended the process itself (status %d) before the %s start "
            "was played\n",
            code, gPart.c_str());
        std::fflush(stdout);
        std::_Exit(1);
    });
    gExpect = std::make_unique<e2e::LayoutExpect>(gLayouts.empty() ? ProgramFolder() : gLayouts,
                                                  DEJAVU_SANS);
    testing_support::BoxAnswerer boxes;
    char* arguments[] = {program, nullptr};
    const int status = RunProgram(1, arguments, &ScenarioMain);
    CheckTheLogsLabels();
    int failures = gOutcome.failures;
    const char* scale = std::getenv(kWorldTickScaleVariable);
    if (scale != nullptr && *scale != '\0') {
        const std::string line =
            std::string(kWorldTickScaleVariable) + "=" + scale + " (a setting for tests)";
        const bool logged =
            testing_support::ReadLogBelow(UserFolder()).find(line) != std::string::npos;
        std::printf("%s the game logged \"%s\"\n", logged ? "ok" : "FAIL", line.c_str());
        if (!logged) ++failures;
    }
    const std::vector<std::string> answered = boxes.Answered();
    for (const std::string& box : answered) {
        std::printf("FAIL a message box: %s\n", box.c_str());
        ++failures;
    }
    std::printf("%s every step of the %s start ran\n", gOutcome.finished ? "ok" : "FAIL",
                gPart.c_str());
    std::printf("%s the game ended with status %d\n", status == 0 ? "ok" : "FAIL", status);
    std::printf("%s start: %d check(s) failed\n", gPart.c_str(), failures);
    const bool judged = gExpectFailures.empty() ? failures == 0 : OnlyTheExpectedFailed(answered);
    std::fflush(stdout);
    return status == 0 && judged && gOutcome.finished ? 0 : 1;
}

// What an earlier run left in the run folder goes: its data folders and the files named after a
// part (grabs, sound, marks), and nothing else (the folder may be one that --run named).
void ClearRunFolder() {
    std::error_code ignored;
    fs::create_directories(gRunFolder, ignored);
    for (const char* folder : {"user", "common"})
        fs::remove_all(gRunFolder + "/" + folder, ignored);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(gRunFolder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ignored) &&
            (name.rfind("first-", 0) == 0 || name.rfind("again-", 0) == 0))
            files.push_back(entry.path());
    }
    for (const fs::path& file : files)
        fs::remove(file, ignored);
}

// Runs one part as a process of its own; its status.
int Spawn(const char* part) {
    std::printf("== %s\n", part);
    std::fflush(stdout);
    const std::string layouts = gLayouts.empty() ? ProgramFolder() : gLayouts;
    std::vector<const char*> arguments = {"umbrava_e2e",   "--part",         part,
                                          "--program",     gProgram.c_str(), "--layouts",
                                          layouts.c_str(), "--run",          gRunFolder.c_str()};
    if (!gUntil.empty())
        arguments.insert(arguments.end(),
                         {gBySignal ? "--signal-after" : "--until", gUntil.c_str()});
    if (!gExpectFailures.empty())
        arguments.insert(arguments.end(), {"--expect-failures", gExpectFailures.c_str()});
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv("/proc/self/exe", const_cast<char* const*>(arguments.data()));
        std::_Exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The preference file as tools/prefsdump shows it with the game's key, every value whole: one
// record a line.
std::string DumpPreferences() {
    StoreIdentitySettings();
    const std::string key = TPlatform::GetConfig("encryptionkey", "").c_str();
    // The game's folder below the user data folder is named by the publisher and the game.
    const std::string file = UserFolder() + "/" + TPlatform::GetConfig("publisher", "").c_str() +
                             "/" + TPlatform::GetConfig("gamename", "").c_str() + "/prefs.dat";
    const std::string command = std::string(PREFSDUMP) + " '" + file + "' '" + key + "' --full";
    std::string dump;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            dump += buffer;
        pclose(pipe);
    }
    return dump;
}

// The preference file after a start holds each expected record: one check each.
bool CheckPreferences(const std::string& dump, const char* after,
                      const std::vector<std::string>& records) {
    bool all = true;
    for (const std::string& record : records) {
        const bool found = dump.find(record) != std::string::npos;
        std::printf("%s after the %s start the preference file holds %s\n", found ? "ok" : "FAIL",
                    after, record.c_str());
        all = all && found;
    }
    return all;
}

// The newest saved world of the dump's two slots: its world time and its record's line; a time
// of -1 when no slot holds a world.
struct SavedWorld {
    long time = -1;
    std::string line;
};

SavedWorld NewestSave(const std::string& dump) {
    // The dump escapes the quotes inside a value.
    const std::string timeKey = "CurrentTime=\\\"";
    SavedWorld newest;
    for (size_t start = 0; start < dump.size();) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(start, end - start);
        start = end + 1;
        const size_t at = line.find(timeKey);
        if (line.find("\"SavedWorld") == std::string::npos || at == std::string::npos) continue;
        const long time = std::strtol(line.c_str() + at + timeKey.size(), nullptr, 10);
        if (time > newest.time) newest = {time, line};
    }
    return newest;
}

// After the start again: its save is newer than the first start's and still holds the creature
// the first start renamed.
bool CheckSaveAgain(const SavedWorld& first, const SavedWorld& again) {
    const bool newer = again.time > first.time && first.time >= 0;
    std::printf(
        "%s the save after the second start is newer: world time %ld, after the first %ld\n",
        newer ? "ok" : "FAIL", again.time, first.time);
    const std::string renamed = e2e::Noted(gRunFolder, e2e::kNoteRenamed);
    if (renamed.empty()) {
        std::printf("the first start renamed no creature: the save is not searched for one\n");
        return newer;
    }
    const bool holds = again.line.find("NickName=\\\"" + renamed + "\\\"") != std::string::npos;
    std::printf("%s the save after the second start still holds %s\n", holds ? "ok" : "FAIL",
                renamed.c_str());
    return newer && holds;
}

// After SIGTERM: the game said why it ended, and the newest save holds the creature renamed just
// before the signal.
bool CheckTheSignalsSave(const std::string& dump) {
    const std::string line = "The system asked the program to end";
    const bool told = testing_support::ReadLogBelow(UserFolder()).find(line) != std::string::npos;
    std::printf("%s the game's log says \"%s\"\n", told ? "ok" : "FAIL", line.c_str());
    const SavedWorld newest = NewestSave(dump);
    const bool holds = newest.line.find(std::string("NickName=\\\"") + e2e::kRenamedBeforeSignal +
                                        "\\\"") != std::string::npos;
    std::printf("%s the newest save (world time %ld) holds %s, renamed just before the signal\n",
                holds ? "ok" : "FAIL", newest.time, e2e::kRenamedBeforeSignal);
    return told && holds;
}

}  // namespace

int main(int argc, char** argv) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    gRunFolder =
        ((error ? fs::absolute(argv[0]) : self).parent_path() / "umbrava_e2e-run").string();
    // A dying copy asks its crash question through a copy of this program.
    if (argc == 2 && std::strcmp(argv[1], port::kCrashPromptOption) == 0)
        return RunProgram(argc, argv, &GameMainGuarded);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--part") == 0) {
            gPart = argv[i + 1];
        } else if (std::strcmp(argv[i], "--program") == 0) {
            gProgram = fs::absolute(argv[i + 1]).string();
        } else if (std::strcmp(argv[i], "--layouts") == 0) {
            gLayouts = fs::absolute(argv[i + 1]).string();
        } else if (std::strcmp(argv[i], "--run") == 0) {
            gRunFolder = fs::absolute(argv[i + 1]).string();
        } else if (std::strcmp(argv[i], "--until") == 0) {
            gUntil = argv[i + 1];
        } else if (std::strcmp(argv[i], "--signal-after") == 0) {
            gUntil = argv[i + 1];
            gBySignal = true;
        } else if (std::strcmp(argv[i], "--expect-failures") == 0) {
            gExpectFailures = argv[i + 1];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!gUntil.empty() && e2e::FirstStartUntil(gUntil, gBySignal).empty()) {
        std::fprintf(stderr, "umbrava_e2e: no step of the first start holds \"%s\"\n",
                     gUntil.c_str());
        return 2;
    }
    if (!gPart.empty()) return gPart == "first" || gPart == "again" ? RunPart(argv[0]) : 2;
    ClearRunFolder();
    const int first = Spawn("first");
    std::printf("%s the first start exited with %d\n", first == 0 ? "ok" : "FAIL", first);
    if (!gUntil.empty()) {
        const bool kept = !gBySignal || CheckTheSignalsSave(DumpPreferences());
        std::printf("the grabs are in %s\n", gRunFolder.c_str());
        return first == 0 && kept ? 0 : 1;
    }
    const std::string firstDump = DumpPreferences();
    const bool firstPrefs = CheckPreferences(firstDump, "first",
                                             {"\"name\" = \"Ann\"", "\"fullscreen\" = \"0\"",
                                              // A save slot (SavedWorld0 or 1) holding a "World"
                                              // element.
                                              "\" = \"<World"});
    const bool firstSound = CheckSound("first");
    const int again = first == 0 ? Spawn("again") : -1;
    std::printf("%s the start again exited with %d\n", again == 0 ? "ok" : "FAIL", again);
    const std::string againDump = DumpPreferences();
    const bool againPrefs = CheckPreferences(againDump, "second", {"\"name\" = \"Ann\""}) &&
                            CheckSaveAgain(NewestSave(firstDump), NewestSave(againDump));
    std::printf("the grabs are in %s\n", gRunFolder.c_str());
    return first == 0 && again == 0 && firstPrefs && againPrefs && firstSound ? 0 : 1;
}
