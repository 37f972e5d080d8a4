#include "labeluses.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>

#include "support/tempdir.h"

namespace datalint {

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    return testing_support::ReadFileBytes(path.string());
}

// The script without its comments ("--" outside a quoted string, to the end of the line).
std::string WithoutLuaComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == '\\' && i + 1 < text.size()) {
                out += c;
                out += text[++i];
                continue;
            }
            if (c == quote || c == '\n') quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
            continue;
        }
        out += c;
    }
    return out;
}

// A label's shape: lower-case words joined by "_" (at least two words), as every label of the
// scripts is written; window names and table keys share it and are taken out by the caller.
bool LabelShaped(const std::string& word) {
    static const std::regex shape("[a-z][a-z0-9]*(_[a-z0-9]+)+");
    return std::regex_match(word, shape);
}

// The functions whose first parameter is called "name": the scripts' helpers that build a named
// window, whose first argument is therefore a window's name.
std::set<std::string> LuaBuilders(const std::string& code) {
    std::set<std::string> builders;
    static const std::regex builder("function\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\(\\s*name\\b");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), builder);
         it != std::sregex_iterator(); ++it)
        builders.insert((*it)[1]);
    return builders;
}

// The calls of the builders, whose first argument is a window's name. Made once for all the
// scripts that are searched for them: a regular expression costs more to make than to run.
std::vector<std::regex> BuilderCalls(const std::set<std::string>& builders) {
    std::vector<std::regex> calls;
    for (const std::string& builder : builders)
        calls.emplace_back("\\b" + builder + "\\s*[({]\\s*[\"']([^\"']*)[\"']");
    return calls;
}

// Quoted words that name a window or a table key rather than a text: "name = 'x'", the keys of
// table constructors ("x = ..."), and the first argument of a builder (calls: BuilderCalls).
std::set<std::string> LuaNonLabels(const std::string& code, const std::vector<std::regex>& calls) {
    std::set<std::string> names;
    static const std::regex named("\\bname\\s*=\\s*[\"']([^\"']*)[\"']");
    static const std::regex key("\\b([a-z][a-z0-9_]*)\\s*=[^=]");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), named);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    for (auto it = std::sregex_iterator(code.begin(), code.end(), key);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    for (const std::regex& call : calls) {
        for (auto c = std::sregex_iterator(code.begin(), code.end(), call);
             c != std::sregex_iterator(); ++c)
            names.insert((*c)[1]);
    }
    return names;
}

std::vector<LabelUse> LuaCandidates(const std::string& code, const std::string& where) {
    std::vector<LabelUse> uses;
    static const std::regex quoted("\"([^\"\\n]*)\"|'([^'\\n]*)'");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), quoted);
         it != std::sregex_iterator(); ++it) {
        const std::string word = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        if (LabelShaped(word)) uses.push_back({word, where});
    }
    return uses;
}

bool IsIdentifierCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The value of a constant "kName[] = \"...\"" or "kName = \"...\"" of the source; empty when
// there is none.
std::string ConstantValue(const std::string& text, const std::string& name) {
    size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
        size_t walk = at + name.size();
        const bool whole = (at == 0 || !IsIdentifierCharacter(text[at - 1])) &&
                           walk < text.size() && !IsIdentifierCharacter(text[walk]);
        at = walk;
        if (!whole) continue;
        if (text.compare(walk, 2, "[]") == 0) walk += 2;
        while (walk < text.size() && text[walk] == ' ')
            ++walk;
        if (walk >= text.size() || text[walk] != '=') continue;
        ++walk;
        while (walk < text.size() && text[walk] == ' ')
            ++walk;
        if (walk >= text.size() || text[walk] != '"') continue;
        const size_t end = text.find('"', walk + 1);
        if (end != std::string::npos) return text.substr(walk + 1, end - walk - 1);
    }
    return std::string();
}

}  // namespace

std::vector<LabelUse> LuaLabelUses(const std::string& text, const std::string& where) {
    const std::string code = WithoutLuaComments(text);
    const std::set<std::string> names = LuaNonLabels(code, BuilderCalls(LuaBuilders(code)));
    std::vector<LabelUse> uses;
    for (LabelUse& use : LuaCandidates(code, where))
        if (names.count(use.label) == 0) uses.push_back(std::move(use));
    return uses;
}

