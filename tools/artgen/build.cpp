/*
 * Turns one recipe into drawn, packed sprite descriptions for a group of creatures, monsters,
 * graves or movers; places and landscapes are handed to their own builders. BuildGroup makes a
 * Builder, and its Run walks the recipe's describes. For creatures it reads each one's definition
 * file for the animator name, speed, variant counts and hit rectangle, then builds one Description
 * from children such as shadow, mark, bodies, heads, layers, items and effects. Each child's
 * states come from Spec lists; States renders every motion frame through Picture into the shared
 * GroupArt packer, and DrawnChild::Frame deduplicates frame references. Bodies, heads and items
 * are cached in mShared so later describes reuse them, and packing runs only after every describe
 * has succeeded.
 */
#include "build.h"

#include <cmath>
#include <functional>
#include <memory>

#include "canvas.h"
#include "figure.h"
#include "foundation/xml/xmlnode.h"
#include "inputfile.h"
#include "landscape.h"
#include "place.h"
#include "seeded.h"

namespace artgen {

using drawkit::ChildDesc;
using drawkit::Description;
using drawkit::FrameRef;
using drawkit::StateDesc;

// Index 0 keeps the bare base ("body"), so the first variant's name is the plain one.
std::string VariantName(const std::string& base, int index) {
    if (index == 0) return base;
    // Indices 1 to 8 number from 2, so 1 gives "body2" and 8 gives "body9". Index 9 (the tenth
    // variant, which the definition's cap of 10 allows) falls through to "body0".
    if (index <= 8) return base + std::to_string(index + 1);
    return base + "0";
}

// Returns the index of a frame in desc.frames, keyed by picture and registration point. An
// identical reference is stored once: a second call with the same triple returns the first call's
// index and appends nothing.
int DrawnChild::Frame(const FrameRef& f) {
    auto key = std::make_tuple(f.picture, f.regX, f.regY);
    auto it = frames.find(key);
    if (it != frames.end()) return it->second;
    desc.frames.push_back(f);
    // The new frame was pushed just before, so its index is size - 1; the map records it for later
    // lookups.
    return frames[key] = int(desc.frames.size()) - 1;
}

// Fills definition from an XML file whose first top-level element must hold an Animator child.
// Returns false with *error set when the file cannot be read, has no Animator, or fails the range
// checks below.
bool ReadDefinition(const std::string& path, Definition* definition, std::string* error) {
    std::string bytes;
    // Input is capped at 1 MiB (1 << 20 bytes); reading fails beyond that.
    if (!tools::ReadInputFile(path, 1u << 20, &bytes, error)) return false;
    TXmlNode document;
    document.ParseString(bytes.c_str(), bytes.size());
    // The document's first child is taken as the root; an empty parse leaves root null, and that
    // case reports as "no Animator".
    const TXmlNode* root =
        document.GetChildren().empty() ? nullptr : document.GetChildren().front();
    const TXmlNode* animator = root == nullptr ? nullptr : root->FindChild("Animator");
    if (animator == nullptr) {
        *error = path + ": no Animator in the definition";
        return false;
    }
    definition->animator = animator->GetAttribute("Name").c_str();
    // Speed and the counts go through atof and atoi, so text that is not a number gives 0. A speed
    // of 0 is then rejected below.
    definition->speed = std::atof(animator->GetAttribute("Speed").c_str());
    definition->heads = std::atoi(animator->GetAttribute("MaxHeadAnimatorsNum").c_str());
    definition->bodies = std::atoi(animator->GetAttribute("MaxBodyAnimatorsNum").c_str());
    // HitRect is optional here. Without it, dx, dy, w and h keep whatever the caller's Definition
    // held, and Run rejects a creature whose w or h is not above 0.
    if (const TXmlNode* hit = root->FindChild("HitRect")) {
        definition->dx = std::atoi(hit->GetAttribute("dx").c_str());
        definition->dy = std::atoi(hit->GetAttribute("dy").c_str());
        definition->w = std::atoi(hit->GetAttribute("w").c_str());
        definition->h = std::atoi(hit->GetAttribute("h").c_str());
    }
    // The !(speed > 0) form also rejects a NaN speed, which a plain speed <= 0 test would let
    // through. The counts are bounded to 0..10 because VariantName only names ten variants apart.
    if (definition->animator.empty() || definition->heads < 0 || definition->heads > 10 ||
        definition->bodies < 0 || definition->bodies > 10 || !(definition->speed > 0)) {
        *error =
            path + ": the Animator needs a Name, a Speed above 0 and variant counts of 0 to 10";
        return false;
    }
    return true;
}

namespace {

// One state of a child, as the contract asks for it.
struct Spec {
    Spec(std::string id_, std::string motion_, std::string view_ = "SE", bool flip_ = false,
         bool hidden_ = false, std::string next_ = "", int turn_ = 0)
        : id(std::move(id_)),
          motion(std::move(motion_)),
          view(std::move(view_)),
          flip(flip_),
          hidden(hidden_),
          next(std::move(next_)),
          turn(turn_) {}

