// Finds the labels that the program and its scripts look up in the string table, by reading their
// texts: the window scripts (a label is a quoted snake_case word that is not a window's name, a
// table key or one of the few known non-labels), the logic data's TextID attributes, and the C++
// sources' lookups of a quoted label or of a named constant ("table->GetString(\"x\")",
// "GetLocalizedText(kTitle)" with kTitle[] = "x" in the same file). The hand-kept groups of
// requiredlabels.cpp name the labels that the program builds from parts, which no scan finds.
#pragma once

#include <string>
#include <vector>

namespace datalint {

struct LabelUse {
    std::string label;
    std::string where;  // the file that looks it up
};

// The labels of one Lua script's text.
std::vector<LabelUse> LuaLabelUses(const std::string& text, const std::string& where);
// The labels of one C++ source's text.
std::vector<LabelUse> SourceLabelUses(const std::string& text, const std::string& where);
// The TextID attributes of one XML document's text.
std::vector<LabelUse> XmlLabelUses(const std::string& text, const std::string& where);

// Every use in the scripts and logic data below the asset folder and in the C++ sources below
// the source folder (empty: the sources are not read).
std::vector<LabelUse> AllLabelUses(const std::string& assetFolder, const std::string& sourceFolder);

}  // namespace datalint
