#include "foundation/file/fileidentity.h"

#include <sys/stat.h>

#include <cstring>

#include "foundation/file/fileindex.h"

namespace {

int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

TFileIdentity TFileIdentity::Of(const str& name) {
    TFileIdentity identity;
    // Taken before the name is resolved: a change in between makes the next question look again.
    identity.mIndexGeneration = TFileIndex::GetInstance().GetGeneration();
    // Prefixed names ("::", the data folders) resolve past the index.
    identity.mIndexOnly = std::strchr(name.c_str(), ':') == nullptr;
    const str location = ResolvePath(name, true);
    if (location.Length() == 0) return identity;
    const char kind = location.GetAt(0);
    if (kind == '&' || kind == '@') {
        identity.mLocation = location;
        return identity;
    }
    if (identity.ReadDisk(location)) identity.mLocation = location;
    return identity;
}

bool TFileIdentity::ReadDisk(const str& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    mOnDisk = true;
    mSize = static_cast<uint64_t>(info.st_size);
    mModified = Nanoseconds(info.st_mtim);
    mChanged = Nanoseconds(info.st_ctim);
    mInode = static_cast<uint64_t>(info.st_ino);
    mDevice = static_cast<uint64_t>(info.st_dev);
    return true;
}

bool TFileIdentity::SameFileAs(const TFileIdentity& other) const {
    return mLocation == other.mLocation && mOnDisk == other.mOnDisk && mSize == other.mSize &&
           mModified == other.mModified && mChanged == other.mChanged && mInode == other.mInode &&
           mDevice == other.mDevice;
}

bool TFileIdentity::StillHolds(const str& name) const {
    const bool indexSame =
        mIndexOnly && TFileIndex::GetInstance().GetGeneration() == mIndexGeneration;
    if (indexSame && !mOnDisk) return true;
    if (indexSame) {
        // The name still resolves to the same path: only the file there may have changed.
        TFileIdentity now;
        if (!now.ReadDisk(mLocation)) return false;
        now.mLocation = mLocation;
        return SameFileAs(now);
    }
    return SameFileAs(Of(name));
}
