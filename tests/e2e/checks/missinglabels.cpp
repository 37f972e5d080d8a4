/*
 * Finds the labels of a log's "Missing string" lines and judges them: a label written twice is a
 * fault, and so is one DoubleLookups does not allow. DoubleLookups gathers every text of the
 * string table once, when built, beside the names it is given. NamesIn draws those names from data
 * text.
 */
#include "missinglabels.h"

#include <algorithm>
#include <map>
#include <regex>
#include <utility>

#include "foundation/prefs/stringtable.h"

namespace e2e {
namespace {

constexpr char kMissing[] = "Missing string for label '";

// True for an empty text as well, so Allows tests for empty first.
bool HasLabelForm(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

}  // namespace

std::vector<std::string> MissingLabelsIn(const std::string& log) {
    std::vector<std::string> labels;
    // Each search resumes at the end of the line just read, so one line yields at most one label.
    for (size_t at = log.find(kMissing); at != std::string::npos; at = log.find(kMissing, at)) {
        at += sizeof kMissing - 1;
        // The label runs to the quote that ends the line (a text may hold quotes itself).
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        // The last quote at or before the newline; one before the label's start means the line has
        // no closing quote, and the scan stops there.
        const size_t quote = log.rfind('\'', end);
        if (quote == std::string::npos || quote < at) break;
        labels.push_back(log.substr(at, quote - at));
        at = end;
    }
    return labels;
}

DoubleLookups::DoubleLookups(const TStringTable& table, std::set<std::string> names)
    : mNames(std::move(names)) {
    for (const str& label : table.GetLabels())
        mTexts.insert(table.GetString(label).c_str());
}

bool DoubleLookups::Allows(const std::string& label) const {
    if (label.empty()) return false;
    // Texts of other forms, with spaces or punctuation, are always allowed.
    if (!HasLabelForm(label)) return true;
    if (mTexts.count(label) != 0) return true;
    // A name, or the start of one: the character dialog's name line looks up the name as it
    // stands while the player erases or types it letter by letter.
    const auto name = mNames.lower_bound(label);
    // Any name starting with the label sorts first among those not below it: "Ar" finds "Arn" in
    // {"Arn", "Bo"}.
    return name != mNames.end() && name->compare(0, label.size(), label) == 0;
}

std::vector<std::string> MissingLabelFaults(const std::vector<std::string>& labels,
                                            const DoubleLookups& allowed) {
    std::vector<std::string> faults;
    std::map<std::string, int> written;
    for (const std::string& label : labels)
        if (++written[label] == 2)
            faults.push_back("'" + label + "' is written more than once");
    for (const auto& [label, times] : written)
        if (!allowed.Allows(label))
            faults.push_back("'" + label + "' is missing from the string table");
    return faults;
}

std::set<std::string> NamesIn(const std::string& dataFileText) {
    static const std::regex kName(R"re(\b(?:Value|Name|FullName)="([^"]*)")re");
    std::set<std::string> names;
    for (std::sregex_iterator it(dataFileText.begin(), dataFileText.end(), kName), end;
         it != end; ++it)
        names.insert((*it)[1].str());
    return names;
}

}  // namespace e2e
