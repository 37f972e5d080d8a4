// Edits of a saved world's text, for the tests that damage or bend it.
#pragma once

#include <regex>
#include <string>

namespace savedtext {

// Every match of the pattern replaced. Patterns stay short: the standard library's matcher
// recurses once per character of a match.
inline std::string Replace(const std::string& text, const std::string& pattern,
                           const std::string& with) {
    return std::regex_replace(text, std::regex(pattern), with);
}

// The text without the element's first occurrence, start tag to end tag.
inline std::string WithoutElement(const std::string& text, const std::string& name) {
    const size_t from = text.find("<" + name);
    const std::string end = "</" + name + ">";
    const size_t to = text.find(end, from);
    if (from == std::string::npos || to == std::string::npos) return text;
    return text.substr(0, from) + text.substr(to + end.size());
}

}  // namespace savedtext
