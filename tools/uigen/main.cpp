// uigen: draws the menus' pictures from a recipe file into the built game folder.
//
//   uigen --style STYLE --recipe FILE --out FOLDER
//
// A recipe is a list of pictures, each opened by "picture NAME W H" and closed by "end"; between
// them, shapes drawn in order over transparent pixels, in the picture's pixels:
//   box CX CY W H [radius=R] ramp=RAMP [flat] [plain] [alpha=A]
//   ellipse CX CY W H ramp=RAMP [flat] [plain] [alpha=A]
//   cloud CX CY W H [lumps=N] ramp=RAMP [flat] [plain] [alpha=A]
//   line X1 Y1 X2 Y2 [width=W] ramp=RAMP [plain]
// "flat" fills with the ramp's base colour alone (no cel shade, gradient or rim light), "plain"
// leaves the outline out. Each picture is written as FOLDER/NAME. Faults are told as
// "file:line: what is wrong" and end the run with 1.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "outputfile.h"
#include "pngwriter.h"
#include "recipetext.h"
#include "seeded.h"
#include "style.h"
#include "toolmain.h"

namespace {

// The largest side of a picture: the screen's size is the largest the menus need.
constexpr double kLargestSide = 2048;

struct Options {
    std::string style;
    std::string recipe;
    std::string out;
};

bool ParseArguments(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--style") {
            options->style = argv[i + 1];
        } else if (key == "--recipe") {
            options->recipe = argv[i + 1];
        } else if (key == "--out") {
            options->out = argv[i + 1];
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options->style.empty() && !options->recipe.empty() &&
           !options->out.empty();
}

// The numbers after the verb, the words "flat" and "plain" left out; false unless there are
// exactly count.
bool Numbers(const drawkit::Statement& statement, size_t count, std::vector<double>* values) {
    const std::vector<std::string> plain = statement.Plain();
    for (size_t i = 1; i < plain.size(); ++i) {
        if (plain[i] == "flat" || plain[i] == "plain") continue;
        double value = 0;
        if (!drawkit::ParseNumber(plain[i], &value)) return false;
        values->push_back(value);
    }
    return values->size() == count;
}

bool HasWord(const drawkit::Statement& statement, const std::string& word) {
    for (const std::string& plain : statement.Plain())
        if (plain == word) return true;
    return false;
}

class Drawer {
public:
    Drawer(const drawkit::Style& style, std::string out) : mStyle(style), mOut(std::move(out)) {}

    // One statement; false with *error.
    bool Take(const drawkit::Statement& statement, std::string* error) {
        const std::string& verb = statement.words.front();
        if (verb == "picture") return Open(statement, error);
        if (mCanvas == nullptr) {
            *error = statement.Where("\"" + verb + "\" outside a picture");
            return false;
        }
        if (verb == "end") return Close(statement, error);
        if (verb == "box" || verb == "ellipse" || verb == "cloud" || verb == "line")
            return Shape(statement, error);
        *error = statement.Where("unknown statement \"" + verb + "\"");
        return false;
    }

    bool Finish(std::string* error) {
        if (mCanvas == nullptr) return true;
        *error = mOpened + ": the picture has no \"end\"";
        return false;
    }

private:
    bool Open(const drawkit::Statement& statement, std::string* error) {
        if (mCanvas != nullptr) {
            *error = statement.Where("a picture inside " + mName);
            return false;
        }
        const std::vector<std::string> plain = statement.Plain();
        double width = 0, height = 0;
        if (plain.size() != 4 || !drawkit::ParseNumber(plain[2], &width) ||
            !drawkit::ParseNumber(plain[3], &height) || width < 1 || height < 1 ||
            width > kLargestSide || height > kLargestSide) {
            *error = statement.Where("a picture is \"picture NAME W H\", sides 1 to 2048");
            return false;
        }
        mName = plain[1];
        mOpened = statement.file + ":" + std::to_string(statement.line);
        mCanvas =
            std::make_unique<drawkit::Canvas>(static_cast<int>(width), static_cast<int>(height));
        return true;
    }

