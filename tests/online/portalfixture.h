// The portal against a recording host: a window of another program, given to the platform as
// "-wnd=" gives it, whose posted messages the test reads back and joins into the command texts.
// The application object runs on the headless backend with the fake clock and its sound
// manager's master volume at kVolume; the online services and the window system are registered
// as the program registers them, and the portal's
// state (both halves) is put back around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/soundmanager.h"
#include "online/onlineservices.h"
#include "online/portal.h"
#include "platform/platform.h"
#include "platform/portalpause.h"
#include "platform/win32platform.h"
#include "port/system/control.h"
#include "port/window/control.h"
#include "port/window/messages.h"
#include "ui/gamestate.h"
#include "ui/windowsystem.h"

namespace online_test {

constexpr float kVolume = 0.75f;
// Far from 0, so that the first score broadcast is 5 s after the start of the count.
constexpr DWORD kStartTime = 1000000;

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPortalState();
        ResetPortalSession();
        port::control::UseFakeClock(true);
        port::control::SetTime(kStartTime);
        RegisterOnlineServices();
        RegisterWindowSystem();
    }
    void TearDown() override { Stop(); }

    // The application object's teardown (the game state and its handler list with it), then the
    // portal as the process starts.
    void Stop() {
        mApp.reset();
        ResetPortalState();
        ResetPortalSession();
    }

    // The application object with the command line (the host window given unless withHost is
    // false), then the portal modes the line asks for, switched on as start-up does.
    void Start(const std::string& commandLine, bool withHost = true) {
        TWin32Platform* platform = TWin32Platform::Create(commandLine.c_str(), true);
        if (withHost) {
            port::control::ForeignWindowSpec spec;
            spec.className = "PortalHost";
            mHost = port::control::CreateForeignWindow(spec);
            platform->SetHostWindow(mHost);
        }
        mApp = std::make_unique<TPlatform>(platform);
        mApp->CreateSoundManager();
        Sound()->SetMasterVolume(kVolume);
        if (commandLine.find("-msn") != std::string::npos || platform->IsHostedMode()) {
            EnableMsnMode();
        }
        if (commandLine.find("-zylom") != std::string::npos) EnableZylomMode();
        Game()->SetState("cmdline", commandLine.c_str());
    }

    static TGameState* Game() { return TGameState::Get(); }
    TSoundManager* Sound() const { return mApp->GetSoundManager(); }
    float Volume() const { return Sound()->GetVolume(-1); }
    static void Set(const char* key, const char* value) { Game()->SetState(key, value); }
    static void SetInt(const char* key, int value) { Game()->SetStateInt(key, value); }
    static void HostCode(int code) { SetInt("windowmessage", code); }
    static std::string Read(const char* key) { return Game()->GetStateValue(key).c_str(); }
    static void Advance(DWORD milliseconds) { port::control::AdvanceTime(milliseconds); }

    // The host's messages so far: each is WM_USER, posted.
    std::vector<port::control::RecordedMessage> Messages() const {
        return port::control::ForeignMessages(mHost);
    }
    // The command texts the host received, joined from the little-endian words of its messages
    // and cut at each NUL; a text whose NUL has not come yet is left out.
    std::vector<std::string> Commands() const {
        std::string bytes;
        for (const auto& message : Messages()) {
            EXPECT_EQ(message.message, WM_USER);
            EXPECT_FALSE(message.sent);
            for (uint64_t word :
                 {static_cast<uint64_t>(message.wParam), static_cast<uint64_t>(message.lParam)}) {
                for (int i = 0; i < 4; ++i)
                    bytes += static_cast<char>((word >> (8 * i)) & 0xFF);
            }
        }
        std::vector<std::string> texts;
        size_t start = 0;
        for (size_t end = bytes.find('\0'); end != std::string::npos;
             end = bytes.find('\0', start)) {
            texts.push_back(bytes.substr(start, end - start));
            // The rest of the last piece after the NUL is padding.
            start = (end / 8 + 1) * 8;
            if (start >= bytes.size()) break;
        }
        return texts;
    }
    void ClearCommands() const { port::control::ClearForeignMessages(mHost); }

    HWND mHost = nullptr;
    std::unique_ptr<TPlatform> mApp;
};

}  // namespace online_test
