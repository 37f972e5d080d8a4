// The pictures of the visual descriptions wait to be decoded until they are first drawn, locked
// or picked (TTexture::kGetDeferred), so that the start-up loader reads the descriptions alone
// and the main menu comes up without decoding sprite sheets it does not show. Once the loader is
// done, StartDecodingPendingPictures hands the platform's main task list a task that, after the
// next frame has been drawn, decodes the waiting pictures one a pass, oldest first, while the
// player looks at the menu; it ends when none waits. A picture needed earlier is decoded there
// and then by its first use.
//
// Main thread only.
#pragma once

// Nothing without an application object.
void StartDecodingPendingPictures();
