// artview: the world's art on the real world views, for a person at a desktop and as a scripted
// tour under Xvfb. It reads the game folder the build made (ART_GAME_FOLDER, never a copy): the
// framework is told to work in the folder above it ("-wd="), where it finds "assets". It chooses
// the window system's backend as the game does (UMBRAVA_BACKEND, "sdl" by default), keeps its log
// in a run folder of its own beside the program and runs the framework's main routine with the
// viewer's game main: interactive by default, the tour with "--tour" (viewer.h, tour.h). Every
// other argument goes on to the framework's command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/commandline.h"
#include "platform/frameworkmain.h"
#include "port/startup.h"
#include "port/system/showcommand.h"
#include "runfolder.h"
#include "viewer.h"

int main(int argc, char** argv) {
    port::UseProgramHeap();
    if (!port::SelectBackendFromEnvironment("sdl")) return 1;
    std::vector<std::string> arguments;
    bool tour = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tour") == 0) {
            tour = true;
        } else {
            arguments.emplace_back(argv[i]);
        }
    }
    // Beside the game or another copy of the viewer.
    arguments.emplace_back("--multiple");
    runfolder::UseRunFolders(artview::kRunFolder);
    artview::SetTourMode(tour);
    const std::filesystem::path folder(ART_GAME_FOLDER);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "artview: the game folder %s is not there; build umbrava first\n",
                     ART_GAME_FOLDER);
        return 1;
    }
    // The framework works in the program's folder unless told another.
    arguments.push_back("-wd=\"" + folder.parent_path().string() + "\"");
    const std::string commandLine = commandline::JoinArguments(arguments);
    FrameworkMain(nullptr, nullptr, commandLine.c_str(), SW_SHOWNORMAL, &artview::ArtMain, false);
    return artview::ExitCode();
}
