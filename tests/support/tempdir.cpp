#include "support/tempdir.h"

#include <unistd.h>

#include <cstdint>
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
    if (!in) return {};
    // Read in one piece into a string of the file's size: a string stream grows by doubling and
    // hands a copy out, which for a sound capture of a hundred megabytes was a quarter of its
    // case; a character iterator costs a call per byte. (A folder has no size: it reads empty.)
    std::error_code noSize;
    const uintmax_t size = std::filesystem::file_size(path, noSize);
    std::string bytes;
    if (!noSize && size > 0) {
        bytes.resize(static_cast<size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    // What the size did not tell: a file that grew since, or one that reports none.
    if (in) {
        std::ostringstream rest;
        rest << in.rdbuf();
        bytes += rest.str();
    }
    return bytes;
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