    std::string id;
    std::string motion;  // empty for a hidden state without a motion
    std::string view;
    bool flip = false;
    bool hidden = false;
    std::string next;
    int turn = 0;  // -1 head turned left, +1 right (two frames over the motion's first pose)
    // Of a pair motion: the near one (this state's own figure, with the motion's extra prop) or,
    // with partner set, the far one, facing it (the state "<id>M"). Each creature of a breeding
    // pair shows its own half, in its own look.
    bool partner = false;
};

// The suffix of a pair state's far half.
constexpr char kPartnerSuffix[] = "M";

// The extra state's own id, or the far half of its pair.
bool IsExtraState(const Recipe& recipe, const ExtraState& e, const std::string& id) {
    // A pair motion gets a second state for the far half, named with the "M" suffix. That state
    // must count as this extra state too, so headHidden applies to both halves.
    if (id == e.id) return true;
    const Motion* motion = recipe.FindMotion(e.motion);
    return motion != nullptr && motion->pair && id == e.id + kPartnerSuffix;
}

// A single-frame or turning state gets a fixed delay instead of the motion's own; the head turn's
// two frames run at 350 each.
constexpr int kOneFrameDelay = 1000;
constexpr int kTurnDelay = 350;
// Tools in the hand are drawn a little under their own size: the figure grows with its level,
// and what it holds stays within reach of the hit rectangle the data gives it.
constexpr double kToolScale = 0.8;

// The figure's states, direction by direction: NW and SW are NE and SE mirrored.
std::vector<Spec> Directions(const std::string& activity, const std::string& motion) {
    // The mirrored directions reuse the NE and SE views with flip set. Because States keys
    // rendered frames by motion and view and not by flip, NW and SW share NE's and SE's pictures.
    return {{activity + "_NE", motion, "NE"},
            {activity + "_SE", motion, "SE"},
            {activity + "_NW", motion, "NE", true},
            {activity + "_SW", motion, "SE", true}};
}

void Append(std::vector<Spec>* to, const std::vector<Spec>& more) {
    to->insert(to->end(), more.begin(), more.end());
}

// The head turns: left and right cross over in the mirrored directions.
std::vector<Spec> Turns() {
    std::vector<Spec> turns;
    for (const char* view : {"NE", "SE"}) {
        const std::string v = view;
        // Flipping swaps left and right, so each mirrored turn carries the opposite turn sign. For
        // example, stay_NW_headLeft is the NE view flipped with turn +1.
        const std::string mirror = v == "NE" ? "NW" : "SW";
        turns.push_back({"stay_" + v + "_headLeft", "stay", v, false, false, "stay_" + v, -1});
        turns.push_back({"stay_" + v + "_headRight", "stay", v, false, false, "stay_" + v, 1});
        // Every turn state names its plain stay state as next, so the turn plays once and returns
        // to standing.
        turns.push_back(
            {"stay_" + mirror + "_headLeft", "stay", v, true, false, "stay_" + mirror, 1});
        turns.push_back(
            {"stay_" + mirror + "_headRight", "stay", v, true, false, "stay_" + mirror, -1});
    }
    return turns;
}

// Draws every child of the recipe's describes and adds their descriptions and pictures to mArt.
// Run is the only entry point, and it must finish before mArt's packer holds the packed result.
class Builder {
public:
    Builder(const Recipe& recipe, const drawkit::Style& style,
            const std::map<std::string, Prop>& props, const std::string& logicFolder, GroupArt* art)
        : mRecipe(recipe),
          mStyle(style),
          mFigure(recipe, style, props),
          mLogic(logicFolder),
          mArt(art) {}

    bool Run(std::string* error);

private:
    using Draw = std::function<bool(cairo_t*, const Pose&, std::string*)>;

    struct Child : DrawnChild {
        // Frame indices already drawn for one key (motion/view/turn/far). Specs that differ only
        // in id, flip or next reuse them instead of drawing again.
        std::map<std::string, std::vector<int>> rendered;
    };

    // Draws one picture around the feet and adds it to the packer.
    bool Picture(const std::function<bool(cairo_t*, std::string*)>& draw, FrameRef* frame,
                 std::string* error) {
        // The origin sits at the horizontal middle, 24 pixels above the bottom edge, so figures
        // are drawn around their feet.
        drawkit::Canvas canvas(mRecipe.canvasW, mRecipe.canvasH);
        const int ox = mRecipe.canvasW / 2, oy = mRecipe.canvasH - 24;
        cairo_translate(canvas.Cr(), ox, oy);
        if (!draw(canvas.Cr(), error)) return false;
        int left = 0, top = 0;
        // The ink is cut out of the full canvas, and left and top give the cut's offset within it.
        const drawkit::Image trimmed = drawkit::TrimToInk(canvas.ToImage(), 2, &left, &top);
        frame->picture = mArt->packer.Add(trimmed);
        // The registration point is the feet's position inside the trimmed picture. For example,
        // on a 200 x 160 canvas (origin 100, 136) with a trim at left 70, top 40, the frame gets
        // regX 30, regY 96.
        frame->regX = ox - left;
        frame->regY = oy - top;
        return true;
    }

    // Grows with the figure's speed and the motion's total length. For example, mSpeed 2, 8 frames
    // and delay 90 give 2 * 8 * 90 / 30 = 48, which is passed to Figure::Evaluate.
    double Stride(const Motion& m) const { return mSpeed * m.frames * m.delay / 30.0; }

