// CPP_Printf's formatter with any format and arguments a script could give it. The input's
// first line is the format; every further line one argument: "#" and a number, else a text.
// Whatever it answers must stay within its length, and a format without conversions must come
// back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "screens/cppprintf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = input.find('\n', start);
        lines.push_back(input.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::vector<ScriptPrintfArg> args;
    for (size_t i = 1; i < lines.size(); ++i) {
        ScriptPrintfArg arg;
        if (!lines[i].empty() && lines[i][0] == '#') {
            arg.isNumber = true;
            arg.number = std::strtod(lines[i].c_str() + 1, nullptr);
        } else {
            arg.text = lines[i];
        }
        args.push_back(arg);
    }
    const std::optional<std::string> result = FormatScriptText(lines[0], args);
    if (result && result->size() > kScriptPrintfMaxLength) std::abort();
    if (lines[0].find('%') == std::string::npos) {
        const std::string expected = lines[0].substr(0, kScriptPrintfMaxLength);
        if (!result || *result != expected) std::abort();
    }
    return 0;
}
