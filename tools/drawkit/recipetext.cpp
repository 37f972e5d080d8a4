/*
 * Splits recipe and style text into statements and answers what later readers ask of them.
 * ParseRecipeText numbers lines from 1, counting blank and comment lines too. It splits each line
 * on whitespace and drops empty and comment lines. When asked, it refuses raw colours. The
 * Statement methods then pick options and plain words out of the kept words.
 */
#include "recipetext.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "inputfile.h"

namespace drawkit {

std::string Statement::Where(const std::string& what) const {
    return file + ":" + std::to_string(line) + ": " + what;
}

// Only words after the verb are searched, and the first match wins: for "fill ramp=sky ramp=sea",
// Option("ramp") gives "sky". A bare "ramp=" gives "", while HasOption is still true.
std::string Statement::Option(const std::string& key, const std::string& fallback) const {
    const std::string prefix = key + "=";
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i].compare(0, prefix.size(), prefix) == 0) return words[i].substr(prefix.size());
    }
    return fallback;
}

bool Statement::HasOption(const std::string& key) const {
    const std::string prefix = key + "=";
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i].compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

// The verb is kept even if it holds "=". Every later word with "=" anywhere is dropped: "set a=1
// b" gives set, b.
std::vector<std::string> Statement::Plain() const {
    std::vector<std::string> plain;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i == 0 || words[i].find('=') == std::string::npos) plain.push_back(words[i]);
    }
    return plain;
}

namespace {

// Tests the value after the first "=", or the whole word when there is none, so "fill=rgb(" and
// "0x10" both count. The verb is tested like any other word.
bool IsRawColour(const std::string& word) {
    const size_t eq = word.find('=');
    const std::string value = eq == std::string::npos ? word : word.substr(eq + 1);
    return (!value.empty() && value[0] == '#') || value.compare(0, 2, "0x") == 0 ||
           value.compare(0, 4, "rgb(") == 0;
}

}  // namespace

bool ParseRecipeText(const std::string& file, const std::string& text, bool allowRawColours,
                     std::vector<Statement>* out, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find('\0') != std::string::npos) {
            *error = file + ":" + std::to_string(number) + ": a NUL byte";
            return false;
        }
        std::istringstream words(line);
        Statement statement;
        statement.file = file;
        statement.line = number;
        std::string word;
        while (words >> word)
            statement.words.push_back(word);
        // Comment lines are dropped before the raw-colour test, so no comment ever fails it.
        // words[0] is never empty, because >> reads no empty word.
        if (statement.words.empty() || statement.words[0][0] == '#') continue;
        if (!allowRawColours) {
            for (const std::string& w : statement.words) {
                if (IsRawColour(w)) {
                    *error =
                        statement.Where("a raw colour (" + w + "): recipes name palette ramps");
                    // On failure, the statements already pushed stay in *out.
                    return false;
                }
            }
        }
        out->push_back(std::move(statement));
    }
    return true;
}

bool ReadRecipeFile(const std::string& path, bool allowRawColours, std::vector<Statement>* out,
                    std::string* error) {
    std::string bytes;
    if (!tools::ReadInputFile(path, kLargestRecipeFile, &bytes, error)) return false;
    return ParseRecipeText(path, bytes, allowRawColours, out, error);
}

bool ParseNumber(const std::string& word, double* value) {
    // Needed: strtod consumes nothing from "", so end would equal the string's end and "" would
    // read as 0.
    if (word.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // strtod accepts "nan" and "inf"; isfinite refuses them.
    if (end != word.c_str() + word.size() || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool SplitPairs(const std::string& text, std::vector<std::pair<std::string, std::string>>* pairs) {
    // The loop runs once more after the last comma, so "" and a trailing comma each end on an
    // empty term, which has no ":" and fails. The pairs added before that stay. "a:b,c:" gives
    // (a,b),(c,"").
    for (size_t start = 0; start <= text.size();) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string term = text.substr(start, comma - start);
        const size_t colon = term.find(':');
        if (colon == std::string::npos) return false;
        pairs->emplace_back(term.substr(0, colon), term.substr(colon + 1));
        start = comma + 1;
    }
    return true;
}

}  // namespace drawkit