    bool Close(const drawkit::Statement& statement, std::string* error) {
        mCanvas->Flush();
        std::string png;
        if (!drawkit::EncodePng(mCanvas->ToImage(), drawkit::kPngZlibLevel, &png, error))
            return false;
        mCanvas.reset();
        const std::filesystem::path path = std::filesystem::path(mOut) / mName;
        std::error_code made;
        std::filesystem::create_directories(path.parent_path(), made);
        if (made) {
            *error = statement.Where("cannot make the folder of " + mName);
            return false;
        }
        return tools::WriteOutputFile(path.string(), png, error);
    }

    bool Shape(const drawkit::Statement& statement, std::string* error) {
        const std::string& verb = statement.words.front();
        const drawkit::Ramp* ramp = mStyle.Find(statement.Option("ramp"));
        if (ramp == nullptr) {
            *error = statement.Where("no ramp \"" + statement.Option("ramp") + "\"");
            return false;
        }
        std::vector<double> n;
        if (!Numbers(statement, 4, &n)) {
            *error = statement.Where("\"" + verb + "\" takes four numbers");
            return false;
        }
        drawkit::FillLook look;
        look.shaded = !HasWord(statement, "flat");
        look.outlined = !HasWord(statement, "plain");
        double alpha = 1;
        if (statement.HasOption("alpha") &&
            !drawkit::ParseNumber(statement.Option("alpha"), &alpha)) {
            *error = statement.Where("alpha is a number");
            return false;
        }
        look.alpha = alpha;
        cairo_t* cr = mCanvas->Cr();
        if (verb == "line") {
            double width = 4;
            if (statement.HasOption("width") &&
                !drawkit::ParseNumber(statement.Option("width"), &width)) {
                *error = statement.Where("width is a number");
                return false;
            }
            drawkit::StrokeShape(
                cr, mStyle, *ramp,
                [&n](cairo_t* c) {
                    cairo_move_to(c, n[0], n[1]);
                    cairo_line_to(c, n[2], n[3]);
                },
                width, look.outlined, alpha);
            return true;
        }
        double radius = 0;
        if (statement.HasOption("radius") &&
            !drawkit::ParseNumber(statement.Option("radius"), &radius)) {
            *error = statement.Where("radius is a number");
            return false;
        }
        double lumps = 5;
        if (statement.HasOption("lumps") &&
            (!drawkit::ParseNumber(statement.Option("lumps"), &lumps) || lumps < 3 || lumps > 32)) {
            *error = statement.Where("lumps is a number from 3 to 32");
            return false;
        }
        drawkit::Seeded random(mName + ":" + std::to_string(statement.line));
        if (verb == "cloud") look.underOutline = true;
        drawkit::FillShape(
            cr, mStyle, *ramp,
            [&](cairo_t* c) {
                if (verb == "box")
                    drawkit::AddRoundBox(c, n[0], n[1], n[2], n[3], radius);
                else if (verb == "ellipse")
                    drawkit::AddEllipse(c, n[0], n[1], n[2], n[3]);
                else
                    drawkit::AddCloud(c, n[0], n[1], n[2], n[3], static_cast<int>(lumps), random);
            },
            look);
        return true;
    }

    const drawkit::Style& mStyle;
    std::string mOut;
    std::unique_ptr<drawkit::Canvas> mCanvas;
    std::string mName;
    std::string mOpened;
};

int Run(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, &options)) {
        std::fprintf(stderr, "usage: uigen --style STYLE --recipe FILE --out FOLDER\n");
        return 2;
    }
    std::string error;
    drawkit::Style style;
    std::vector<drawkit::Statement> statements;
    if (!style.Load(options.style, &error) ||
        !drawkit::ReadRecipeFile(options.recipe, false, &statements, &error)) {
        std::fprintf(stderr, "uigen: %s\n", error.c_str());
        return 1;
    }
    Drawer drawer(style, options.out);
    for (const drawkit::Statement& statement : statements) {
        if (!drawer.Take(statement, &error)) {
            std::fprintf(stderr, "uigen: %s\n", error.c_str());
            return 1;
        }
    }
    if (!drawer.Finish(&error)) {
        std::fprintf(stderr, "uigen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tools::RunReportingThrows("uigen", [&] { return Run(argc, argv); });
}
