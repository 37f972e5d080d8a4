/*
 * Interprets recipe statements one at a time into PNG pictures. Take routes each statement by
 * state: while a shape is being recorded, statements are stored until "end" files them under
 * mShapes. Otherwise "picture" opens a cairo canvas, "end" encodes it and writes it below mOut,
 * and other verbs go through Draw. Draw sends "use" to Use, which replays a stored shape under a
 * saved translate, rotate and scale, its ramp swaps stacked before the caller's. Drawing verbs go
 * to Shape, which checks numbers and options, picks a ramp and fills, strokes or cuts a path.
 * Finish must follow each recipe file.
 */
#include "drawer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "outputfile.h"
#include "pngwriter.h"
#include "seeded.h"

namespace uigen {

namespace {

// The words of a statement that are neither options nor numbers.
const std::set<std::string> kWords = {"flat", "plain", "cut", "gradient", "smooth", "flipx"};

// The numbers after the verb (words of kWords left out); false when one is not a number.
bool Numbers(const drawkit::Statement& statement, size_t from, std::vector<double>* values) {
    // Words of kWords are skipped wherever they stand after from, so "box 10 flat 20 30 40" still
    // yields four numbers.
    const std::vector<std::string> plain = statement.Plain();
    for (size_t i = from; i < plain.size(); ++i) {
        if (kWords.count(plain[i]) != 0) continue;
        double value = 0;
        if (!drawkit::ParseNumber(plain[i], &value)) return false;
        values->push_back(value);
    }
    return true;
}

bool HasWord(const drawkit::Statement& statement, const std::string& word) {
    for (const std::string& plain : statement.Plain())
        if (plain == word) return true;
    return false;
}

// The option as a number, fallback when absent; false when present and not a number in
// [low, high].
bool NumberOption(const drawkit::Statement& statement, const std::string& key, double fallback,
                  double low, double high, double* value, std::string* error) {
    *value = fallback;
    // An absent option is no error; *value already holds the fallback.
    if (!statement.HasOption(key)) return true;
    // Out of range fails as well as unparsable: alpha=1.5 against 0..1 reports "alpha is a number
    // from 0 to 1".
    if (drawkit::ParseNumber(statement.Option(key), value) && *value >= low && *value <= high)
        return true;
    char range[64];
    std::snprintf(range, sizeof range, " is a number from %g to %g", low, high);
    *error = statement.Where(key + range);
    return false;
}

// A picture's name is a relative path of plain folder names ending in ".png": it is written
// below the output folder and nowhere else.
bool SafeName(const std::string& name) {
    // Needs at least one character before ".png" and no leading slash.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0 || name.front() == '/')
        return false;
    // Each path element is checked, so a name cannot climb out of the output folder with "..".
    for (const auto& part : std::filesystem::path(name))
        if (part == ".." || part == "." || part.empty()) return false;
    return name.find('\\') == std::string::npos;
}

// "a:b,c:d" as a swap table; false when a pair is not two names.
bool ParseSwaps(const std::string& text, std::map<std::string, std::string>* swaps) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!drawkit::SplitPairs(text, &pairs)) return false;
    for (const auto& [from, to] : pairs) {
        // A later pair with the same first name overwrites the earlier one.
        if (from.empty() || to.empty()) return false;
        (*swaps)[from] = to;
    }
    return true;
}

}  // namespace

// mStyle is held by reference, so the style must outlive the Drawer.
Drawer::Drawer(const drawkit::Style& style, std::string out, bool keep)
    : mStyle(style), mOut(std::move(out)), mKeep(keep) {}

