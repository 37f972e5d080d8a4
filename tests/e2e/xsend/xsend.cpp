// xsend: keys, text and clicks sent to the X display through XTEST, as a player types and points,
// so that a shell can drive a running program (xgrab then shows what it drew). The actions run in
// the order given, each once the server has taken the one before:
//   type TEXT           letters, digits and spaces, key by key
//   key NAME[+NAME...]  a key tapped, the ones before it held (X's names: Return, Escape, F4,
//                       Alt_L+Return, Alt_L+F4)
//   click X Y           the pointer moved to the point of the screen, the left button clicked
//   move X Y            the pointer moved to the point of the screen
//   down, up            the left button pressed or let go where the pointer is (a carry: down,
//                       moves, up)
//   pause MS            a wait, for the program to answer what came before
// Exits 0 when every action was sent, 1 without a display, 2 on a wrong argument.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/xsession.h"

namespace {

constexpr char kUsage[] =
    "usage: xsend ACTION...\n"
    "  type TEXT | key NAME[+NAME...] | click X Y | move X Y | down | up | pause MS\n";
constexpr auto kGap = std::chrono::milliseconds(120);

// A whole decimal number of the argument, or false.
bool Number(const char* text, int* value) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < 0 || number > 100000) return false;
    *value = static_cast<int>(number);
    return true;
}

// The keys of "Alt_L+F4", the last the one tapped; false when a name is not X's.
bool Keys(const std::string& text, std::vector<testing_support::XKeySym>* keys) {
    std::istringstream names(text);
    std::string name;
    while (std::getline(names, name, '+')) {
        const KeySym symbol = XStringToKeysym(name.c_str());
        if (symbol == NoSymbol) return false;
        keys->push_back(symbol);
    }
    return !keys->empty();
}

}  // namespace

int main(int argc, char** argv) {
    testing_support::XSession x;
    if (!x.Connected()) {
        std::fprintf(stderr, "xsend: %s\n", x.WhyNot().c_str());
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string action = argv[i];
        int first = 0, second = 0;
        std::vector<testing_support::XKeySym> keys;
        if (action == "type" && i + 1 < argc) {
            if (!x.Type(argv[++i])) {
                std::fprintf(stderr, "xsend: cannot type \"%s\"\n", argv[i]);
                return 2;
            }
        } else if (action == "key" && i + 1 < argc && Keys(argv[i + 1], &keys)) {
            ++i;
            const testing_support::XKeySym tapped = keys.back();
            keys.pop_back();
            x.Tap(tapped, keys);
        } else if (action == "click" && i + 2 < argc && Number(argv[i + 1], &first) &&
                   Number(argv[i + 2], &second)) {
            i += 2;
            // A program that reads input once a frame sees the pointer arrive, then the button
            // held for a frame or more.
            x.MovePointer(first, second);
            std::this_thread::sleep_for(kGap);
            x.Button(1, true);
            std::this_thread::sleep_for(kGap);
            x.Button(1, false);
        } else if (action == "move" && i + 2 < argc && Number(argv[i + 1], &first) &&
                   Number(argv[i + 2], &second)) {
            i += 2;
            x.MovePointer(first, second);
            std::this_thread::sleep_for(kGap);
        } else if (action == "down" || action == "up") {
            x.Button(1, action == "down");
            std::this_thread::sleep_for(kGap);
        } else if (action == "pause" && i + 1 < argc && Number(argv[i + 1], &first)) {
            ++i;
            std::this_thread::sleep_for(std::chrono::milliseconds(first));
        } else {
            std::fprintf(stderr, "xsend: cannot read \"%s\"\n%s", action.c_str(), kUsage);
            return 2;
        }
    }
    return 0;
}
