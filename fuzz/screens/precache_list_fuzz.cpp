// The input as the precache list (a memory file) read by the start-up loader's reader. It must end,
// and every name it yields must be a whole line: not empty, without a carriage return, a line feed
// or a NUL, and at most the line limit long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/file/fileindex.h"
#include "screens/loaderwindow.h"

namespace {

const char kListFile[] = "xml/precache_files.cfg";

bool IsWholeLine(const str& name) {
    const unsigned int length = name.Length();
    return length > 0 && length <= GLoaderWindow::kMaxLineBytes &&
           std::strpbrk(name.c_str(), "\r\n") == nullptr && std::strlen(name.c_str()) == length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    RegisterMemoryFile(kListFile, data, static_cast<uint32_t>(size));
    std::vector<str> list;
    if (!GLoaderWindow::ReadPrecacheList(kListFile, list)) std::abort();
    for (const str& name : list) {
        if (!IsWholeLine(name)) std::abort();
    }
    RegisterMemoryFile(kListFile, nullptr, 0);
    return 0;
}
