/*
 * Mounts archive files. Each archive's directory is read through TFile, and every member is
 * entered into the file index as "@number:offset,size". The whole file is then mapped read-only,
 * and the mapping is kept in a process-wide list where the number is the archive's place. The list
 * is guarded by its own mutex. Each handler holds its mapping through a shared_ptr, so a mapping
 * handed out by GetArchiveMapping outlives a re-mount or ForgetArchives.
 */
#include "foundation/file/filemaphandler.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/file/datafolder.h"
#include "foundation/file/diskpath.h"
#include "foundation/file/file.h"
#include "foundation/file/fileindex.h"
#include "foundation/file/folderlist.h"
#include "foundation/file/regularfile.h"
#include "foundation/log.h"
#include "port/failinjection.h"

namespace {

constexpr uint32_t kHeaderSize = 8;
// Length byte, offset and size: the least an entry takes.
constexpr uint32_t kSmallestEntry = 9;

struct ArchiveList {
    std::mutex mutex;
    std::vector<TFileMapHandler> handlers;
};

ArchiveList& Archives() {
    static ArchiveList* list = new ArchiveList;  // members may be read by global destructors
    return *list;
}

uint32_t ReadMapUint32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

TFileMapData::~TFileMapData() {
    Close();
}

bool TFileMapData::Open(const str& path) {
    Close();
    str real = path;
    if (real.GetAt(0) == ':' && real.GetAt(1) == ':') {
        // As the file layer resolves a "::" name, so that the mapping is the very file whose
        // directory was read: the lower-case spelling first, else the disk's.
        real = real.Substring(2);
        real.ToLower();
    }
    real = MatchDiskCase(str(), WithForwardSlashes(real));
    str full = GetFullPath(real);
    if (full.Length() == 0) return false;

    const char* kind;
    int fd = OpenRegularFile(full.c_str(), O_RDONLY, &kind);
    if (fd < 0) return false;
    struct stat info;
    void* view = MAP_FAILED;
    // An empty file is never mapped and fails like a failed mmap; an injected failure takes the
    // same path.
    if (fstat(fd, &info) == 0 && info.st_size > 0 && !port::ShouldFail("MapViewOfFile")) {
        view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    close(fd);  // the mapping stays valid without the descriptor
    if (view == MAP_FAILED) return false;
    mView = static_cast<const char*>(view);
    mSize = static_cast<size_t>(info.st_size);
    return true;
}

void TFileMapData::Close() {
    if (mView != nullptr) munmap(const_cast<char*>(mView), mSize);
    mView = nullptr;
    mSize = 0;
}

TFileMapHandler::TFileMapHandler() : mData(std::make_shared<TFileMapData>()) {}

bool TFileMapHandler::Open(const str& path) {
    mPath = path;
    if (mData == nullptr) mData = std::make_shared<TFileMapData>();
    return mData->Open(path);
}

void TFileMapHandler::Close() {
    // Swaps in a fresh empty TFileMapData instead of unmapping the shared one. A caller still
    // holding GetArchiveMapping's result keeps a valid view, which is unmapped when its last
    // holder lets go.
    mData = std::make_shared<TFileMapData>();
}

const char* TFileMapHandler::GetData() const {
    return mData != nullptr ? mData->GetView() : nullptr;
}

// Reads "BVPK" and a little-endian count. Each entry then gives a length byte, that many name
// bytes, and a 4-byte offset and size. The answer is false only when the magic is absent: a
// cut-short or over-counted directory still counts as an archive, with the entries read so far.
bool ReadArchiveDirectory(TFile& file, uint64_t fileSize, const str& path,
                          const TArchiveEntryFn& entry) {
    char magic[4] = {'X', 'X', 'X', 'X'};
    if (file.Read(magic, 4) != 4 || std::memcmp(magic, "BVPK", 4) != 0) return false;
    unsigned char bytes[8];
    if (file.Read(bytes, 4) != 4) return true;
    int32_t count = static_cast<int32_t>(ReadMapUint32(bytes));
    // A 100-byte file has room for (100 - 8) / 9 = 10 entries, so a count of 1000 is cut to 10. A
    // file of 8 bytes or less has room for none.
    const uint64_t room = fileSize > kHeaderSize ? (fileSize - kHeaderSize) / kSmallestEntry : 0;
    if (count < 0 || static_cast<uint64_t>(count) > room) {
        LogPrintf("Archive %s: entry count %d does not fit its %llu bytes", path.c_str(), count,
                  static_cast<unsigned long long>(fileSize));
        count = count < 0 ? 0 : static_cast<int32_t>(room);
    }
    for (int32_t i = 0; i < count; ++i) {
        unsigned char length;
        char name[256];
        if (file.Read(&length, 1) != 1 || file.Read(name, length) != length ||
            file.Read(bytes, 8) != 8) {
            LogPrintf("Archive %s: directory cut short after %d of %d entries", path.c_str(), i,
                      count);
            break;
        }
        name[length] = '\0';
        const uint32_t offset = ReadMapUint32(bytes);
        const uint32_t size = ReadMapUint32(bytes + 4);
        // Summed in 64 bits. Offset 4294967280 with size 32 gives 4294967312, past the end, where
        // a 32-bit sum would wrap to 16 and pass.
        if (static_cast<uint64_t>(offset) + size > fileSize) {
            LogPrintf("Archive %s: member %s lies past the end of the file", path.c_str(), name);
            continue;
        }
        entry(str(name), offset, size);
    }
    return true;
}

// The number is the handler's place in the list, and the index's "@number:" names point at it. A
// path not yet listed is given the next place, which it keeps only if it gets as far as being
// stored.
void TFileMapHandler::OpenArchive(TFileIndex& index, const str& path) {
    // A path that is already listed keeps its number.
    uint32_t number;
    {
        ArchiveList& list = Archives();
        std::lock_guard<std::mutex> lock(list.mutex);
        auto it = std::find_if(list.handlers.begin(), list.handlers.end(),
                               [&](const TFileMapHandler& h) { return h.GetPath() == path; });
        number = static_cast<uint32_t>(it - list.handlers.begin());
        if (it != list.handlers.end()) it->Close();
    }

    TFile directory;
    if (!directory.Open(path, kFileReadBinary)) {
        LogPrintf("Archive %s cannot be opened: not mounted", path.c_str());
        return;
    }
    const uint64_t fileSize = static_cast<uint64_t>(std::max(directory.GetSize(), 0));
    bool isArchive = ReadArchiveDirectory(
        directory, fileSize, path, [&](const str& name, uint32_t offset, uint32_t size) {
            str key = name;
            key.ToLower();
            index.Set(key, str::Format("@%u:%u,%u", number, offset, size));
        });
    directory.Close();
    // The callback runs only after the magic matched, so a refused file has entered nothing into
    // the index.
    if (!isArchive) {
        LogPrintf("Archive %s does not begin with \"BVPK\": not mounted", path.c_str());
        return;
    }

    TFileMapHandler handler;
    // A failed mapping is still stored, with an empty mapping in its slot, because the file's
    // index entries are already in place.
    if (!handler.Open(path)) LogPrintf("Failed to open flat file %s", path.c_str());

    ArchiveList& list = Archives();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (number < list.handlers.size()) {
        list.handlers[number] = handler;
    } else {
        // Another thread cannot mount at the same time: mounting is the start-up's work.
        list.handlers.push_back(handler);
    }
}

// Every listed file whose name contains ".bvp" anywhere is mounted, in sorted order. Numbers
// follow name order, and a member found in two archives ends up indexed to the later one.
void TFileMapHandler::MountArchives(TFileIndex& index, const str& folder) {
    std::vector<str> names;
    TFolderList listing;
    listing.Open(folder.c_str());
    str name;
    while (listing.Next(name)) {
        if (name.Find(".bvp") != str::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const str& archive : names)
        OpenArchive(index, str("::assets/") + archive);
}

// Copies the shared pointer under the lock, so the mapping lasts while the caller holds it. Null
// for a number never mounted.
std::shared_ptr<TFileMapData> TFileMapHandler::GetArchiveMapping(uint32_t number) {
    ArchiveList& list = Archives();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (number >= list.handlers.size()) return nullptr;
    return list.handlers[number].GetMapping();
}

// Index entries naming archives are left as they are, and mappings already handed out stay valid
// until released.
void ForgetArchives() {
    ArchiveList& list = Archives();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.handlers.clear();
}
