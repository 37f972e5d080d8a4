// Hands the online services' answers to the layers below: to the platform layer's hooks
// (platform/onlinehooks.h) the portal's pause time, the second portal mode, the computer
// identifier and the two portal switches; to the window script its movie player
// (ui/movieplayer.h: TFlashPlayer, which plays nothing on this system). The program calls it once
// at start-up, before the application object is made.
#pragma once

void RegisterOnlineServices();