bool Drawer::Take(const drawkit::Statement& statement, std::string* error) {
    // Every statement is expected to carry at least its verb.
    const std::string& verb = statement.words.front();
    // Recording mode: nothing is drawn until the shape is replayed by a "use".
    if (!mShapeName.empty()) {
        if (verb == "end") {
            // The name cannot already be taken, since OpenShape refuses duplicates.
            mShapes[mShapeName] = std::move(mShapeBody);
            mShapeBody.clear();
            mShapeName.clear();
            return true;
        }
        if (verb == "picture" || verb == "shape") {
            *error = statement.Where("a " + verb + " inside the shape " + mShapeName);
            return false;
        }
        // A "use" is checked at recording time against shapes already ended, so no shape can reach
        // itself and Use never recurses forever.
        if (verb == "use") {
            const std::vector<std::string> plain = statement.Plain();
            if (plain.size() < 2 || mShapes.count(plain[1]) == 0) {
                *error = statement.Where("\"use\" names a shape known before this one");
                return false;
            }
        }
        // Other statements are checked only when replayed; their errors then gain a "(used at …)"
        // suffix.
        mShapeBody.push_back(statement);
        return true;
    }
    if (verb == "picture") return Open(statement, error);
    if (verb == "shape") return OpenShape(statement, error);
    // mCanvas is null outside a picture, so drawing is refused there.
    if (mCanvas == nullptr) {
        *error = statement.Where("\"" + verb + "\" outside a picture");
        return false;
    }
    if (verb == "end") return Close(statement, error);
    return Draw(statement, {}, error);
}

bool Drawer::Finish(std::string* error) {
    if (!mShapeName.empty()) {
        *error = mOpened + ": the shape has no \"end\"";
        return false;
    }
    // No picture is open either, so the file ended cleanly.
    if (mCanvas == nullptr) return true;
    *error = mOpened + ": the picture has no \"end\"";
    return false;
}

bool Drawer::Open(const drawkit::Statement& statement, std::string* error) {
    if (mCanvas != nullptr) {
        *error = statement.Where("a picture inside " + mName);
        return false;
    }
    const std::vector<std::string> plain = statement.Plain();
    double width = 0, height = 0;
    // "picture ui/a.png 64 32" is four plain words; 64.5 fails the floor check and 2000 fails the
    // side limit.
    if (plain.size() != 4 || !drawkit::ParseNumber(plain[2], &width) ||
        !drawkit::ParseNumber(plain[3], &height) || width < 1 || height < 1 ||
        width > kLargestSide || height > kLargestSide || width != std::floor(width) ||
        height != std::floor(height)) {
        *error = statement.Where("a picture is \"picture NAME W H\", whole sides 1 to " +
                                 std::to_string(kLargestSide));
        return false;
    }
    if (!SafeName(plain[1])) {
        *error = statement.Where("a picture's name is a relative path ending in \".png\"");
        return false;
    }
    // Picture names are unique across the whole run, not just one recipe file.
    if (!mWritten.insert(plain[1]).second) {
        *error = statement.Where("a second picture " + plain[1]);
        return false;
    }
    mName = plain[1];
    mOpened = statement.file + ":" + std::to_string(statement.line);
    // The casts are exact, since both sides were checked to be whole and at most kLargestSide.
    mCanvas = std::make_unique<drawkit::Canvas>(static_cast<int>(width), static_cast<int>(height));
    return true;
}

bool Drawer::OpenShape(const drawkit::Statement& statement, std::string* error) {
    // A shape cannot open inside a picture, and recording mode refuses nesting the other way.
    if (mCanvas != nullptr) {
        *error = statement.Where("a shape inside " + mName);
        return false;
    }
    const std::vector<std::string> plain = statement.Plain();
    if (plain.size() != 2 || mShapes.count(plain[1]) != 0) {
        *error = statement.Where("a shape is \"shape NAME\", each name once");
        return false;
    }
    mShapeName = plain[1];
    // Remembered so Finish can point at an unclosed shape.
    mOpened = statement.file + ":" + std::to_string(statement.line);
    return true;
}

bool Drawer::Close(const drawkit::Statement& statement, std::string* error) {
    drawkit::Image image = mCanvas->ToImage();
    // The picture is closed before encoding, so a failed encode or write still leaves no canvas
    // open.
    mCanvas.reset();
    std::string png;
    if (!drawkit::EncodePng(image, drawkit::kPngZlibLevel, &png, error)) return false;
    const std::filesystem::path path = std::filesystem::path(mOut) / mName;
    std::error_code made;
    // The error_code overload reports failure through made rather than throwing.
    std::filesystem::create_directories(path.parent_path(), made);
    if (made) {
        *error = statement.Where("cannot make the folder of " + mName);
        return false;
    }
    // The kept copy is stored before the write, so it is in the contact sheet even when the write
    // fails.
    if (mKeep) mPictures.emplace_back(mName, std::move(image));
    return tools::WriteOutputFile(path.string(), png, error);
}

