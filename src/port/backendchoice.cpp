// Choosing the services' backends by name, and the backend and message-box answers a program's
// environment asks for. The one place that names the sdl backends to the services: a program
// which never chooses a backend by name links none of SDL, and loads none of its libraries, and
// so the build compiles this file as a unit of its own.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/display/backend.h"
#include "port/sound/backend.h"
#include "port/sound/control.h"
#include "port/startup.h"
#include "port/window/backend.h"
#include "port/window/control.h"
#include "port/window/messagebox.h"

namespace port {
namespace {

constexpr const char kBackendVariable[] = "UMBRAVA_BACKEND";
constexpr const char kBoxesVariable[] = "UMBRAVA_MESSAGE_BOXES";

// 0 for a name that is no button.
int ButtonNamed(const char* name) {
    static const struct {
        const char* name;
        int id;
    } kButtons[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                    {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                    {"no", IDNO}};
    for (const auto& button : kButtons) {
        if (strcasecmp(name, button.name) == 0) return button.id;
    }
    return 0;
}

// Before the first choice of sdl: the display and the sound output follow the window system's
// backend, and need the sdl ones' makers once it is sdl.
void InstallSdlBackends() {
    display::InstallSdlDisplayBackend(display::MakeSdlDisplayBackend);
    sound::InstallSdlSoundBackend(sound::SdlSoundBackend);
}

}  // namespace

bool SelectWindowBackend(const char* name) {
    if (name == nullptr) return false;
    std::unique_ptr<WindowBackend> chosen;
    if (std::strcmp(name, "headless") == 0) {
        chosen = MakeHeadlessBackend();
    } else if (std::strcmp(name, "sdl") == 0) {
        InstallSdlBackends();
        chosen = MakeSdlBackend();
    }
    if (chosen == nullptr) return false;
    InstallWindowBackend(std::move(chosen));
    return true;
}

bool SelectBackendFromEnvironment(const char* defaultName) {
    const char* boxes = std::getenv(kBoxesVariable);
    int answer = 0;
    if (boxes != nullptr) {
        answer = ButtonNamed(boxes);
        if (answer == 0) {
            std::fprintf(stderr,
                         "%s=%s names no button: use ok, cancel, abort, retry, ignore, yes or no\n",
                         kBoxesVariable, boxes);
            return false;
        }
    }
    const char* name = std::getenv(kBackendVariable);
    if (name == nullptr || *name == '\0') name = defaultName != nullptr ? defaultName : "headless";
    bool known = std::strcmp(name, "headless") == 0 || std::strcmp(name, "sdl") == 0;
    if (!known) {
        std::fprintf(stderr,
                     "%s=%s is no backend: use sdl (on a desktop, or under xvfb-run -a) or "
                     "%s=headless\n",
                     kBackendVariable, name, kBackendVariable);
        return false;
    }
    if (!SelectWindowBackend(name)) {
        std::fprintf(stderr,
                     "The sdl backend found no display: run on a desktop, under xvfb-run -a, or "
                     "with %s=headless\n",
                     kBackendVariable);
        return false;
    }
    if (answer != 0) {
        control::SetMessageBoxAnswer(answer);
        AnswerMessageBoxesUnattended(true);
    }
    return true;
}

}  // namespace port

namespace port::control {

bool SetSoundBackend(const char* name) {
    if (name == nullptr) {
        sound::ChooseBackend(nullptr);
    } else if (std::strcmp(name, "headless") == 0) {
        sound::ChooseBackend(sound::HeadlessSoundBackend);
    } else if (std::strcmp(name, "sdl") == 0) {
        InstallSdlBackends();
        sound::ChooseBackend(sound::SdlSoundBackend);
    } else {
        return false;
    }
    return true;
}

}  // namespace port::control
