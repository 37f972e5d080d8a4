/*
 * Works out where a tool's run output goes and points the data-folder environment variables there.
 * RunFolder takes the folder of the program that /proc/self/exe links to, or the working directory
 * if that link can't be read. UseRunFolders and ScreenshotPath build their paths on RunFolder and
 * create the folders they name, ignoring any failure to create them.
 */
#include "runfolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace runfolder {
namespace {

namespace fs = std::filesystem;

void SetUnlessSet(const char* variable, const std::string& folder) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset, so it is replaced.
    if (value != nullptr && *value != '\0') return;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    setenv(variable, folder.c_str(), 1);
}

}  // namespace

std::string RunFolder(const std::string& tool) {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    // If the link can't be read, the run folder goes under the current working directory instead
    // of beside the program.
    fs::path folder = error ? fs::current_path(error) : program.parent_path();
    return (folder / (tool + "-run")).string() + "/";
}

void UseRunFolders(const std::string& tool) {
    const std::string run = RunFolder(tool);
    SetUnlessSet("UMBRAVA_USER_DATA_DIR", run + "user");
    SetUnlessSet("UMBRAVA_COMMON_DATA_DIR", run + "common");
}

std::string ScreenshotPath(const std::string& tool, const std::string& name) {
    const std::string folder = RunFolder(tool) + "screenshots";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder + "/" + name;
}

}  // namespace runfolder
