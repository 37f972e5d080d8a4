/*
 * Tests the platform's clipboard inside the main window fixture, where each body runs through
 * RunWith with the platform it gives. Text stored through TPlatform is read back three ways:
 * through the platform, as the raw CF_TEXT bytes, and through the port layer. This is done with
 * and without UseUnicodeMode. Failures injected into single Win32 steps must give false or empty
 * text and leave the clipboard closed, and a Lua script's StringToClipboard must put its text
 * there too.
 */
#include <gtest/gtest.h>

#include <string>

#include "mainwindowfixture.h"
#include "platform/platform.h"
#include "port/system/globalmem.h"
#include "port/window/clipboard.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace startup_test {
namespace {

constexpr const char* kClipText = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // "é€😀"

// The CF_TEXT bytes on the clipboard, as a program would read them.
std::string ClipboardAnsiBytes() {
    std::string bytes;
    // A failed open yields a marker that differs from every text stored here, so it shows up as a
    // mismatch rather than as empty text.
    if (!OpenClipboard(nullptr)) return "<not opened>";
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        // Copies up to the first NUL while the block is locked, so the pointer is never used after
        // GlobalUnlock.
        bytes = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    // Closing here matters: the failure test reopens the clipboard to prove nothing left it open.
    CloseClipboard();
    return bytes;
}

TEST_F(MainWindowTest, ClipboardRoundTripInUnicodeMode) {
    UseUnicodeMode();
    RunWith("", [](TPlatform* platform) {
        EXPECT_TRUE(platform->StringToClipboard(kClipText));
        EXPECT_EQ(std::string(platform->GetClipboardText().c_str()), kClipText);
        // Stored as CF_TEXT with its bytes as they are; other programs read the text right.
        EXPECT_EQ(ClipboardAnsiBytes(), kClipText);
        std::string seen;
        ASSERT_TRUE(port::control::ClipboardText(&seen));
        EXPECT_EQ(seen, kClipText);

        // Written by the port layer directly, not through the platform, so the read below sees
        // text another program could have put there.
        port::control::SetClipboardText(
            "\xC3\xB1"
            "and\xC3\xBA \xF0\x9F\x98\x80");  // "ñandú 😀"
        EXPECT_EQ(std::string(platform->GetClipboardText().c_str()),
                  "\xC3\xB1"
                  "and\xC3\xBA \xF0\x9F\x98\x80");
    });
}

TEST_F(MainWindowTest, ClipboardRoundTripInAnsiModeKeepsTheBytes) {
    RunWith("", [](TPlatform* platform) {
        const char* latin = "caf\xE9";  // Windows-1252 bytes, not UTF-8
        // The empty string checks that storing nothing still succeeds and reads back as empty.
        for (const char* text : {latin, kClipText, ""}) {
            EXPECT_TRUE(platform->StringToClipboard(text)) << text;
            EXPECT_EQ(ClipboardAnsiBytes(), text);
            EXPECT_EQ(std::string(platform->GetClipboardText().c_str()), text);
        }
    });
}

TEST_F(MainWindowTest, ClipboardFailuresAnswerFalseOrEmpty) {
    RunWith("", [](TPlatform* platform) {
        ASSERT_TRUE(platform->StringToClipboard("kept"));
        // Each failing step answers false and leaves the clipboard closed.
        for (const char* operation :
             {"OpenClipboard", "GlobalAlloc", "GlobalLock", "SetClipboardData"}) {
            port::control::InjectFailure(operation, ERROR_ACCESS_DENIED, 1);
            EXPECT_FALSE(platform->StringToClipboard("lost")) << operation;
            port::control::ClearFailures();
            // Fails if the failed call returned without closing the clipboard.
            ASSERT_TRUE(OpenClipboard(nullptr)) << operation << " left the clipboard open";
            CloseClipboard();
        }
        EXPECT_EQ(std::string(platform->GetClipboardText().c_str()), "");  // emptied by the attempt

        ASSERT_TRUE(platform->StringToClipboard("kept"));
        // A failed open while reading gives empty text but leaves the stored text in place, as the
        // next read shows.
        port::control::InjectFailure("OpenClipboard", ERROR_ACCESS_DENIED, 1);
        EXPECT_EQ(std::string(platform->GetClipboardText().c_str()), "");
        port::control::ClearFailures();
        EXPECT_EQ(std::string(platform->GetClipboardText().c_str()), "kept");

        port::control::ClearClipboard();
        EXPECT_EQ(std::string(platform->GetClipboardText().c_str()), "");
    });
}

TEST_F(MainWindowTest, ScriptStringToClipboardPutsItsText) {
    RunWith("", [](TPlatform*) {
        TWindowScript* script = TWindowManager::Get()->GetScript();
        ASSERT_NE(script, nullptr);
        // The script's result in copied is not checked; only the clipboard contents are.
        script->DoLuaString("copied = StringToClipboard('from a script')");
        std::string seen;
        ASSERT_TRUE(port::control::ClipboardText(&seen));
        EXPECT_EQ(seen, "from a script");
    });
}

}  // namespace
}  // namespace startup_test