std::vector<LabelUse> SourceLabelUses(const std::string& text, const std::string& where) {
    // The ways the sources reach the string table: the table itself (held as "table" or
    // "strings"), the simulation's localising lookup and the screens' plain one.
    static const char* const kLookups[] = {"table->GetString(", "strings->GetString(",
                                           "gTable->GetString(", "GetLocalizedText(",
                                           "StringTableText("};
    std::vector<LabelUse> uses;
    for (const char* lookup : kLookups) {
        const std::string marker = lookup;
        size_t at = 0;
        while ((at = text.find(marker, at)) != std::string::npos) {
            const bool whole = at == 0 || !IsIdentifierCharacter(text[at - 1]);
            size_t walk = at + marker.size();
            at = walk;
            if (!whole) continue;
            while (walk < text.size() && std::isspace(static_cast<unsigned char>(text[walk])))
                ++walk;
            const bool wrapped = text.compare(walk, 4, "str(") == 0;
            if (wrapped) walk += 4;
            if (walk < text.size() && text[walk] == '"') {
                const size_t end = text.find('"', walk + 1);
                if (end == std::string::npos) break;
                // A literal followed by "+" is only the start of a label the code puts together.
                size_t after = end + 1;
                if (wrapped && after < text.size() && text[after] == ')') ++after;
                while (after < text.size() && text[after] == ' ')
                    ++after;
                if (after < text.size() && text[after] == '+') continue;
                uses.push_back({text.substr(walk + 1, end - walk - 1), where});
            } else if (walk + 1 < text.size() && text[walk] == 'k' &&
                       std::isupper(static_cast<unsigned char>(text[walk + 1])) != 0) {
                size_t end = walk;
                while (end < text.size() && IsIdentifierCharacter(text[end]))
                    ++end;
                if (end < text.size() && (text[end] == '[' || text[end] == '.')) continue;
                size_t after = end;
                while (after < text.size() && text[after] == ' ')
                    ++after;
                if (after < text.size() && text[after] == '+') continue;
                const std::string value = ConstantValue(text, text.substr(walk, end - walk));
                if (!value.empty()) uses.push_back({value, where});
            }
        }
    }
    return uses;
}

std::vector<LabelUse> XmlLabelUses(const std::string& text, const std::string& where) {
    std::vector<LabelUse> uses;
    const std::string marker = "TextID=\"";
    size_t at = 0;
    while ((at = text.find(marker, at)) != std::string::npos) {
        at += marker.size();
        const size_t end = text.find('"', at);
        if (end == std::string::npos) break;
        if (end > at) uses.push_back({text.substr(at, end - at), where});
        at = end;
    }
    return uses;
}

std::vector<LabelUse> AllLabelUses(const std::string& assetFolder,
                                   const std::string& sourceFolder) {
    std::vector<LabelUse> uses;
    auto append = [&uses](std::vector<LabelUse> more) {
        uses.insert(uses.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
    };
    const fs::path assets(assetFolder);
    // The window scripts: a name given to a window in one script may be a label-shaped word in
    // another (a focus set by name), so the names are gathered from them all first.
    std::vector<std::pair<std::string, std::string>> scripts;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(assets / "scripts", error)) {
        if (entry.path().extension() != ".lua") continue;
        scripts.emplace_back("scripts/" + entry.path().filename().string(),
                             WithoutLuaComments(ReadFile(entry.path())));
    }
    std::set<std::string> builders, names;
    for (const auto& script : scripts) {
        const std::set<std::string> own = LuaBuilders(script.second);
        builders.insert(own.begin(), own.end());
    }
    const std::vector<std::regex> calls = BuilderCalls(builders);
    for (const auto& script : scripts) {
        const std::set<std::string> own = LuaNonLabels(script.second, calls);
        names.insert(own.begin(), own.end());
    }
    for (const auto& [where, code] : scripts)
        for (LabelUse& use : LuaCandidates(code, where))
            if (names.count(use.label) == 0) uses.push_back(std::move(use));
    for (const auto& entry : fs::directory_iterator(assets / "xml" / "logic", error)) {
        if (entry.path().extension() != ".xml") continue;
        append(
            XmlLabelUses(ReadFile(entry.path()), "xml/logic/" + entry.path().filename().string()));
    }
    if (!sourceFolder.empty()) {
        const fs::path sources(sourceFolder);
        for (const auto& entry : fs::recursive_directory_iterator(sources, error)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") continue;
            // The entries lie below the folder, so the name relative to it is lexical: no path
            // of it resolved on disk for each of the thousand files.
            append(SourceLabelUses(
                ReadFile(entry.path()),
                entry.path().lexically_relative(sources.parent_path()).string()));
        }
    }
    std::sort(uses.begin(), uses.end(), [](const LabelUse& a, const LabelUse& b) {
        return a.label != b.label ? a.label < b.label : a.where < b.where;
    });
    uses.erase(std::unique(uses.begin(), uses.end(),
                           [](const LabelUse& a, const LabelUse& b) {
                               return a.label == b.label && a.where == b.where;
                           }),
               uses.end());
    return uses;
}

}  // namespace datalint
