/*
 * Fills a map from label to text by scanning spreadsheet XML as plain text, and fills in
 * placeholders when a label is read. Load reads a whole file; LoadText unpacks "ZXML" when needed,
 * then walks the "<Row" markers and takes each row's first two "<Data" cells through CellText.
 * Rows loaded later overwrite the texts of labels already present. GetString looks up the label
 * and passes its text to Expand, which fills "%n%" from the caller's five arguments (through
 * ExpandArgument when an argument itself begins with "%") and "%LABEL%" from the map. The mutable
 * mLoggedFailures set is shared by every lookup so that each failing label is logged once.
 */
#include "foundation/prefs/stringtable.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/file/file.h"
#include "foundation/file/fileindex.h"
#include "foundation/log.h"
#include "foundation/settingsmap.h"
#include "foundation/xml/xmlreference.h"
#include "foundation/xml/zxml.h"

namespace {

constexpr std::string_view kRow = "<Row";
constexpr std::string_view kData = "<Data";
const char kFailed[] = "#####";

// The text of the cell whose "<Data" is at cell: from after the first ">" to the next "<" (or
// the end), references decoded. end receives where the text stops. False when no ">" follows.
bool CellText(std::string_view document, size_t cell, str& text, size_t& end) {
    // The search starts after "<Data", so the text begins after the first ">" that follows the tag
    // name: for <Data ss:Type="String">Hi</Data> the text is "Hi".
    const size_t open = document.find('>', cell + kData.size());
    if (open == std::string_view::npos) {
        end = document.size();
        return false;
    }
    end = document.find('<', open + 1);
    if (end == std::string_view::npos) end = document.size();
    std::string run(document.substr(open + 1, end - open - 1));
    // References are decoded only when an ampersand is present.
    if (run.find('&') != std::string::npos) DecodeXmlReferences(run);
    text = str(run.data(), static_cast<int>(run.size()));
    return true;
}

bool AllDigits(const str& text) {
    if (text.Length() == 0) return false;
    for (const char* c = text.c_str(); *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

// The setting is read on every call, so switching "stringtest" takes effect at the next lookup
// without reloading the table.
bool IsTestMode() {
    return TSettingsMap::GetInstance().Get("stringtest", str()).ToInt() != 0;
}

}  // namespace

bool TStringTable::LoadFile(const str& name) {
    // Clearing the logged labels lets a label that failed against the old table be logged again
    // against the new one.
    mStrings.clear();
    mLoggedFailures.clear();
    return Load(name);
}

bool TStringTable::Load(const str& name) {
    std::string bytes;
    std::string problem;
    switch (ReadWholeFile(name, kFileReadBinary, kLargestTable, bytes, problem)) {
        case TWholeFile::kMissing:
            // An empty reason from ReasonNotOpened means nothing is logged here; LoadStartupFiles
            // reports a missing strings.xml itself.
            problem = ReasonNotOpened(name);
            if (!problem.empty())
                LogPrintf("String table %s not read: %s", name.c_str(), problem.c_str());
            return false;
        case TWholeFile::kTooLarge:
            LogPrintf("String table %s not read: %s", name.c_str(), problem.c_str());
            return false;
        case TWholeFile::kCutShort:
            // What came is kept: the rows before the gap are whole.
            LogPrintf("String table %s cut short: %s", name.c_str(), problem.c_str());
            // Whatever LoadText answers, a truncated file counts as loaded, since the cut has been
            // logged already.
            LoadText(bytes.data(), bytes.size(), &problem);
            return true;
        case TWholeFile::kRead:
            break;
    }
    // A damaged document is logged but still answers true; only a file that was not opened or is
    // too large answers false.
    if (!LoadText(bytes.data(), bytes.size(), &problem))
        LogPrintf("String table %s is damaged: %s", name.c_str(), problem.c_str());
    return true;
}

bool TStringTable::LoadText(const char* data, size_t size, std::string* problem) {
    if (data == nullptr) {
        // A null pointer is read as an empty document, which then fails with "it holds no rows".
        data = "";
        size = 0;
    }
    // unpacked owns the unpacked bytes and must outlive document, which only views them.
    std::unique_ptr<char[]> unpacked;
    if (IsZxml(data, size)) {
        size_t unpackedSize;
        if (!UnpackZxml(data, size, unpacked, unpackedSize, problem)) return false;
        data = unpacked.get();
        size = unpackedSize;
    }
    // strnlen ends the view at the first NUL, so bytes after an embedded NUL are never scanned.
    const std::string_view document(data, strnlen(data, size));

    size_t row = document.find(kRow);
    if (row == std::string_view::npos) {
        if (problem != nullptr) *problem = "it holds no rows";
        return false;
    }
    while (row != std::string_view::npos) {
        const size_t next = document.find(kRow, row + kRow.size());
        // Each row ends where the next "<Row" begins; the tests against rowEnd keep a row without
        // cells from taking its neighbour's cells.
        const size_t rowEnd = next == std::string_view::npos ? document.size() : next;
        const size_t labelCell = document.find(kData, row + kRow.size());
        str label;
        size_t labelEnd;
        // find answers npos when there is no match, and npos is never below rowEnd, so this one
        // test also covers a missing cell.
        if (labelCell < rowEnd && CellText(document, labelCell, label, labelEnd)) {
            str text;
            size_t textEnd;
            // The text cell is searched from where the label's text stopped; a row with a label
            // but no readable second cell stores the label with an empty text.
            const size_t textCell = document.find(kData, labelEnd);
            if (textCell < rowEnd) CellText(document, textCell, text, textEnd);
            // For a duplicate label the last row wins, within one file and across files.
            mStrings[label] = text;
        }
        row = next;
    }
    return true;
}

bool TStringTable::LoadStartupFiles() {
    // LoadFile empties the table first, so strings.xml must be read before the overlays, which use
    // Load.
    const bool loaded = LoadFile("strings.xml");
    // Without the game's own table every label shows as its name; a reader of the log must see
    // why. (A file that is there but could not be read has said so already.)
    if (!loaded && !FileExists("strings.xml"))
        LogPrintf("String table strings.xml not read: there is no such file; labels show as "
                  "their names");
    // The "common:" files are read after the "user:" files, so where both give a label the
    // "common:" text is kept.
    for (const char* prefix : {"user:", "common:"}) {
        const unsigned int skip = static_cast<unsigned int>(std::strlen(prefix));
        str name;
        while (FindIndexedFile(prefix, name, false)) {
            // The data folders' files are indexed as "user:/name"; names that were only resolved
            // ("user:name") have no slash.
            str file = name.Substring(skip);
            if (file.GetAt(0) == '/') file = file.Substring(1);
            // For example "user:/strings_fr.xml" becomes "/strings_fr.xml" after the prefix and
            // then "strings_fr.xml", which begins with "string" and contains ".xml", so it is
            // loaded under its full indexed name.
            if (std::strncmp(file.c_str(), "string", 6) == 0 && file.Find(".xml") != str::npos)
                Load(name);
        }
    }
    return loaded;
}

str TStringTable::GetString(const str& label, const str& arg1, const str& arg2, const str& arg3,
                            const str& arg4, const str& arg5) const {
    const str args[5] = {arg1, arg2, arg3, arg4, arg5};
    auto it = mStrings.find(label);
    str result;
    if (it == mStrings.end() || !Expand(label, it->second, args, result)) {
        // insert answers true in .second only for a label not yet in the set, so each label is
        // logged once; the set is mutable because GetString is const.
        if (mLoggedFailures.insert(label).second)
            LogPrintf(" ##### : Missing string for label '%s'", label.c_str());
        return str(kFailed);
    }
    if (IsTestMode()) {
        std::string masked(result.c_str());
        for (char& c : masked) {
            // For example "Hi there" comes back as "xx xxxxx".
            if (c != ' ') c = 'x';
        }
        result = str(masked.c_str());
    }
    return result;
}

bool TStringTable::Expand(const str& label, const str& text, const str* args, str& out) const {
    std::string result;
    const char* walk = text.c_str();
    while (*walk != '\0') {
        if (*walk != '%') {
            // Plain characters are copied in runs up to the next percent sign; a percent sign
            // opens a token that runs to the following one.
            const char* percent = std::strchr(walk, '%');
            const size_t run =
                percent != nullptr ? static_cast<size_t>(percent - walk) : std::strlen(walk);
            result.append(walk, run);
            walk += run;
            continue;
        }
        const char* close = std::strchr(walk + 1, '%');
        if (close == nullptr) {
            // Faulty data: say so, and show the rest as it stands.
            LogPrintf("Non-matched percent (%%) escape found in string %s, '%s'", label.c_str(),
                      text.c_str());
            // Everything from the lone percent sign on is copied unchanged, and the expansion
            // still succeeds.
            result.append(walk);
            break;
        }
        const str token(walk + 1, static_cast<int>(close - walk - 1));
        walk = close + 1;
        // An empty token comes from "%%" and gives one percent sign.
        if (token.Length() == 0) {
            result += '%';
        } else if (AllDigits(token)) {
            // Read like atoi, leading zeros and all; a number past 5 is out of range however
            // long it is, so counting stops there instead of overflowing.
            int k = 0;
            // For example "%02%" gives 2, "%007%" gives 7 and fails, and "%123%" stops at 12 and
            // fails.
            for (const char* digit = token.c_str(); *digit != '\0' && k <= 5; ++digit)
                k = k * 10 + (*digit - '0');
            if (k < 1 || k > 5) return false;
            const str& argument = args[k - 1];
            // GetAt answers NUL past the end, so an empty argument is inserted as nothing.
            if (argument.GetAt(0) == '%') {
                str expanded;
                if (!ExpandArgument(argument, expanded)) return false;
                result += expanded.c_str();
            } else {
                result += argument.c_str();
            }
        } else {
            auto it = mStrings.find(token);
            // A label token's text is inserted as stored; its own placeholders are not filled in.
            if (it == mStrings.end()) return false;
            result += it->second.c_str();
        }
    }
    out = str(result.c_str());
    return true;
}

bool TStringTable::ExpandArgument(const str& argument, str& out) const {
    const unsigned int length = argument.Length();
    if (argument == str("%%")) {
        out = "%";
        return true;
    }
    // "%TITLE%" names the label TITLE; "%", "%a" and any argument without a closing percent sign
    // fail.
    if (length <= 2 || argument.GetAt(length - 1) != '%') return false;
    auto it = mStrings.find(argument.Substring(1, length - 2));
    if (it == mStrings.end()) return false;
    out = it->second;
    return true;
}

std::vector<str> TStringTable::GetLabels() const {
    std::vector<str> labels;
    labels.reserve(mStrings.size());
    for (const auto& entry : mStrings)
        labels.push_back(entry.first);
    return labels;
}

void TStringTable::GetFlashText(std::vector<str>& labels) const {
    // labels may already hold the caller's entries; only the ones added here decide whether the
    // fallback runs.
    const size_t before = labels.size();
    for (const auto& [label, text] : mStrings) {
        if (std::strncmp(label.c_str(), "FLASH_", 6) == 0) labels.push_back(label);
    }
    if (labels.size() != before) return;
    for (const auto& [label, text] : mStrings) {
        int first;
        int second;
        // At least the first number must match; running out of input is no match.
        if (std::sscanf(label.c_str(), "flash%2d_%2d", &first, &second) >= 1)
            labels.push_back(label);
    }
}