bool Drawer::Draw(const drawkit::Statement& statement, const Swaps& swaps, std::string* error) {
    const std::string& verb = statement.words.front();
    if (verb == "use") return Use(statement, swaps, error);
    if (verb == "box" || verb == "ellipse" || verb == "cloud" || verb == "line" || verb == "poly" ||
        verb == "star" || verb == "frame" || verb == "shadow")
        return Shape(statement, swaps, error);
    *error = statement.Where("unknown statement \"" + verb + "\"");
    return false;
}

bool Drawer::Use(const drawkit::Statement& statement, const Swaps& swaps, std::string* error) {
    const std::vector<std::string> plain = statement.Plain();
    std::vector<double> at;
    // Exactly two numbers, the position; "flipx" is skipped by Numbers as one of kWords.
    if (plain.size() < 2 || !Numbers(statement, 2, &at) || at.size() != 2) {
        *error = statement.Where("\"use\" is \"use NAME X Y\"");
        return false;
    }
    const auto shape = mShapes.find(plain[1]);
    if (shape == mShapes.end()) {
        *error = statement.Where("no shape \"" + plain[1] + "\"");
        return false;
    }
    double scale = 1, turn = 0;
    if (!NumberOption(statement, "scale", 1, 0.01, 100, &scale, error) ||
        !NumberOption(statement, "turn", 0, -360, 360, &turn, error))
        return false;
    Swaps inner = swaps;
    std::map<std::string, std::string> own;
    if (statement.HasOption("swap") && !ParseSwaps(statement.Option("swap"), &own)) {
        *error = statement.Where("swap is RAMP:RAMP pairs separated by commas");
        return false;
    }
    // The innermost swap applies first: this one goes before the caller's.
    inner.insert(inner.begin(), own);
    cairo_t* cr = mCanvas->Cr();
    cairo_save(cr);
    // Translate, rotate, then scale: shape coordinates are scaled and mirrored about the shape's
    // own origin, turned, then placed at X Y.
    cairo_translate(cr, at[0], at[1]);
    cairo_rotate(cr, turn * M_PI / 180.0);
    cairo_scale(cr, HasWord(statement, "flipx") ? -scale : scale, scale);
    bool drawn = true;
    for (const drawkit::Statement& part : shape->second) {
        // A nested "use" in the body re-enters Use with inner, stacking one more transform and
        // swap map.
        if (!Draw(part, inner, error)) {
            *error += " (used at " + statement.file + ":" + std::to_string(statement.line) + ")";
            drawn = false;
            break;
        }
    }
    // Restored on failure too, so an error cannot leave the transform changed.
    cairo_restore(cr);
    return drawn;
}

