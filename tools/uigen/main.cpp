// uigen: draws the game's windows' pictures from recipe files into the built game folder.
//
//   uigen --style STYLE --out FOLDER [--contact SHEET.png] --recipe FILE [--recipe FILE …]
//
// The recipes are read in the order given (a shape one defines serves the later ones); their
// statements are drawer.h's. Each picture is written as FOLDER/NAME; with --contact, a review sheet
// of every picture too. Faults are told as "file:line: what is wrong" and end the run with 1.
#include <cstdio>
#include <string>
#include <vector>

#include "contactsheet.h"
#include "drawer.h"
#include "port/startup.h"
#include "recipetext.h"
#include "style.h"
#include "toolmain.h"

namespace {

struct Options {
    std::string style;
    std::vector<std::string> recipes;
    std::string out;
    std::string contact;
};

bool ParseArguments(int argc, char** argv, Options* options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--style") {
            options->style = argv[i + 1];
        } else if (key == "--recipe") {
            options->recipes.push_back(argv[i + 1]);
        } else if (key == "--out") {
            options->out = argv[i + 1];
        } else if (key == "--contact") {
            options->contact = argv[i + 1];
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options->style.empty() && !options->recipes.empty() &&
           !options->out.empty();
}

int Fail(const std::string& error) {
    std::fprintf(stderr, "uigen: %s\n", error.c_str());
    return 1;
}

int Run(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: uigen --style STYLE --out FOLDER [--contact SHEET.png] "
                     "--recipe FILE [--recipe FILE ...]\n");
        return 2;
    }
    std::string error;
    drawkit::Style style;
    if (!style.Load(options.style, &error)) return Fail(error);
    uigen::Drawer drawer(style, options.out, !options.contact.empty());
    for (const std::string& recipe : options.recipes) {
        std::vector<drawkit::Statement> statements;
        if (!drawkit::ReadRecipeFile(recipe, false, &statements, &error)) return Fail(error);
        for (const drawkit::Statement& statement : statements)
            if (!drawer.Take(statement, &error)) return Fail(error);
        if (!drawer.Finish(&error)) return Fail(error);
    }
    if (!options.contact.empty() &&
        !drawkit::WritePictureSheet(drawer.Pictures(), style, options.contact, &error))
        return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    port::UseProgramHeap();
    return tools::RunReportingThrows("uigen", [&] { return Run(argc, argv); });
}
