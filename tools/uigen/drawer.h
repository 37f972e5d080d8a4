// The recipe's statements drawn into pictures: pictures opened by "picture NAME W H" and closed by
// "end", shapes drawn over transparent pixels in the picture's pixels, and named groups of shapes
// ("shape NAME" … "end") drawn again by "use" where and as large as a picture wants them, with
// some of their ramps swapped (the states of a button, one frame for every card).
//
//   box CX CY W H [radius=R]        ellipse CX CY W H          cloud CX CY W H [lumps=N]
//   star CX CY W H [points=N] [inner=F]                        shadow CX CY W H [alpha=A]
//   frame CX CY W H border=B [radius=R]   (a rounded box with a rounded hole, outlined inside too)
//   poly X1 Y1 X2 Y2 X3 Y3 … [smooth]     line X1 Y1 X2 Y2 … [width=W]
//   use NAME X Y [scale=S] [turn=DEGREES] [flipx] [swap=RAMP:RAMP,…]
// Every shape but shadow and use takes ramp=RAMP; fills take the words "flat" (the ramp's base
// colour alone), "gradient" (top to bottom through the ramp), "plain" (no outline) and "cut"
// (erases the shape instead of filling it), and alpha=A. A shape is known from its "end" on,
// in every later picture and recipe of the run, and uses only shapes known before it.
//
// One Drawer a run, on one thread.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "contactsheet.h"
#include "recipetext.h"
#include "style.h"

namespace uigen {

// The largest side of a picture: the game's textures are at most 1024 on a side.
constexpr int kLargestSide = 1024;

class Drawer {
public:
    // Writes each picture below out; keeps a copy of each for the contact sheet when keep.
    Drawer(const drawkit::Style& style, std::string out, bool keep);

    // One statement; false with *error ("file:line: what is wrong").
    bool Take(const drawkit::Statement& statement, std::string* error);
    // At the end of a recipe file: false when a picture or a shape is still open.
    bool Finish(std::string* error);

    const std::vector<drawkit::NamedPicture>& Pictures() const { return mPictures; }

private:
    using Swaps = std::vector<std::map<std::string, std::string>>;

    bool Open(const drawkit::Statement& statement, std::string* error);
    bool OpenShape(const drawkit::Statement& statement, std::string* error);
    bool Close(const drawkit::Statement& statement, std::string* error);
    bool Draw(const drawkit::Statement& statement, const Swaps& swaps, std::string* error);
    bool Use(const drawkit::Statement& statement, const Swaps& swaps, std::string* error);
    bool Shape(const drawkit::Statement& statement, const Swaps& swaps, std::string* error);

    const drawkit::Style& mStyle;
    std::string mOut;
    bool mKeep;
    std::unique_ptr<drawkit::Canvas> mCanvas;
    std::string mName;
    std::string mOpened;
    // The shape being recorded (its name empty when none is).
    std::string mShapeName;
    std::vector<drawkit::Statement> mShapeBody;
    std::map<std::string, std::vector<drawkit::Statement>> mShapes;
    std::set<std::string> mWritten;
    std::vector<drawkit::NamedPicture> mPictures;
};

}  // namespace uigen
