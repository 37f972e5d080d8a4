// TFlashPlayer: the window script's movie player (ui/movieplayer.h), which would play a Flash
// movie of the game's assets over the game window by hosting the movie control in a child window
// of the main window. This system has neither the control nor a host for it: Create goes as far
// as finding the host missing and answers false, leaving no window and the window manager's movie
// bytes clear, so that the scripts go on without a movie (a splash screen shows its picture).
//
// Create's path on the way: the mouse capture released when the movie is to take input; at once
// false when the setting "dxbroken" reads as a number other than 0; otherwise the platform's
// cursor-shown flag saved and the cursor hidden (with input, the main window's class cursor set
// to the arrow), then, the host missing, the cursor shown again as saved and the class cursor put
// back.
//
// The static functions are the decisions a host would take, kept here for one: the control's
// ProgID and least version, the movie's text variables, the string-table labels handed to the
// movie, the movie's path and the version's major number.
//
// The window script owns the player it made. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/str.h"
#include "ui/movieplayer.h"

class TFlashPlayer : public TMoviePlayer {
public:
    // The movie: a file name below "assets/", or a path.
    explicit TFlashPlayer(const str& movie);
    ~TFlashPlayer() override;
    TFlashPlayer(const TFlashPlayer&) = delete;
    TFlashPlayer& operator=(const TFlashPlayer&) = delete;

    // False when nothing plays, which here is always.
    bool Create(bool loop, bool useVersion6, bool allowInput);
    // The window script's start: no loop.
    bool Create(bool translate, bool allowInput) override {
        return Create(false, translate, allowInput);
    }
    // False: there is no control.
    bool IsPlaying() override;
    // The control's major version; 0 without one.
    int GetFlashVersion();
    // Repaints the screen window with the screen's colour, resets the mouse image, clears the
    // window manager's movie-input byte when this player set it and shows or hides the cursor as
    // saved. Safe to call any number of times.
    void Close() override;

    const str& GetMovie() const { return mMovie; }

    struct TControlChoice {
        str progId;
        int requiredVersion;
    };
    // "ShockwaveFlash.ShockwaveFlash.4" with 4, or ".6" with 6 for useVersion6; a configured
    // major version ("flashmajorversion") above that takes its place, its text ending the ProgID.
    static TControlChoice ChooseControl(bool useVersion6, const str& configuredMajor);
    // The names of the movie's "textvarnames" list: each is ended by ";", so a last name without
    // one is not used; empty names are skipped.
    static std::vector<str> TextVariableNames(const str& list);
    // A string-table label handed to the movie: one that begins with "FLASH_" gives the variable
    // named by the rest; false for any other.
    static bool FlashLabelVariable(const str& label, str* variable);
    // The movie's full path: "assets/" and the name when that file exists, else the name alone
    // when it exists; false when neither does.
    static bool FindMoviePath(const str& movie, str* path);
    // The major version in the control's version number (its third byte).
    static int MajorVersion(uint32_t flashVersion) {
        return static_cast<int>((flashVersion >> 16) & 0xFF);
    }

private:
    str mMovie;
    // The platform's cursor-shown flag, taken at construction and again at Create.
    bool mSavedCursor = true;
    // Set while a movie that takes input is shown.
    bool mInputAllowed = false;
};
