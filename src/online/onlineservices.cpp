/*
 * Fills the platform layer's hook table with the portal and computer-identifier functions and
 * installs it, then sets the movie player factory, which makes a new TFlashPlayer on the given
 * file.
 */
#include "online/onlineservices.h"

#include "online/computerid.h"
#include "online/flashplayer.h"
#include "online/portal.h"
#include "platform/onlinehooks.h"
#include "ui/movieplayer.h"

namespace {

TMoviePlayer* MakeFlashPlayer(const str& file) {
    return new TFlashPlayer(file);
}

}  // namespace

void RegisterOnlineServices() {
    onlinehooks::THooks hooks;
    hooks.getPortalPauseTime = &GetPortalPauseTime;
    hooks.isZylomMode = &IsZylomMode;
    hooks.getComputerId = &GetComputerId;
    hooks.enableMsnMode = &EnableMsnMode;
    hooks.enableZylomMode = &EnableZylomMode;
    onlinehooks::Install(hooks);
    SetMoviePlayerFactory(&MakeFlashPlayer);
}