    // Adds the states to the child, drawing each frame of their motions with draw.
    bool States(Child* child, const std::vector<Spec>& specs, const Draw& draw,
                std::string* error) {
        for (const Spec& spec : specs) {
            StateDesc state;
            state.id = spec.id;
            state.flipH = spec.flip;
            state.next = spec.next;
            // A hidden spec draws nothing: every one of its frames points at the child's frame 0.
            // With no motion, or an unknown one, it has a single frame at kOneFrameDelay.
            if (spec.hidden) {
                // Hidden, yet as long as the body's state of the same id, frame for frame.
                const Motion* m = spec.motion.empty() ? nullptr : mRecipe.FindMotion(spec.motion);
                state.hidden = true;
                state.frames.assign(m == nullptr ? 1 : size_t(m->frames), 0);
                state.delay = m == nullptr || m->frames == 1 ? kOneFrameDelay : m->delay;
                child->desc.states.push_back(state);
                continue;
            }
            const Motion* motion = mRecipe.FindMotion(spec.motion);
            if (motion == nullptr) {
                *error = mRecipe.file + ": no motion " + spec.motion;
                return false;
            }
            // Flip, id and next are left out of the key on purpose, so mirrored and renamed states
            // share one set of drawn frames.
            const std::string key = spec.motion + "/" + spec.view + "/" +
                                    std::to_string(spec.turn) + (spec.partner ? "/far" : "");
            auto done = child->rendered.find(key);
            if (done == child->rendered.end()) {
                std::vector<int> frames;
                // A head turn has two frames whatever the motion's length. Both are posed from the
                // motion's first frame; only the face changes.
                const int count = spec.turn != 0 ? 2 : motion->frames;
                for (int f = 0; f < count; ++f) {
                    Pose pose = mFigure.Evaluate(*motion, spec.turn != 0 ? 0 : f, spec.view,
                                                 Stride(*motion));
                    pose.partner = spec.partner;
                    if (spec.turn != 0) {
                        // The first frame glances and the second looks fully aside; turn -1 picks
                        // the left faces and +1 the right ones.
                        pose.face = f == 0 ? (spec.turn < 0 ? "glanceleft" : "glanceright")
                                           : (spec.turn < 0 ? "left" : "right");
                    }
                    FrameRef frame;
                    if (!Picture([&](cairo_t* cr, std::string* e) { return draw(cr, pose, e); },
                                 &frame, error))
                        return false;
                    // A picture that repeats an earlier one (same packer id and registration
                    // point) reuses that frame index through Frame.
                    frames.push_back(child->Frame(frame));
                }
                done = child->rendered.emplace(key, frames).first;
            }
            state.frames = done->second;
            // Turns use kTurnDelay, one-frame motions kOneFrameDelay, and everything else the
            // motion's own delay.
            state.delay = spec.turn != 0             ? kTurnDelay
                          : state.frames.size() == 1 ? kOneFrameDelay
                                                     : motion->delay;
            child->desc.states.push_back(state);
        }
        return true;
    }

    std::vector<Spec> BodySpecs() const;
    std::vector<Spec> HeadSpecs() const;
    // Specs for the children that follow the body (items, loads, layers on the body).
    std::vector<Spec> FollowerSpecs(bool ofHead) const;

    // A creature or a monster (a monster takes its sizes from the recipe).
    bool Creature(const Describe& d, const Definition& def, Description* out, std::string* error);
    bool Grave(const Describe& d, Description* out, std::string* error);
    bool Mover(const Describe& d, Description* out, std::string* error);

    bool Shadow(int width, ChildDesc* out, std::string* error);
    bool Mark(int width, bool grave, ChildDesc* out, std::string* error);
    bool Disease(int top, ChildDesc* out, std::string* error);
    bool Icon(int top, ChildDesc* out, std::string* error);
    bool Effects(int width, ChildDesc* out, std::string* error);
    bool Layer(const std::string& layer, const std::vector<Spec>& specs, const Look& look,
               const std::string& id, ChildDesc* out, std::string* error);
    bool Item(const std::string& prop, bool load, ChildDesc* out, std::string* error);