bool Drawer::Shape(const drawkit::Statement& statement, const Swaps& swaps, std::string* error) {
    const std::string& verb = statement.words.front();
    std::string rampName =
        verb == "shadow" ? statement.Option("ramp", "shadow") : statement.Option("ramp");
    // Each map renames at most once, applied to the name left by the maps before it.
    for (const auto& swap : swaps) {
        const auto to = swap.find(rampName);
        if (to != swap.end()) rampName = to->second;
    }
    // A cut erases: it takes no ramp.
    const bool cut = HasWord(statement, "cut") && verb != "line" && verb != "shadow";
    // A cut is given the outline ramp only so the null check below passes; CutShape takes no ramp.
    const drawkit::Ramp* ramp = cut ? &mStyle.Outline() : mStyle.Find(rampName);
    if (ramp == nullptr) {
        *error = statement.Where("no ramp \"" + rampName + "\"");
        return false;
    }
    std::vector<double> n;
    const bool numbers = Numbers(statement, 1, &n);
    const bool points = verb == "poly" || verb == "line";
    // poly needs at least three points and line at least two.
    const size_t fewest = verb == "poly" ? 6 : 4;
    if (points && (!numbers || n.size() < fewest || n.size() % 2 != 0)) {
        *error = statement.Where("\"" + verb + "\" takes pairs of numbers, at least " +
                                 std::to_string(fewest / 2));
        return false;
    }
    if (!points && (!numbers || n.size() != 4)) {
        *error = statement.Where("\"" + verb + "\" takes four numbers");
        return false;
    }
    drawkit::FillLook look;
    look.shaded = !HasWord(statement, "flat");
    look.outlined = !HasWord(statement, "plain");
    look.gradient = HasWord(statement, "gradient");
    // A missing alpha leaves 1, except for a shadow, below.
    if (!NumberOption(statement, "alpha", 1, 0, 1, &look.alpha, error)) return false;
    cairo_t* cr = mCanvas->Cr();
    if (verb == "shadow") {
        // A shadow's alpha defaults to 0.35 rather than look.alpha's 1.
        drawkit::SoftShadow(cr, *ramp, n[0], n[1], n[2], n[3],
                            statement.HasOption("alpha") ? look.alpha : 0.35);
        return true;
    }
    std::vector<drawkit::Point> corners;
    for (size_t i = 0; points && i + 1 < n.size(); i += 2)
        corners.push_back({n[i], n[i + 1]});
    if (verb == "line") {
        double width = 4;
        // Range 0.1 to 200, default 4.
        if (!NumberOption(statement, "width", 4, 0.1, 200, &width, error)) return false;
        drawkit::StrokeShape(
            cr, mStyle, *ramp,
            [&corners](cairo_t* c) {
                cairo_move_to(c, corners[0].x, corners[0].y);
                for (size_t i = 1; i < corners.size(); ++i)
                    cairo_line_to(c, corners[i].x, corners[i].y);
            },
            width, look.outlined, look.alpha);
        return true;
    }
    double radius = 0, lumps = 5, tips = 5, inner = 0.45, border = 0;
    // Every option is range-checked for every shape, even one that ignores it.
    if (!NumberOption(statement, "radius", 0, 0, 1000, &radius, error) ||
        !NumberOption(statement, "lumps", 5, 3, 32, &lumps, error) ||
        !NumberOption(statement, "points", 5, 3, 32, &tips, error) ||
        !NumberOption(statement, "inner", 0.45, 0.05, 1, &inner, error) ||
        !NumberOption(statement, "border", 0, 0, 1000, &border, error))
        return false;
    // A 100 by 40 frame takes a border above 0 and below 20, so the hole keeps a positive size.
    if (verb == "frame" && (border <= 0 || 2 * border >= std::min(n[2], n[3]))) {
        *error = statement.Where("a frame's border is above 0 and below half its size");
        return false;
    }
    // The fill asks for the path several times (shade, light, outline): each time the same
    // cloud, its generator started afresh.
    const std::string seed = mName + ":" + std::to_string(statement.line);
    // Captures by reference; it is called only within this method.
    const drawkit::PathMaker path = [&](cairo_t* c) {
        if (verb == "box" || verb == "frame")
            drawkit::AddRoundBox(c, n[0], n[1], n[2], n[3], radius);
        // A frame adds an inner box after the outer one, with the same centre and a radius reduced
        // by the border and never below 0.
        if (verb == "frame")
            drawkit::AddRoundBox(c, n[0], n[1], n[2] - 2 * border, n[3] - 2 * border,
                                 std::max(0.0, radius - border));
        else if (verb == "ellipse")
            drawkit::AddEllipse(c, n[0], n[1], n[2], n[3]);
        else if (verb == "cloud") {
            drawkit::Seeded random(seed);
            drawkit::AddCloud(c, n[0], n[1], n[2], n[3], static_cast<int>(lumps), random);
        } else if (verb == "star")
            drawkit::AddStar(c, n[0], n[1], n[2], n[3], static_cast<int>(tips), inner);
        else if (verb == "poly")
            drawkit::AddPolygon(c, corners, HasWord(statement, "smooth"));
    };
    if (cut) {
        drawkit::CutShape(cr, path);
        return true;
    }
    if (verb == "cloud") look.underOutline = true;
    // A frame's hole stays empty: the two outlines bound one ring.
    cairo_set_fill_rule(cr, verb == "frame" ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    drawkit::FillShape(cr, mStyle, *ramp, path, look);
    // Back to winding, so later shapes and cuts are not affected.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    return true;
}

}  // namespace uigen
