// Stand-in sprites of the world, for the tests of the world views and of the world until its art
// has landed: descriptions registered as memory files "xml/<name>.xml", which the sprite factory
// builds with one small image ("anim/standin.png", 8 × 8 opaque white, registration point at the
// bottom centre). The engine keeps only objects that have a frame or children, and states need
// frames, so every object of the stand-in shows that one frame.
//
// The stand-in: a root with the states the world's views show (see StateNames) and the children
// the views and the world touch (ChildNames), each with the frame and the states of its own:
// "body" plays "disappear" (100 ms, then "hidden") so that a grave can fade; "disease" has the
// disease marks, "icon" the hint icons. "level1" is the level picture (one frame, no children).
// It is registered under every creature and monster description name of a registry's
// definitions and under the fixed names "skeleton", "hyena_l1" to "hyena_l5" and
// "ark_part_mover_1" to "ark_part_mover_4". A place's description name (one no creature or
// monster uses) gets the place stand-in: the same root with only the children places show,
// "body" and "sand" (the ark part places' sand), since a view is a clone of its whole
// description and a new island makes a view for every place.
//
// Lean stand-ins, for a world whose places have no layout (a fuzz target's): a place without a
// layout never shows its level and capacity pictures, so the figures' stand-in leaves out those
// hundred states (figures never show them) and the places' keeps "hidden" alone ("normal" is
// every state list's own). A view clones every state of its description, and the states were
// most of what a new island's views cost. Each child is an object of every view too: the views
// treat the body and head variants and the carried items alike, each found by name and shown
// or hidden, so the lean figures keep two of each variant and a few items (LeanChildNames), 14
// children where the whole stand-in has 40, and the lean places keep "sand" alone.
//
// The object owns the files: its destruction takes them away and releases the factory's
// templates. Main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

class GNameRegistry;

namespace testing_support {

class WorldSprites {
public:
    // Registers the image, "level1" and the fixed names; lean: the lean stand-ins (see above).
    explicit WorldSprites(bool lean = false);
    ~WorldSprites();
    WorldSprites(const WorldSprites&) = delete;
    WorldSprites& operator=(const WorldSprites&) = delete;

    // The stand-in under the description name of every definition of the registry.
    void AddDefinitions(const GNameRegistry& registry);
    // The stand-in under the name.
    void Add(const std::string& name);
    // The place stand-in under the name.
    void AddPlace(const std::string& name);
    // Any file (a description of the test's own, a layout), kept for the object's life; the
    // bytes are copied.
    void Put(const std::string& path, const std::string& bytes);
    // The names the stand-in is registered under, in order of registration.
    const std::vector<std::string>& GetNames() const { return mNames; }

    // The stand-in's root element.
    static std::string Description(bool lean = false);
    // The place stand-in's root element.
    static std::string PlaceDescription(bool lean = false);
    // The names of the root's states and of its children, and of a place's children; the figure
    // states are the root's states but the level and capacity pictures.
    static std::vector<std::string> StateNames();
    static std::vector<std::string> FigureStateNames();
    static std::vector<std::string> ChildNames();
    // The lean figures' children (see above).
    static std::vector<std::string> LeanChildNames();
    static std::vector<std::string> PlaceChildNames();
    // The fixed names (see above).
    static std::vector<std::string> FixedNames();

private:
    void Register(const std::string& name, const std::string& description);

    // The stand-ins' texts, registered under every name.
    const std::string mDescription;
    const std::string mPlaceDescription;
    std::deque<std::string> mBytes;
    std::vector<std::string> mFiles;
    std::vector<std::string> mNames;
};

}  // namespace testing_support
