// GSaveSlots: the current player's saved worlds, two texts in the player's preferences that saves
// fill in turn: "SavedWorld0" and "SavedWorld1", with "game_save_slot" naming the one the next
// save writes (so the newest lies in the other). The player is the global value "curuser". The
// play screen saves through it (the world's own SaveGame requests and leaving a game) and loads
// the newest sound save when a game starts. The text reaches the disk only through the
// preference file's whole, atomic write.
//
// A slot's text is damaged when it is no whole saved world (GWorld::SavedWorldProblem), or when
// it ends before its "World" element does: the reader keeps whatever a cut text held. A damaged
// text is logged once, kept in a file beside the preference file (a copy is never overwritten,
// nor made twice of the same bytes), and the other slot is tried; the running world is touched
// only by the load of a sound one.
//
// The store borrows the preferences (null: nothing is saved or found) and owns the document of
// the last load, from which the world fills its objects: it must outlive the world's loading.
//
// The slot a load read is kept: saves go to the other slot until one made after the player has
// played (the world time past the time it began to run, so not the catch-up's own save) is on
// disk and reads back sound from the file. Only then may saves take the loaded slot in turn, so
// no run of the game replaces the save it started from before it has a good one of its own.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "foundation/str.h"

class GWorld;
class TPrefs;
class TXmlNode;

class GSaveSlots {
public:
    enum class LoadResult { kLoaded, kNoSave, kDamaged };

    explicit GSaveSlots(TPrefs* prefs);
    ~GSaveSlots();
    GSaveSlots(const GSaveSlots&) = delete;
    GSaveSlots& operator=(const GSaveSlots&) = delete;

    // The world into the next slot (never the kept one), then the file written. False, with
    // nothing stored and the slot unchanged, when the world refuses to save or its text does not
    // fit the file; a file that could not be written still leaves the save in memory for the
    // next write.
    bool Save(GWorld& world);
    // Both slots emptied, the file written once.
    void Discard();
    // The newest sound save handed to the world's first phase of loading (kLoaded); kNoSave when
    // both slots are empty, kDamaged when no slot holds a sound one (the world untouched).
    LoadResult Load(GWorld& world);
    // Whether the last load skipped a damaged newest slot for the older one (an empty newest one
    // is no damage).
    bool LoadedOlderSlot() const { return mLoadedOlder; }
    // The slot that saves leave alone, or -1.
    int KeptSlot() const { return mKeptSlot; }

    // Parses a slot's bytes (plain, or "ZXML" inflated) into root: its "World" element, or null
    // with the problem told.
    static TXmlNode* ParseSavedWorld(const char* bytes, size_t length, TXmlNode& root,
                                     std::string& problem);

private:
    int CurrentUser() const;
    // The damaged text of slot kept beside the preference file, unless a copy holds it already.
    void KeepDamagedCopy(int slot, const str& text) const;

    TPrefs* mPrefs;
    std::unique_ptr<TXmlNode> mDocument;
    int mKeptSlot = -1;
    bool mLoadedOlder = false;
};
