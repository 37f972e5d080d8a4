#include "support/tempdir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "umbrava-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string TempDir::File(const std::string& name) const {
    return mPath + "/" + name;
}

std::string ProcessFile(const std::string& name) {
    static TempDir folder;
    return folder.File(name);
}

bool KeepBesideProgram(const std::string& path, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return false;
    const fs::path kept = folder / name;
    const fs::path partial = folder / (name + "." + std::to_string(getpid()) + ".part");
    fs::copy_file(path, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, kept, error);
    if (error) fs::remove(partial, error);
    return !error;
}

std::string ReadLogBelow(const std::string& userFolder) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(userFolder, error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().filename() == "logfile.txt") return ReadFileBytes(it->path().string());
    }
    return {};
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Copied by the stream buffer as a whole: a character iterator costs a call per byte, which
    // in the sanitizer build's unoptimised tests was a sixth of a case that reads the art.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::map<std::string, std::string> ReadFolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        files[std::filesystem::relative(entry.path(), folder).string()] =
            ReadFileBytes(entry.path().string());
    }
    return files;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace testing_support
