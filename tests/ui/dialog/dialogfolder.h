// The greeting dialog's game, for the runs that play it end to end (the headless test in ui_tests
// and ui_screens' "dialog" scene): its scripts (assets/ beside this file, our own content), the
// built default font and its pictures, written here as PNG files in plain colours, copied into a
// program folder's "assets/". The layout the runs check is the one assets/scripts/hello.lua sets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/imagewriter.h"
#include "support/tempdir.h"

namespace dialogtest {

// The pictures' colours, 0xRRGGBB.
constexpr uint32_t kPanel = 0x283C64;
constexpr uint32_t kField = 0xF0F0E6;
constexpr uint32_t kButton = 0x3070C0;
constexpr uint32_t kButtonPressed = 0xC04030;
constexpr uint32_t kButtonRollover = 0x50A0E0;

// The screen the game's main function sets up, and the panel centred on it.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 240;
constexpr int kPanelLeft = (kScreenWidth - kPanelWidth) / 2;
constexpr int kPanelTop = (kScreenHeight - kPanelHeight) / 2;
// Inside the panel: the title's box, the field's, and the buttons' (120 x 48 pictures).
constexpr int kTitleTop = 20, kTitleBottom = 60;
constexpr int kFieldLeft = 56, kFieldTop = 88, kFieldRight = 344, kFieldBottom = 120;
constexpr int kOkLeft = 50, kCancelLeft = 230, kButtonTop = 160;
constexpr int kButtonWidth = 120, kButtonHeight = 48;

// A PNG of one colour.
inline std::string SolidPng(int width, int height, uint32_t rgb) {
    testing_support::PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = 2;  // RGB
    for (int i = 0; i < width * height; ++i) {
        image.samples.push_back(static_cast<uint16_t>((rgb >> 16) & 0xFF));
        image.samples.push_back(static_cast<uint16_t>((rgb >> 8) & 0xFF));
        image.samples.push_back(static_cast<uint16_t>(rgb & 0xFF));
    }
    return testing_support::WritePng(image);
}

// Fills the folder (a program folder's "assets/") with the dialog's game; empty, or what failed.
inline std::string MakeDialogAssets(const std::string& scriptsSource, const std::string& fontFile,
                                    const std::string& assets) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(assets + "/fonts", error);
    fs::create_directories(assets + "/images", error);
    fs::copy(scriptsSource, assets,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) return "copying " + scriptsSource + ": " + error.message();
    fs::copy_file(fontFile, assets + "/fonts/default.mvec", fs::copy_options::overwrite_existing,
                  error);
    if (error) return "copying " + fontFile + ": " + error.message();
    struct Picture {
        const char* name;
        int width, height;
        uint32_t rgb;
    };
    const Picture pictures[] = {
        {"panel.png", kPanelWidth, kPanelHeight, kPanel},
        {"field.png", 300, 40, kField},
        {"button.png", kButtonWidth, kButtonHeight, kButton},
        {"buttondown.png", kButtonWidth, kButtonHeight, kButtonPressed},
        {"buttonover.png", kButtonWidth, kButtonHeight, kButtonRollover},
    };
    for (const Picture& picture : pictures) {
        std::string path = assets + "/images/" + picture.name;
        if (!testing_support::WriteFileBytes(path,
                                             SolidPng(picture.width, picture.height, picture.rgb)))
            return "writing " + path;
    }
    return {};
}

}  // namespace dialogtest
