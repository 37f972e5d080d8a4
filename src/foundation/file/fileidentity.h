// TFileIdentity: tells whether the file a virtual name reads is still the one it read before,
// without reading it. It holds where the name resolved (fileindex.h) and, for a file on disk, the
// file's size, modification and change times, inode and device; a name that resolves nowhere,
// or whose disk file is gone, has the missing identity.
//
// A holder of something made from a file (a sound, say) takes the identity before it reads the
// file, and asks StillHolds later: a file replaced after the identity was taken then counts as
// changed, never the other way round. What it cannot see: bytes of a memory block or an archive
// changed in place, and a disk file rewritten to the same size within one tick of the file
// system's clock.
//
// Any thread, as the file index is.
#pragma once

#include <cstdint>

#include "foundation/str.h"

class TFileIdentity {
public:
    // The missing identity.
    TFileIdentity() = default;

    // The identity of what the name reads now.
    static TFileIdentity Of(const str& name);

    // Whether the name still reads what it read when this identity was taken. While the file
    // index has not changed, a name of the index alone is answered without a look-up, and a disk
    // file with one stat of its path.
    bool StillHolds(const str& name) const;

    bool IsMissing() const { return mLocation.Length() == 0; }
    bool IsOnDisk() const { return mOnDisk; }

private:
    // The same file, the index's generation aside.
    bool SameFileAs(const TFileIdentity& other) const;
    // Fills the disk fields from the path; false when nothing stands there.
    bool ReadDisk(const str& path);

    // Where the name resolved; empty when it did not.
    str mLocation;
    bool mOnDisk = false;
    // The name resolves through the file index alone (not a "::" path nor a data folder's name),
    // so an unchanged index resolves it as before.
    bool mIndexOnly = false;
    uint64_t mIndexGeneration = 0;
    uint64_t mSize = 0;
    int64_t mModified = 0;  // nanoseconds
    int64_t mChanged = 0;   // nanoseconds
    uint64_t mInode = 0;
    uint64_t mDevice = 0;
};
