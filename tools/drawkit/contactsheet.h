// Contact sheets, for people reviewing the art (never game data): one PNG per description, every
// frame of it in a labelled grid, each cell half on grass and half on sand. The composed figure
// of every state frame comes first (the children marked composite, drawn at their registration
// points), then every distinct picture of the other children. Labels are DejaVu Sans through
// cairo's FreeType backend.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "description.h"
#include "packer.h"
#include "style.h"

namespace drawkit {

// Writes the sheet of the description to path (tools::WriteOutputFile). False with *error.
bool WriteContactSheet(const Description& description, const Packer& packer, const Style& style,
                       const std::string& path, std::string* error);

// A review PNG of single pictures (the windows' art): each at its own size on a two-tone checker
// that shows its transparent pixels, its name under it, in rows no wider than 1600 pixels (a wider
// picture takes a row of its own). False with *error.
using NamedPicture = std::pair<std::string, Image>;
bool WritePictureSheet(const std::vector<NamedPicture>& pictures, const Style& style,
                       const std::string& path, std::string* error);

}  // namespace drawkit
