/*
 * Hands the platform a task that waits for one more frame to be drawn and then decodes one waiting
 * picture per Execute, going on while TTexture::DecodeOnePending answers true.
 */
#include "screens/pendingpictures.h"

#include <cstdint>

#include "foundation/task/task.h"
#include "platform/platform.h"
#include "platform/texture/texture.h"
#include "ui/windowmanager.h"

namespace {

uint64_t FramesDrawn() {
    TWindowManager* manager = TWindowManager::Get();
    return manager != nullptr ? manager->GetFramesDrawn() : 0;
}

class GPendingPictureDecoder : public TTask {
public:
    bool Execute() override {
        // The frame that shows what the loader was hiding goes first.
        if (FramesDrawn() <= mFramesAtStart) return true;
        return TTexture::DecodeOnePending();
    }

private:
    // Taken when the task is made, so the first frame drawn after that lets decoding begin; with
    // no window manager both counts are 0.
    const uint64_t mFramesAtStart = FramesDrawn();
};

}  // namespace

void StartDecodingPendingPictures() {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->AddTask(new GPendingPictureDecoder);
}
