// GVLayoutCache: the layouts of the world's location pictures, loaded once each. A name is looked
// up as the sprite factory's description folder + name + ".layout" (through the file layer, so in
// archives, memory files and whatever the case). A layout that loaded is kept for the whole run;
// a name whose file is missing or holds no layout gets the cache's empty layout (no levels, both
// counts 0). A name whose file is missing is remembered as such while it stays missing
// (TFileIdentity): every place of a new game asks for its layout, and places without one looked
// for it in vain each time; a file registered or written later under the name is read at the next
// request. A file that is there but holds no layout is read again at every request.
//
// One cache per process, made on first use; it owns every layout it hands out. Main thread only.
#pragma once

#include <map>
#include <memory>

#include "foundation/file/fileidentity.h"
#include "foundation/str.h"
#include "simulation/walk/layout.h"

class GVLayoutCache {
public:
    // The layout of a location picture; never null.
    static GVLayout* Get(const str& name);
    // Forgets every loaded layout (for tests); pointers handed out before are no longer valid.
    static void Clear();

private:
    static GVLayoutCache& Instance();

    std::map<str, std::unique_ptr<GVLayout>> mLayouts;
    // The names whose file was missing, with the description folder and the path asked.
    struct Miss {
        str prefix;
        str path;
        TFileIdentity identity;
    };
    std::map<str, Miss> mMisses;
    GVLayout mEmpty;
};
