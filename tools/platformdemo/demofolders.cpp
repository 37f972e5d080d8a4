/*
 * Binds the shared run-folder helpers to the tool name "platformdemo", so its run folder and
 * screenshots land under that name.
 */
#include "demofolders.h"

#include "runfolder.h"

namespace platformdemo {

constexpr const char* kTool = "platformdemo";

std::string RunFolder() {
    return runfolder::RunFolder(kTool);
}

void UseDemoFolders() {
    runfolder::UseRunFolders(kTool);
}

std::string ScreenshotPath(const std::string& name) {
    return runfolder::ScreenshotPath(kTool, name);
}

}  // namespace platformdemo