    const Recipe& mRecipe;
    const drawkit::Style& mStyle;
    Figure mFigure;
    std::string mLogic;
    GroupArt* mArt;
    // Stride's speed. It stays 2.0 unless Run reads a definition speed: the first describe's for
    // creatures, or any readable one for monsters.
    double mSpeed = 2.0;
    // Children drawn once and shared by the group's descriptions (bodies, heads, items).
    std::map<std::string, ChildDesc> mShared;
};

// Every body child gets these states in this order. The hidden state comes last, so frame 0
// already exists when it points at it.
std::vector<Spec> Builder::BodySpecs() const {
    std::vector<Spec> specs;
    specs.push_back({"normal", "stay", "SE"});
    Append(&specs, Directions("stay", "stay"));
    Append(&specs, Directions("walk", "walk"));
    const bool monster = mRecipe.kind == "monster";
    specs.push_back({"work", monster ? "pillage" : "work", "SE"});
    // workM is the work motion flipped, the same frames facing the other way.
    specs.push_back({"workM", monster ? "pillage" : "work", "SE", true});
    if (!monster) {
        specs.push_back({"flakeOut", "flakeOut", "SE"});
        specs.push_back({"think", "think", "SE"});
        specs.push_back({"celebrate", "celebrate", "SE"});
    }
    specs.push_back({"fight", "fight", "SE"});
    for (const ExtraState& e : mRecipe.extraStates) {
        specs.push_back({e.id, e.motion, "SE"});
        const Motion* motion = mRecipe.FindMotion(e.motion);
        if (motion == nullptr || !motion->pair) continue;
        // Only pair motions get the far half, flagged partner so States draws it under a separate
        // "/far" key.
        Spec far(e.id + kPartnerSuffix, e.motion, "SE");
        far.partner = true;
        specs.push_back(far);
    }
    // It has no motion, so States gives it one frame at kOneFrameDelay.
    specs.push_back({"hidden", "", "SE", false, true});
    return specs;
}

std::vector<Spec> Builder::HeadSpecs() const {
    std::vector<Spec> specs;
    // The head has the body's states, with the extra states that hide the head marked hidden, so
    // head and body switch state on the same ids.
    for (Spec s : BodySpecs()) {
        for (const ExtraState& e : mRecipe.extraStates) {
            if (IsExtraState(mRecipe, e, s.id) && e.headHidden) s.hidden = true;
        }
        specs.push_back(s);
    }
    Append(&specs, Turns());
    // Only the creature kind gets head turns while flaking out, and both return to "flakeOut".
    if (mRecipe.kind == "creature") {
        specs.push_back({"flakeOut_headLeft", "flakeOut", "SE", false, false, "flakeOut", -1});
        specs.push_back({"flakeOut_headRight", "flakeOut", "SE", false, false, "flakeOut", 1});
    }
    return specs;
}

std::vector<Spec> Builder::FollowerSpecs(bool ofHead) const {
    // Head specs already carry the headHidden marks, so the loop only changes body specs there.
    // Items and body layers then vanish during those extra states too.
    std::vector<Spec> specs = ofHead ? HeadSpecs() : BodySpecs();
    for (Spec& s : specs) {
        for (const ExtraState& e : mRecipe.extraStates) {
            if (IsExtraState(mRecipe, e, s.id) && e.headHidden) s.hidden = true;
        }
    }
    return specs;
}

bool Builder::Layer(const std::string& layer, const std::vector<Spec>& specs, const Look& look,
                    const std::string& id, ChildDesc* out, std::string* error) {
    Child child;
    child.desc.id = id;
    // Starts a new packer batch before this child's pictures; the other builders below do the same
    // per child.
    child.desc.composite = true;
    mArt->packer.BeginBatch();
    const bool ok = States(
        &child, specs,
        [&](cairo_t* cr, const Pose& pose, std::string* e) {
            return mFigure.DrawLayer(cr, layer, pose, look, e);
        },
        error);
    *out = child.desc;
    return ok;
}

bool Builder::Item(const std::string& prop, bool load, ChildDesc* out, std::string* error) {
    // An item is drawn once per prop and shared by every describe of the group.
    auto cached = mShared.find("item:" + prop);
    if (cached != mShared.end()) {
        *out = cached->second;
        return true;
    }
    Child child;
    child.desc.id = prop;
    mArt->packer.BeginBatch();
    // Loads ride on the back attachment, tools in the hand. Carry turns the pose's joint and
    // offset into the prop's point.
    const Attachment& at = load ? mRecipe.back : mRecipe.hand;
    const bool ok = States(
        &child, FollowerSpecs(false),
        [&](cairo_t* cr, const Pose& pose, std::string* e) {
            double x, y;
            mFigure.Carry(pose, at.joint, at.x, at.y, &x, &y);
            // The point is rounded to whole pixels. Tools turn with the pose's toolRot at
            // kToolScale; loads stay upright at full size.
            return mFigure.DrawProp(cr, prop, std::round(x), std::round(y), load ? 0 : pose.toolRot,
                                    load ? 1.0 : kToolScale, e);
        },
        error);
    // A failed draw is not cached, so a later call would try again.
    if (!ok) return false;
    mShared["item:" + prop] = child.desc;
    *out = child.desc;
    return true;
}

bool Builder::Shadow(int width, ChildDesc* out, std::string* error) {
    const drawkit::Ramp* ramp = mStyle.Find("shadow");
    if (ramp == nullptr) {
        *error = "the style has no ramp shadow";
        return false;
    }
    mArt->packer.BeginBatch();
    Child child;
    child.desc.id = "shadow";
    FrameRef f;
    // The draw callback always returns true, so Picture's result is ignored here.
    Picture(
        [&](cairo_t* cr, std::string*) {
            drawkit::SoftShadow(cr, *ramp, 0, 0, width * 0.95, width * 0.34, 0.42);
            return true;
        },
        &f, error);
    const int frame = child.Frame(f);
    // "hidden" too: a figure the world hides leaves no shadow behind (the world sends
    // "shadow_normal" before it shows the figure again).
    child.desc.states = {{"normal", {frame}, kOneFrameDelay},
                         {"shadow_normal", {frame}, kOneFrameDelay},
                         {"shadow_hidden", {frame}, kOneFrameDelay, "", true},
                         {"hidden", {frame}, kOneFrameDelay, "", true}};
    *out = child.desc;
    // Only the stored copy in out is marked composite; the local child is not.
    out->composite = true;
    return true;
}

bool Builder::Mark(int width, bool grave, ChildDesc* out, std::string* error) {
    const drawkit::Ramp* ramp = mStyle.Find("mark");
    if (ramp == nullptr) {
        *error = "the style has no ramp mark";
        return false;
    }
    mArt->packer.BeginBatch();
    Child child;
    child.desc.id = "mark";
    FrameRef f;
    Picture(
        [&](cairo_t* cr, std::string*) {
            drawkit::StrokeShape(
                cr, mStyle, *ramp,
                [&](cairo_t* c) { drawkit::AddEllipse(c, 0, 0, width * 1.05, width * 0.4); }, 3.0);
            return true;
        },
        &f, error);
    const int frame = child.Frame(f);
    // The visible state is mark_normal, with a scale effect. "normal" and the other ids are
    // hidden, so a figure shows no mark until that state is sent.
    StateDesc shown{"mark_normal", {frame}, kOneFrameDelay};
    shown.effects.push_back({"ScaleInterpolator", 900, "1 1.12 1"});
    child.desc.states = {{"normal", {frame}, kOneFrameDelay, "", true},
                         shown,
                         {"mark_hidden", {frame}, kOneFrameDelay, "", true}};
    // A grave's mark hides on "disappear", matching the grave body's disappearing state; other
    // figures hide it on "hidden".
    if (grave) {
        child.desc.states.push_back({"disappear", {frame}, kOneFrameDelay, "", true});
    } else {
        // A hidden figure shows no selection ("mark_normal" comes again when it is shown).
        child.desc.states.push_back({"hidden", {frame}, kOneFrameDelay, "", true});
    }
    *out = child.desc;
    return true;
}

bool Builder::Disease(int top, ChildDesc* out, std::string* error) {
    mArt->packer.BeginBatch();
    Child child;
    child.desc.id = "disease";
    // "normal" and "None" start with no frames and get frame 0 at the end.
    child.desc.states.push_back({"normal", {}, kOneFrameDelay, "", true});
    child.desc.states.push_back({"None", {}, kOneFrameDelay, "", true});
    for (const char* name : {"Sneezies", "Tumrot", "Kopox", "Fever", "Ebolio"}) {
        // The state keeps the capitalised name, and the prop is looked up in lower case, e.g.
        // "Tumrot" draws "disease_tumrot".
        std::string prop = "disease_" + std::string(name);
        for (char& c : prop)
            c = char(std::tolower(c));
        StateDesc state{name, {}, 300};
        for (int f = 0; f < 4; ++f) {
            FrameRef frame;
            // Over the four frames the wobble runs about 0, 9, 0, -9 and the bob 1.5, 0, -1.5, 0.
            // The prop is drawn top + 12 pixels above the feet, plus the bob.
            const double wobble = std::sin(f * M_PI / 2) * 9;
            const double bob = std::cos(f * M_PI / 2) * 1.5;
            if (!Picture(
                    [&](cairo_t* cr, std::string* e) {
                        return mFigure.DrawProp(cr, prop, 0, -top - 12 + bob, wobble, 1.0, e);
                    },
                    &frame, error))
                return false;
            state.frames.push_back(child.Frame(frame));
        }
        child.desc.states.push_back(state);
    }
    // Every state needs a frame, so the empty hidden ones point at frame 0, the first disease's
    // first picture.
    for (StateDesc& s : child.desc.states) {
        if (s.frames.empty()) s.frames = {0};
    }
    *out = child.desc;
    return true;
}

bool Builder::Icon(int top, ChildDesc* out, std::string* error) {
    mArt->packer.BeginBatch();
    Child child;
    child.desc.id = "icon";
    // Frame 0 is not drawn yet here. Since the child starts empty, it becomes the bulb's picture
    // drawn first in the loop below.
    child.desc.states.push_back({"normal", {0}, kOneFrameDelay, "", true});
    child.desc.states.push_back({"icon_null", {0}, kOneFrameDelay, "", true});
    // Each icon state has one picture, drawn 6 pixels right of and top + 16 pixels above the feet,
    // and each gets the same move effect.
    for (const auto& [id, prop] : std::vector<std::pair<std::string, std::string>>{
             {"icon_lb", "bulb"}, {"icon_lbn", "bulb_no"}, {"icon_qm", "question"}}) {
        FrameRef frame;
        if (!Picture(
                [&, p = prop](cairo_t* cr, std::string* e) {
                    return mFigure.DrawProp(cr, p, 6, -top - 16, 0, 1.0, e);
                },
                &frame, error))
            return false;
        StateDesc state{id, {child.Frame(frame)}, kOneFrameDelay};
        state.effects.push_back({"DeltaMoveInterpolator", 1000, "0 0 0 -5 0 0"});
        child.desc.states.push_back(state);
    }
    *out = child.desc;
    return true;
}

bool Builder::Effects(int width, ChildDesc* out, std::string* error) {
    mArt->packer.BeginBatch();
    Child child;
    child.desc.id = "effects";
    // These hidden states point at frame 0, which becomes the first dust frame once the loop has
    // drawn it.
    for (const char* id : {"normal", "all_work_effects_off", "pillage_effects_off"})
        child.desc.states.push_back({id, {0}, kOneFrameDelay, "", true});
    struct Kind {
        const char* name;
        const char* ramp;
        const char* shape;
    };
    const Kind kinds[] = {{"dust", "dust", "puff"},
                          {"chips", "chips", "chip"},
                          {"splinters", "wood", "splinter"},
                          {"splashes", "splash", "drop"},
                          {"pillage", "pillage", "spark"}};
    const double baseX = width / 2.0 + 6;
    for (const Kind& k : kinds) {
        const drawkit::Ramp* ramp = mStyle.Find(k.ramp);
        // The dust ramp is looked up on every kind because spark particles alternate onto it. A
        // style without "dust" fails on the first kind.
        const drawkit::Ramp* dust = mStyle.Find("dust");
        if (ramp == nullptr || dust == nullptr) {
            *error = std::string("the style has no ramp ") + k.ramp;
            return false;
        }
        // The generator is seeded from the kind's name, so each kind's particles come out the same
        // on every run.
        drawkit::Seeded random(std::string("effect:") + k.name);
        const uint64_t seedOf = random.Next();
        // One particle per point; each also gets a speed factor between 0.6 and 1.4.
        std::vector<drawkit::Point> seeds = drawkit::PoissonDisc(random, 20, 12, 4, 60);
        std::vector<double> speeds;
        for (size_t i = 0; i < seeds.size(); ++i)
            speeds.push_back(random.Uniform(0.6, 1.4));
        StateDesc right{std::string(k.name) + "_on_right", {}, 90};
        for (int f = 0; f < 4; ++f) {
            FrameRef frame;
            if (!Picture(
                    [&](cairo_t* cr, std::string*) {
                        // t runs 0.25, 0.5, 0.75, 1 across the four frames, and every per-particle
                        // value grows or fades with it.
                        const double t = (f + 1) / 4.0;
                        for (size_t i = 0; i < seeds.size(); ++i) {
                            // Particles spread sideways and rise, and the t squared term pulls
                            // them back down. For example, seed (10, 8) at speed 1 on the last
                            // frame lands 8.4 right of baseX and at y = -4 - 12.8 + 6 = -10.8.
                            const double px = baseX + (seeds[i].x - 4) * t * speeds[i] * 1.4;
                            const double py = -4 - seeds[i].y * t * speeds[i] * 1.6 + t * t * 6;
                            const double grain =
                                drawkit::ValueNoise(seedOf, seeds[i].x * 0.3, f * 0.7);
                            // Size shrinks as t grows, from about 0.85 of the base (7 for puffs, 4
                            // otherwise) toward 0.6 of it, with noise varying it. It never falls
                            // below 1.5 pixels.
                            const double size =
                                std::max(1.5, (k.shape == std::string("puff") ? 7 : 4) *
                                                  (1.1 - t * 0.5) * (0.85 + 0.3 * grain));
                            // Particles fade from 0.8625 opacity on the first frame to 0.45 on the
                            // last.
                            const double alpha = 1.0 - t * 0.55;
                            drawkit::FillLook look{true, true, alpha};
                            const std::string shape = k.shape;
                            drawkit::FillShape(
                                cr, mStyle, shape == "spark" && i % 2 ? *dust : *ramp,
                                [&](cairo_t* c) {
                                    cairo_save(c);
                                    cairo_translate(c, px, py);
                                    cairo_rotate(c, (seeds[i].x * 37 + f * 40) * M_PI / 180);
                                    if (shape == "splinter") {
                                        drawkit::AddRoundBox(c, 0, 0, size * 2.2, size * 0.7, 0.5);
                                    } else if (shape == "chip") {
                                        drawkit::AddRoundBox(c, 0, 0, size * 1.2, size, 0.8);
                                    } else if (shape == "drop") {
                                        drawkit::AddEllipse(c, 0, 0, size * 0.9, size * 1.3);
                                    } else {
                                        drawkit::AddEllipse(c, 0, 0, size * 1.3, size);
                                    }
                                    cairo_restore(c);
                                },
                                look);
                        }
                        return true;
                    },
                    &frame, error))
                return false;
            right.frames.push_back(child.Frame(frame));
        }
        // The left-hand state reuses the right's frames, flipped horizontally.
        StateDesc left = right;
        left.id = std::string(k.name) + "_on_left";
        left.flipH = true;
        child.desc.states.push_back(right);
        child.desc.states.push_back(left);
    }
    // Standing, walking, resting, thinking, celebrating, fighting and hiding end the work's
    // effects: no other key switches a monster's pillage off.
    std::vector<std::string> quiet;
    for (const char* activity : {"stay", "walk"}) {
        for (const char* dir : {"NE", "SE", "NW", "SW"})
            quiet.push_back(std::string(activity) + "_" + dir);
    }
    for (const char* id : {"flakeOut", "think", "celebrate", "fight", "hidden"})
        quiet.push_back(id);
    // These ids match the body's states, so switching the figure to any of them also switches the
    // effects child to a hidden state.
    for (const std::string& id : quiet)
        child.desc.states.push_back({id, {0}, kOneFrameDelay, "", true});
    *out = child.desc;
    return true;
}

bool Builder::Creature(const Describe& d, const Definition& def, Description* out,
                       std::string* error) {
    const bool monster = mRecipe.kind == "monster";
    // A creature's mark, shadow, disease and icon sizes come from its definition's hit rectangle
    // (w and dy); a monster's come from the recipe.
    const int width = monster ? mRecipe.width : def.w;
    const int top = monster ? mRecipe.height : def.dy;
    ChildDesc c;
    if (!Shadow(width, &c, error)) return false;
    out->children.push_back(c);
    if (!Mark(width, false, &c, error)) return false;
    out->children.push_back(c);

    // A count of 0 in the definition still means one variant, and a monster always has exactly
    // one.
    const int bodies = std::max(1, monster ? 1 : def.bodies);
    const int heads = std::max(1, monster ? 1 : def.heads);
    // The recipe must list exactly as many variants as the definition declares; otherwise nothing
    // is drawn for this describe.
    if (int(mRecipe.bodyVariants.size()) != bodies || int(mRecipe.headVariants.size()) != heads) {
        *error = mRecipe.file + ": " + d.name + " has " + std::to_string(bodies) + " bodies and " +
                 std::to_string(heads) + " heads in its definition, the recipe " +
                 std::to_string(mRecipe.bodyVariants.size()) + " and " +
                 std::to_string(mRecipe.headVariants.size());
        return false;
    }
    // Only monsters hit-test on their pixels; creature bodies and heads take no hits, and hitTest
    // is set again on each cached copy.
    const std::string hit = monster ? "alpha" : "none";
    for (const char* base : {"body", "head"}) {
        const bool isHead = std::string(base) == "head";
        const int count = isHead ? heads : bodies;
        for (int i = 0; i < count; ++i) {
            // Bodies come before heads, so a describe's children run body, body2, ... then head,
            // head2, ....
            const std::string name = VariantName(base, i);
            auto cached = mShared.find(name);
            if (cached == mShared.end()) {
                Look look;
                look.vars = d.vars;
                const auto& variant =
                    isHead ? mRecipe.headVariants[size_t(i)] : mRecipe.bodyVariants[size_t(i)];
                for (const auto& kv : variant)
                    look.vars[kv.first] = kv.second;
                // A half of the breeding pair is drawn by the body with a head of its own.
                Look headLook = look;
                // Body variant i is paired with head variant i modulo the head count. For example,
                // with three bodies and two heads, body3 draws head variant 0.
                for (const auto& kv : mRecipe.headVariants[size_t(i) % mRecipe.headVariants.size()])
                    headLook.vars[kv.first] = kv.second;
                Child child;
                child.desc.id = name;
                child.desc.hitTest = hit;
                // Only the first variant of each kind is marked composite.
                child.desc.composite = i == 0;
                mArt->packer.BeginBatch();
                std::vector<Spec> specs = isHead ? HeadSpecs() : BodySpecs();
                if (!States(
                        &child, specs,
                        [&](cairo_t* cr, const Pose& pose, std::string* e) {
                            if (isHead) return mFigure.DrawLayer(cr, "head", pose, look, e);
                            // The far half is mirrored about x = width * 0.475: with width 40, a
                            // point drawn at x 0 lands at 38. It carries no prop.
                            if (pose.pair && pose.partner) {
                                // The far one, facing the near one: the partner's view stands
                                // on the near one's place and shows this half (no prop).
                                cairo_save(cr);
                                cairo_translate(cr, width * 0.95, 0);
                                cairo_scale(cr, -1, 1);
                                const bool drawn =
                                    mFigure.DrawLayer(cr, "body", pose, look, e) &&
                                    mFigure.DrawLayer(cr, "head", pose, headLook, e);
                                cairo_restore(cr);
                                return drawn;
                            }
                            // The near half of a pair draws its own head over the body. Other
                            // poses draw the body alone, and the head comes from the head
                            // children.
                            if (pose.pair) {
                                if (!mFigure.DrawLayer(cr, "body", pose, look, e) ||
                                    !mFigure.DrawLayer(cr, "head", pose, headLook, e))
                                    return false;
                            } else if (!mFigure.DrawLayer(cr, "body", pose, look, e)) {
                                return false;
                            }
                            // A motion's extra prop is drawn on the body, offset by extraDy.
                            if (pose.extra.empty()) return true;
                            return mFigure.DrawProp(cr, pose.extra, pose.extraX,
                                                    pose.extraY + pose.extraDy, 0, 1.0, e);
                        },
                        error))
                    return false;
                cached = mShared.emplace(name, child.desc).first;
            }
            ChildDesc desc = cached->second;
            desc.hitTest = hit;
            out->children.push_back(desc);
        }
    }
    // Layers use the describe's level and the first body and head variants only, whatever variant
    // a figure shows.
    Look look;
    look.level = d.level;
    look.vars = d.vars;
    for (const auto& kv : mRecipe.bodyVariants[0])
        look.vars[kv.first] = kv.second;
    for (const auto& kv : mRecipe.headVariants[0])
        look.vars[kv.first] = kv.second;
    for (const LevelLayer& layer : mRecipe.layers) {
        // Layers with nothing to draw for this look are skipped and get no child.
        if (!mFigure.LayerHasParts(layer.name, look)) continue;
        // A layer riding the head follows the head's states, turns included; otherwise it follows
        // the body's.
        if (!Layer(layer.name, FollowerSpecs(layer.rides == "head"), look, layer.name, &c, error))
            return false;
        c.hitTest = "none";
        out->children.push_back(c);
    }
    // Monsters carry no tools, loads, disease or icon; every kind gets the effects child.
    if (!monster) {
        for (const char* item :
             {"stick", "shovel", "hammer", "tomahawk", "fertilizer", "nail", "food", "water",
              "rock", "stone_2", "woods", "s-shovel", "s-hammer", "s-tomahawk"}) {
            if (!Item(item, false, &c, error)) return false;
            out->children.push_back(c);
        }
        for (const char* load : {"smallberries", "roots", "yayaflowers"}) {
            if (!Item(load, true, &c, error)) return false;
            out->children.push_back(c);
        }
        if (!Disease(top, &c, error)) return false;
        out->children.push_back(c);
        if (!Icon(top, &c, error)) return false;
        out->children.push_back(c);
    }
    if (!Effects(width, &c, error)) return false;
    out->children.push_back(c);
    return true;
}

bool Builder::Grave(const Describe&, Description* out, std::string* error) {
    ChildDesc c;
    if (!Mark(mRecipe.width, true, &c, error)) return false;
    out->children.push_back(c);
    Child body;
    body.desc.id = "body";
    body.desc.composite = true;
    mArt->packer.BeginBatch();
    Look look;
    auto draw = [&](cairo_t* cr, const Pose& pose, std::string* e) {
        return mFigure.DrawLayer(cr, "body", pose, look, e);
    };
    // Both calls add to the same child, so they share its frame cache and frame list.
    if (!States(&body, {{"normal", "sway", "SE"}}, draw, error)) return false;
    // Disappearing plays once and then moves to the hidden state added below.
    if (!States(&body, {{"disappear", "disappear", "SE", false, false, "hidden"}}, draw, error))
        return false;
    // Frame 0 is the first "sway" picture, drawn by the first call.
    body.desc.states.push_back({"hidden", {0}, kOneFrameDelay, "", true});
    out->children.push_back(body.desc);
    return true;
}

bool Builder::Mover(const Describe& d, Description* out, std::string* error) {
    ChildDesc c;
    if (!Shadow(mRecipe.width, &c, error)) return false;
    out->children.push_back(c);
    Child body;
    body.desc.id = "body";
    body.desc.hitTest = "alpha";
    body.desc.composite = true;
    mArt->packer.BeginBatch();
    Look look;
    look.vars = d.vars;
    // Every state of a mover draws the "still" motion, so standing and walking share pictures.
    std::vector<Spec> specs{{"normal", "still", "SE"}};
    Append(&specs, Directions("stay", "still"));
    Append(&specs, Directions("walk", "still"));
    if (!States(
            &body, specs,
            [&](cairo_t* cr, const Pose& pose, std::string* e) {
                return mFigure.DrawLayer(cr, "body", pose, look, e);
            },
            error))
        return false;
    // Only walking states get the move effect, which gives the still picture its motion.
    for (StateDesc& s : body.desc.states) {
        if (s.id.compare(0, 5, "walk_") == 0)
            s.effects.push_back({"DeltaMoveInterpolator", 480, "0 0 0 -3 0 0 0 -2 0 0"});
    }
    out->children.push_back(body.desc);
    return true;
}

bool Builder::Run(std::string* error) {
    // Each describe adds one description. Any failure returns at once, leaving the descriptions
    // already added in mArt.
    for (const Describe& d : mRecipe.describes) {
        Description description;
        description.id = d.name;
        description.scaling = d.scaling;
        bool ok = false;
        if (mRecipe.kind == "creature") {
            Definition def;
            if (d.logic.empty()) {
                *error = mRecipe.file + ": " + d.name + " names no definition (logic=)";
                return false;
            }
            // The definition path is the logic folder joined with the describe's logic name.
            if (!ReadDefinition(mLogic + "/" + d.logic, &def, error)) return false;
            if (def.animator != d.name) {
                *error =
                    mRecipe.file + ": " + d.logic + " animates " + def.animator + ", not " + d.name;
                return false;
            }
            if (def.w <= 0 || def.h <= 0) {
                *error = mLogic + "/" + d.logic + ": no hit rectangle";
                return false;
            }
            // Only the first describe sets the speed, before its own children are drawn. Later
            // describes reuse the shared bodies and heads drawn at that stride.
            if (&d == &mRecipe.describes.front()) mSpeed = def.speed;
            ok = Creature(d, def, &description, error);
        } else if (mRecipe.kind == "monster") {
            if (!d.logic.empty()) {
                Definition def;
                std::string ignored;
                // A monster's definition is optional; a read failure is ignored and leaves mSpeed
                // as it was.
                if (ReadDefinition(mLogic + "/" + d.logic, &def, &ignored)) mSpeed = def.speed;
            }
            ok = Creature(d, Definition(), &description, error);
        } else if (mRecipe.kind == "grave") {
            ok = Grave(d, &description, error);
        } else {
            // Any kind other than creature, monster or grave is built as a mover.
            ok = Mover(d, &description, error);
        }
        if (!ok) return false;
        mArt->descriptions.push_back(std::move(description));
    }
    // Packing happens once, after every describe has added its pictures, and its error is the
    // result.
    return mArt->packer.Pack(error);
}

}  // namespace

bool BuildGroup(const Recipe& recipe, const drawkit::Style& style,
                const std::map<std::string, Prop>& props, const std::string& logicFolder,
                GroupArt* art, std::string* error) {
    // Places and landscapes are built elsewhere; every other kind goes through Builder.
    if (recipe.kind == "place") return BuildPlaces(recipe, style, props, art, error);
    if (recipe.kind == "landscape") return BuildLandscape(recipe, style, props, art, error);
    Builder builder(recipe, style, props, logicFolder, art);
    return builder.Run(error);
}

}  // namespace artgen
