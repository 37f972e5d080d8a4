// Where a tool that runs the framework for a person (the platform demo, the art viewer) keeps
// what a run writes: a folder "<name>-run" beside the program (in the build tree), holding the
// user and common data folders (the log file among them) and the screenshots. Nothing goes into
// the user's home.
//
// Main thread, before the framework starts.
#pragma once

#include <string>

namespace runfolder {

// The run folder of the tool, with a trailing "/".
std::string RunFolder(const std::string& tool);
// Points UMBRAVA_USER_DATA_DIR and UMBRAVA_COMMON_DATA_DIR into the run folder, each unless the
// caller set it, and makes the folders.
void UseRunFolders(const std::string& tool);
// A screenshot's path in the run folder: "<run folder>screenshots/<name>", the folder made.
std::string ScreenshotPath(const std::string& tool, const std::string& name);

}  // namespace runfolder
