// The figures against the creature views' contract, written from what the world and its views
// send, not from the recipes: for creatures, hyenas, the grave and the movers, the children the
// views look up and the state ids the world's keys name (every activity in four directions, the
// head turns, the items and loads, the disease marks and icons, the work effects), which of them
// hide the child, mirrored directions, the child order the drawing relies on, body and head in
// step wherever both play a state, and the generator's conventions (frame lists centred "left",
// a still state held 1000 ms, children shown in the description, no depth of their own).
#include <algorithm>

#include "lintcontext.h"

namespace artlint {
namespace {

using testing_support::CastFigure;
using testing_support::CastKind;

// Index 0 gives the bare base, 1 to 8 append index + 1, and 9 appends "0": ("head", 2) gives
// "head3" and ("body", 9) gives "body0". The callers stay below 10.
std::string VariantName(const std::string& base, int index) {
    if (index == 0) return base;
    return index <= 8 ? base + std::to_string(index + 1) : base + "0";
}

// The four facings of one activity: "walk" gives walk_NE, walk_SE, walk_NW and walk_SW.
Ids Directions(const std::string& activity) {
    return {activity + "_NE", activity + "_SE", activity + "_NW", activity + "_SW"};
}

// Takes a by value, so neither operand changes and the result is a merged copy.
Ids operator+(Ids a, const Ids& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The carried items in the order the creature view numbers them.
const std::vector<std::string> kItemOrder = {
    "stick", "shovel", "hammer",  "tomahawk", "fertilizer", "nail",     "food",
    "water", "rock",   "stone_2", "woods",    "s-shovel",   "s-hammer", "s-tomahawk"};
const Ids kLoads = {"smallberries", "roots", "yayaflowers"};
// The eight head turns: each of the four standing directions turned left and right.
const Ids kTurns = {"stay_NE_headLeft",  "stay_NE_headRight", "stay_SE_headLeft",
                    "stay_SE_headRight", "stay_NW_headLeft",  "stay_NW_headRight",
                    "stay_SW_headLeft",  "stay_SW_headRight"};
const Ids kEffects = {"dust", "chips", "splinters", "splashes", "pillage"};
// Keys the views send that no drawing answers: they must change nothing.
const Ids kUnanswered = {"walk_NE_headLeft", "work_SE", "forage", "gather_water"};

// Checks one figure's description against what the views send and reports each mismatch through
// the context. It holds references to the context, the figure and the description, so it lives
// only as the temporary that CheckFigures runs.
class FigureCheck {
public:
    FigureCheck(Context& c, const CastFigure& figure, const Description& d)
        : mContext(c), mFigure(figure), mDescription(d) {}

    void Run();

private:
    // Every report is tagged "figure" with the figure's name, then the child and state it
    // concerns.
    void Report(const std::string& child, const std::string& state, const std::string& message) {
        mContext.Report("figure", mFigure.name, child, state, message);
    }
    // Returns null for an absent child and reports that child only the first time any check asks
    // for it. mMissing remembers the ids already reported, so several checks on one missing child
    // give one report.
    const Object* Get(const std::string& id) {
        const Object* object = mDescription.Child(id);
        if (object == nullptr && mMissing.insert(id).second)
            Report(id, "", "the views look up a child \"" + id + "\" it does not have");
        return object;
    }
    // The child has every state of want; with exactly, no other.
    void ExpectStates(const std::string& id, const Ids& want, bool exactly = false) {
        const Object* c = Get(id);
        if (c == nullptr) return;
        for (const std::string& s : want)
            if (!c->Has(s)) Report(id, s, "lacks a state the views show");
        if (!exactly) return;
        for (const auto& [s, node] : c->states)
            if (!want.count(s)) Report(id, s, "has a state the views never show");
    }
    // Only states the child has are checked, because absent ones are ExpectStates' to report. With
    // hidden false, the listed states must show the child.
    void ExpectHidden(const std::string& id, const Ids& states, bool hidden = true) {
        const Object* c = Get(id);
        if (c == nullptr) return;
        for (const std::string& s : states) {
            if (c->Has(s) && c->Hidden(s) != hidden)
                Report(id, s,
                       hidden ? "shows the child where it must hide it"
                              : "hides the child where it must show it");
        }
    }
    // The state shows the same frames as the other, flipped.
    void ExpectMirror(const std::string& id, const std::string& state, const std::string& of) {
        const Object* c = Get(id);
        if (c == nullptr || !c->Has(state) || !c->Has(of)) return;
        if (Attr(c->states.at(state), "flip") != "H" || c->Frames(state) != c->Frames(of))
            Report(id, state, "is not " + of + " mirrored");
    }
    // Ids absent from the description's order are skipped. Each present id must stand after the
    // previous present one: with order ["mark", "shadow"] and ids {"shadow", "mark"}, shadow sits
    // at 1, then mark at 0 <= 1 is reported.
    void ExpectOrder(const std::vector<std::string>& ids) {
        int last = -1;
        for (const std::string& id : ids) {
            auto at = std::find(mDescription.order.begin(), mDescription.order.end(), id);
            if (at == mDescription.order.end()) continue;
            const int index = int(at - mDescription.order.begin());
            if (index <= last) Report(id, "", "drawn out of order");
            last = index;
        }
    }
    // Two children play a state in step: as many frames at the same delay.
    void ExpectInStep(const std::string& id, const std::string& with) {
        const Object* a = Get(id);
        const Object* b = Get(with);
        if (a == nullptr || b == nullptr) return;
        for (const auto& [s, node] : b->states) {
            if (!a->Has(s)) continue;
            if (a->Frames(s).size() != b->Frames(s).size() ||
                Attr(a->states.at(s), "defdelay") != Attr(node, "defdelay"))
                Report(id, s, "out of step with " + with);
        }
    }

    void CheckConventions();
    void CheckGrave();
    void CheckMover();
    void CheckAnimal();

    Context& mContext;
    const CastFigure& mFigure;
    const Description& mDescription;
    std::set<std::string> mMissing;
};

// The conventions apply to every figure first. Every kind other than a grave or a mover goes
// through the animal checks.
void FigureCheck::Run() {
    CheckConventions();
    switch (mFigure.kind) {
        case CastKind::kGrave:
            CheckGrave();
            break;
        case CastKind::kMover:
            CheckMover();
            break;
        default:
            CheckAnimal();
            break;
    }
}

// Runs over every child of the description, whatever the figure's kind.
void FigureCheck::CheckConventions() {
    for (const auto& [id, c] : mDescription.children) {
        if (id.empty()) Report(id, "", "a child without an id");
        if (c.frameCount == 0) Report(id, "", "a child without frames");
        // A child without a frame list is not checked for centring.
        if (const TXmlNode* frames = c.node->FindChild("framelist")) {
            if (Attr(frames, "centering") != "left")
                Report(id, "", "a frame list not centred \"left\"");
        }
        if (!Attr(c.node, "deltaZ").empty())
            Report(id, "", "a child with a depth of its own (the view gives the depth)");
        // The views show and hide children through their own block.
        if (Attr(c.node, "visible") == "0") Report(id, "", "hidden in the description");
        for (const auto& [s, node] : c.states) {
            // A state with one frame counts as still.
            if (c.Frames(s).size() == 1 && Attr(node, "defdelay") != "1000")
                Report(id, s, "a still state not held 1000 ms");
        }
        // The same keys as kUnanswered, refused on any child.
        for (const std::string& key : kUnanswered)
            if (c.Has(key)) Report(id, key, "answers a key no drawing may answer");
    }
}

// The body of a grave may have only these three states.
void FigureCheck::CheckGrave() {
    ExpectStates("body", {"normal", "disappear", "hidden"}, true);
    if (const Object* body = Get("body")) {
        // The fade must run exactly 8 frames and then pass to "hidden".
        if (body->Frames("disappear").size() != 8)
            Report("body", "disappear", "the fade is not 8 frames");
        if (body->Next("disappear") != "hidden")
            Report("body", "disappear", "does not end in \"hidden\"");
    }
    ExpectHidden("body", {"hidden"});
    ExpectHidden("body", {"normal", "disappear"}, false);
    ExpectStates("mark", {"normal", "mark_normal", "mark_hidden", "disappear"}, true);
    // The mark is hidden everywhere except in "mark_normal".
    ExpectHidden("mark", {"normal", "mark_hidden", "disappear"});
    // The idle timer keeps sending "stay" and "walk" keys: a grave answering one would cut its
    // fade.
    for (const auto& [id, c] : mDescription.children) {
        for (const auto& [s, node] : c.states) {
            // rfind at 0 is a prefix test, so "stay_NE", "walk_SW" and any other id starting with
            // these words are reported.
            if (s.rfind("stay", 0) == 0 || s.rfind("walk", 0) == 0)
                Report(id, s, "a grave answers the idle keys and would cut its fade");
        }
    }
}

// Movers are not exact: the body may have more states than these.
void FigureCheck::CheckMover() {
    ExpectStates("body", Directions("stay") + Directions("walk") + Ids{"normal"});
    if (const Object* body = Get("body")) {
        if (Attr(body->node, "hit_test") != "alpha")
            Report("body", "", "a mover is picked by its drawn body (hit_test \"alpha\")");
        for (const std::string& walk : Directions("walk")) {
            // Each walk that is present must hold a DeltaMoveInterpolator node.
            if (body->Has(walk) &&
                body->states.at(walk)->FindChild("DeltaMoveInterpolator") == nullptr)
                Report("body", walk, "a mover's walk without its bob");
        }
    }
    // Called only so that a missing shadow gets reported.
    Get("shadow");
    // Movers are checked for these two mirrors only.
    ExpectMirror("body", "stay_NW", "stay_NE");
    ExpectMirror("body", "walk_SW", "walk_SE");
}

// Both flags are false for any kind other than a creature or a monster, so such a figure gets
// neither the creature extras nor the hyena picking.
void FigureCheck::CheckAnimal() {
    const bool creature = mFigure.kind == CastKind::kCreature;
    const bool monster = mFigure.kind == CastKind::kMonster;
    // Creatures add three activities that hyenas lack.
    const Ids activities = Directions("stay") + Directions("walk") +
                           Ids{"work", "workM", "fight", "hidden", "normal"} +
                           (creature ? Ids{"flakeOut", "think", "celebrate"} : Ids{});
    // A hidden figure leaves neither its shadow nor its selection behind.
    ExpectStates("shadow", {"normal", "shadow_normal", "shadow_hidden", "hidden"});
    ExpectHidden("shadow", {"shadow_hidden", "hidden"});
    ExpectHidden("shadow", {"normal", "shadow_normal"}, false);
    ExpectStates("mark", {"normal", "mark_normal", "mark_hidden", "hidden"});
    ExpectHidden("mark", {"normal", "mark_hidden", "hidden"});
    ExpectHidden("mark", {"mark_normal"}, false);

    // Only Puffs need the breeding states and only Gorillas need "chop_woods".
    Ids bodyIds = activities;
    if (mFigure.species == "Puff") bodyIds = bodyIds + Ids{"breed", "breedM"};
    if (mFigure.species == "Gorilla") bodyIds.insert("chop_woods");
    // The expected drawing order: shadow, mark, the bodies, the heads, then, for creatures only,
    // the items, disease and icon, and last the effects child.
    std::vector<std::string> order{"shadow", "mark"};
    for (int i = 0; i < mFigure.bodies; ++i) {
        const std::string body = VariantName("body", i);
        order.push_back(body);
        ExpectStates(body, bodyIds);
        if (const Object* c = Get(body)) {
            for (const std::string& turn : kTurns)
                if (c->Has(turn)) Report(body, turn, "a body turns its head");
            // The plain "normal" picture must be the south-east standing one.
            if (c->Frames("normal") != c->Frames("stay_SE"))
                Report(body, "normal", "not the picture of \"stay_SE\"");
            // Hyenas need "alpha"; every other kind needs "none".
            if (Attr(c->node, "hit_test") != (monster ? "alpha" : "none"))
                Report(body, "",
                       monster ? "a hyena is picked by its drawn body"
                               : "a creature is picked by its hit rectangle only");
        }
        ExpectHidden(body, {"hidden"});
        ExpectMirror(body, "stay_NW", "stay_NE");
        ExpectMirror(body, "stay_SW", "stay_SE");
        ExpectMirror(body, "walk_NW", "walk_NE");
        ExpectMirror(body, "walk_SW", "walk_SE");
        ExpectMirror(body, "workM", "work");
    }
    // Looks one variant beyond the count. With 3 bodies it checks "body4", since VariantName gives
    // "body4" for index 3.
    if (mFigure.bodies < 10 && mDescription.Child(VariantName("body", mFigure.bodies)))
        Report(VariantName("body", mFigure.bodies), "", "a body variant the data never shows");

    // Heads need every activity and all eight turns.
    Ids headIds = activities + kTurns;
    if (creature) headIds = headIds + Ids{"flakeOut_headLeft", "flakeOut_headRight"};
    for (int i = 0; i < mFigure.heads; ++i) {
        const std::string head = VariantName("head", i);
        order.push_back(head);
        ExpectStates(head, headIds);
        if (const Object* c = Get(head)) {
            if (Attr(c->node, "hit_test") != (monster ? "alpha" : "none"))
                Report(head, "",
                       monster ? "a hyena is picked by its drawn head"
                               : "a creature is picked by its hit rectangle only");
            // Only these four turns are checked: each must be 2 frames long and pass back to its
            // base state.
            for (const auto& [turn, base] :
                 std::map<std::string, std::string>{{"stay_NE_headLeft", "stay_NE"},
                                                    {"stay_SW_headRight", "stay_SW"},
                                                    {"flakeOut_headLeft", "flakeOut"},
                                                    {"flakeOut_headRight", "flakeOut"}}) {
                if (!c->Has(turn)) continue;
                if (c->Frames(turn).size() != 2) Report(head, turn, "a head turn not 2 frames");
                if (c->Next(turn) != base) Report(head, turn, "a head turn not back to " + base);
            }
        }
        // Left and right cross over in the mirrored directions.
        ExpectMirror(head, "stay_NW_headLeft", "stay_NE_headRight");
        ExpectMirror(head, "stay_SW_headRight", "stay_SE_headLeft");
        // Body and head run timers of their own: in step wherever both play a state.
        ExpectInStep(head, VariantName("body", i % mFigure.bodies));
    }
    if (mFigure.heads < 10 && mDescription.Child(VariantName("head", mFigure.heads)))
        Report(VariantName("head", mFigure.heads), "", "a head variant the data never shows");

    // The effects child is the one that has "all_work_effects_off". If several have it, the last
    // one in the iteration wins.
    std::string effects;
    for (const auto& [id, c] : mDescription.children)
        if (c.Has("all_work_effects_off")) effects = id;
    if (effects.empty()) {
        Report("", "all_work_effects_off", "no work-effect child");
    } else {
        // Each effect needs a right-hand and a left-hand state; the left one must mirror the right
        // one and both must show the child.
        Ids effectIds{"normal", "all_work_effects_off", "pillage_effects_off"};
        const Ids quiet = Directions("stay") + Directions("walk") +
                          Ids{"flakeOut", "think", "celebrate", "fight", "hidden"};
        for (const std::string& e : kEffects) {
            effectIds.insert(e + "_on_right");
            effectIds.insert(e + "_on_left");
            ExpectMirror(effects, e + "_on_left", e + "_on_right");
            ExpectHidden(effects, {e + "_on_right", e + "_on_left"}, false);
        }
        // A change to standing or walking ends every effect.
        ExpectStates(effects, effectIds + quiet, true);
        // Standing, walking and the other quiet states, together with the three off states, hide
        // the effects child.
        ExpectHidden(effects, quiet + Ids{"normal", "all_work_effects_off", "pillage_effects_off"});
    }

    // Items and loads need the same states as the bodies. They must not turn with the head, and
    // they must stay in step with the first body only.
    if (creature) {
        for (const std::string& item : kItemOrder)
            ExpectStates(item, bodyIds);
        for (const std::string& load : kLoads)
            ExpectStates(load, bodyIds);
        for (const std::string& item : Ids(kItemOrder.begin(), kItemOrder.end()) + kLoads) {
            if (const Object* c = Get(item)) {
                for (const std::string& turn : kTurns)
                    if (c->Has(turn)) Report(item, turn, "an item turns with the head");
            }
            ExpectInStep(item, "body");
        }
        ExpectStates("disease",
                     {"normal", "None", "Sneezies", "Tumrot", "Kopox", "Fever", "Ebolio"});
        // "None" and "normal" hide the disease mark; every named disease shows it.
        ExpectHidden("disease", {"normal", "None"});
        ExpectHidden("disease", {"Sneezies", "Tumrot", "Kopox", "Fever", "Ebolio"}, false);
        ExpectStates("icon", {"normal", "icon_null", "icon_lb", "icon_lbn", "icon_qm"});
        ExpectHidden("icon", {"normal", "icon_null"});
        ExpectHidden("icon", {"icon_lb", "icon_lbn", "icon_qm"}, false);
        // The items enter the order, but the loads do not, so their position is never checked.
        order.insert(order.end(), kItemOrder.begin(), kItemOrder.end());
        order.push_back("disease");
        order.push_back("icon");
    }
    if (!effects.empty()) order.push_back(effects);
    ExpectOrder(order);
    // Any child whose id starts with neither "body" nor "head" must have hit_test "none". This
    // runs only for the animal kinds.
    for (const auto& [id, c] : mDescription.children) {
        if (id.rfind("body", 0) != 0 && id.rfind("head", 0) != 0 &&
            Attr(c.node, "hit_test") != "none")
            Report(id, "", "only the body and the head are picked");
    }
}

}  // namespace

void CheckFigures(Context& c) {
    for (const CastFigure& figure : c.cast.Figures()) {
        const Description* d = c.Find(figure.name);
        if (d == nullptr || d->root == nullptr) continue;  // the names check tells
        FigureCheck(c, figure, *d).Run();
    }
}

}  // namespace artlint
