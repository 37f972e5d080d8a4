// A fresh, empty folder for one test, removed with everything in it when the object goes away.
// It lives under the system's temporary folder, never under the user's home.
#pragma once

#include <map>
#include <string>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;

private:
    std::string mPath;
};

// A file of this process's own: in a temporary folder the process makes at its first call and
// removes at its exit. For what a test has a library write under a name it chooses (the sound
// driver's capture): the program run whole and its cases run one by one, side by side, then never
// write the same file.
std::string ProcessFile(const std::string& name);
// Copies a finished file beside the test program under the name given, for a person to look at
// or listen to; by a rename, so that a reader never sees half of it and two processes keeping
// the same name leave one whole file. False when it could not be copied.
bool KeepBesideProgram(const std::string& path, const std::string& name);

// Whole contents of a file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Every file below the folder, by its path relative to the folder, with its bytes.
std::map<std::string, std::string> ReadFolderFiles(const std::string& folder);
// The program's log file ("logfile.txt") found anywhere below the user data folder, as bytes;
// empty when there is none.
std::string ReadLogBelow(const std::string& userFolder);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testing_support
