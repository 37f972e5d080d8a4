/*
 * An animated texture pairs a sprite sheet with an animation description loaded from an .xml or
 * .anm file, and its current frame picks the rectangle of the sheet to draw. Get first looks in
 * the asset manager under a key built from the name and both overrides. On a miss it creates and
 * registers a new texture, then loads the description and then the sheet image. Draw narrows the
 * caller's draw spec to the current frame (registration offset, frame transform, source rectangle,
 * opacity) and hands it to the base texture. Width and height are the current frame's, or zero
 * when there is none.
 */
#include "platform/animation/animatedtexture.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "foundation/assetmanager.h"
#include "foundation/file/file.h"
#include "math/mat3.h"
#include "platform/draw/drawspec.h"
#include "platform/draw/renderer.h"
#include "platform/texture/texturedata.h"

namespace {

// Frame rectangles come from files and source rectangles from scripts: their sums are taken in
// 64 bits and brought back into the int range.
int ClampToInt(int64_t value) {
    // For example, a frame at INT_MAX - 10 with width 20 gives a right edge of INT_MAX, not a
    // wrapped negative value.
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

bool ContainsIgnoringCase(const str& text, const char* needle) {
    // The match ignores case and may sit anywhere in the text, so "Walk.XML" counts as an .xml
    // path.
    return text.Find(needle, str::kIgnoreCase) != str::npos;
}

// The name up to and including its last '/' or '\'; empty without one.
str DirectoryOf(const str& name) {
    // end stays one past the last separator: "anims\hero" gives end 6 and returns "anims\".
    unsigned int end = 0;
    unsigned int length = name.Length();
    for (unsigned int i = 0; i < length; ++i)
        if (name.GetAt(i) == '/' || name.GetAt(i) == '\\') end = i + 1;
    return name.Substring(0, end);
}

}  // namespace

TAnimatedTexture::TAnimatedTexture(const str& name) : mAnimation(new TAnimationData) {
    mAnimation->mFileName = name;
}

TAnimatedTexture::~TAnimatedTexture() = default;

const TAnimationFrame* TAnimatedTexture::CurrentFrame() const {
    // Any index outside 0 to count-1 yields no frame, so width and height read 0 and Draw does
    // nothing.
    int32_t index = mAnimation->mCurrentFrame;
    if (index < 0 || index >= mAnimation->GetFrameCount()) return nullptr;
    return &mAnimation->mFrames[static_cast<size_t>(index)];
}

int TAnimatedTexture::GetWidth() const {
    const TAnimationFrame* frame = CurrentFrame();
    return frame != nullptr ? frame->mWidth : 0;
}

int TAnimatedTexture::GetHeight() const {
    const TAnimationFrame* frame = CurrentFrame();
    return frame != nullptr ? frame->mHeight : 0;
}

void TAnimatedTexture::Draw(const TDrawSpec& spec) {
    const TAnimationFrame* frame = CurrentFrame();
    if (frame == nullptr || frame->mWidth == 0) return;

    TDrawSpec copy = spec;
    if ((spec.mFlags & TDrawSpec::kUseOffset) == 0) {
        copy.mFlags |= TDrawSpec::kUseOffset;
        // A flipped frame keeps its registration point where the unflipped one has it.
        float x = static_cast<float>(frame->mRegX);
        float y = static_cast<float>(frame->mRegY);
        // Mirrors the point within the current frame: a width of 64 and mRegX 10 give an x of 54
        // when flipped horizontally.
        if ((spec.mFlags & TDrawSpec::kFlipHorizontal) != 0) x = static_cast<float>(GetWidth()) - x;
        if ((spec.mFlags & TDrawSpec::kFlipVertical) != 0) y = static_cast<float>(GetHeight()) - y;
        copy.mOffset = TVec2(x, y);
    }
    if (frame->HasTransform()) {
        const float* t = frame->mTransform;
        // The six stored values are the 2x2 linear part, two values per row, with the translation
        // in the third row.
        TMat3 own(t[0], t[1], 0.0f, t[2], t[3], 0.0f, t[4], t[5], 1.0f);
        // Row vectors: the frame's transform applies first.
        TMat3::Multiply(copy.mTransform, own, spec.mTransform);
    }
    // The frame's own rectangle in sheet coordinates, with right and bottom one past the last
    // pixel.
    TRect frameRect{frame->mX, frame->mY,
                    ClampToInt(static_cast<int64_t>(frame->mX) + frame->mWidth),
                    ClampToInt(static_cast<int64_t>(frame->mY) + frame->mHeight)};
    if ((spec.mFlags & TDrawSpec::kUseSourceRect) == 0) {
        copy.mFlags |= TDrawSpec::kUseSourceRect;
        copy.mSourceRect = frameRect;
    } else {
        const TRect& s = spec.mSourceRect;
        // The caller's source rectangle is relative to the frame. It is shifted into sheet
        // coordinates and cut to the frame so it cannot reach a neighbour. For a frame at (100,0)
        // sized 32x32, source (16,0,64,32) becomes (116,0,164,32) and is cut to (116,0,132,32).
        TRect moved{ClampToInt(static_cast<int64_t>(s.left) + frame->mX),
                    ClampToInt(static_cast<int64_t>(s.top) + frame->mY),
                    ClampToInt(static_cast<int64_t>(s.right) + frame->mX),
                    ClampToInt(static_cast<int64_t>(s.bottom) + frame->mY)};
        copy.mSourceRect = TRect::Intersect(moved, frameRect);
    }
    // The frame's opacity scales the caller's opacity rather than replacing it.
    copy.mOpacity *= frame->mOpacity;
    TTexture::Draw(copy);
}

void TAnimatedTexture::CopyRectTo(int x, int y, const TRect* source,
                                  std::shared_ptr<TTexture> target) {
    TTextureData* data = GetData();
    // Nothing is copied without texture data or while the renderer is in a draw.
    if (data == nullptr || TRenderer::GetInstance()->IsDrawing()) return;
    if (source == nullptr) {
        data->CopyRect(x, y, nullptr, target);
        return;
    }
    // Clipped to the sheet, not to the current frame.
    TRect clipped = *source;
    int width = static_cast<int>(data->GetWidth());
    int height = static_cast<int>(data->GetHeight());
    if (clipped.left < 0) clipped.left = 0;
    if (clipped.top < 0) clipped.top = 0;
    if (clipped.right > width) clipped.right = width;
    if (clipped.bottom > height) clipped.bottom = height;
    // A source lying wholly outside the sheet leaves an empty rectangle and copies nothing.
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return;
    data->CopyRect(x, y, &clipped, target);
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const str& name, const str& imageOverride,
                                                        const str& maskOverride) {
    if (std::shared_ptr<TAnimatedTexture> cached =
            FindCached(MakeKey(name, imageOverride, maskOverride)))
        return cached;
    std::shared_ptr<TAnimatedTexture> texture = CreateRegistered(name, imageOverride, maskOverride);
    // On a failed load the caller gets null; the texture was already added to the manager under
    // its key.
    if (!texture->Load(imageOverride, maskOverride) || !texture->LoadSheet()) return nullptr;
    return texture;
}

str TAnimatedTexture::MakeKey(const str& name, const str& imageOverride, const str& maskOverride) {
    // With no overrides the key for "hero" is "hero::".
    return name + ":" + imageOverride + ":" + maskOverride;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::FindCached(const str& key) {
    TAssetManager* manager = GetAssetManager();
    if (manager == nullptr) return nullptr;
    return AssetCast<TAnimatedTexture>(manager->FindAsset(key));
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::CreateRegistered(const str& name,
                                                                     const str& imageOverride,
                                                                     const str& maskOverride) {
    auto texture = std::make_shared<TAnimatedTexture>(name);
    if (TAssetManager* manager = GetAssetManager())
        manager->AddAsset(MakeKey(name, imageOverride, maskOverride), texture);
    return texture;
}

str TAnimatedTexture::MakeScript(int32_t frameCount) {
    // Built in a growing buffer and made a str once: an animation may have a million frames, and
    // a str grows to the exact size on every append.
    std::string script = "function DoAnim()\n    delay(60);\n";
    // A frameCount of 3 gives a "frames{1,2,3};" line between the delay and "end". Zero or a
    // negative count leaves the frames line out.
    if (frameCount >= 1) {
        script += "    frames{";
        char number[16];
        for (int32_t i = 1; i <= frameCount; ++i) {
            if (i > 1) script += ',';
            // The length is snprintf's return value, and the buffer is filled while arguments are
            // evaluated, before append reads it. 16 characters hold any int32 value.
            script.append(number,
                          static_cast<size_t>(std::snprintf(number, sizeof number, "%d", i)));
        }
        script += "};\n";
    }
    script += "end\n";
    return str(script.data(), static_cast<int>(script.size()));
}

bool TAnimatedTexture::Load(const str& imageOverride, const str& maskOverride) {
    const str& name = mAnimation->mFileName;
    str path = name;
    // The name is tried as given, then with ".xml", then with ".anm"; the first existing path is
    // used.
    if (!FileExists(path)) {
        path = name + ".xml";
        if (!FileExists(path)) {
            path = name + ".anm";
            if (!FileExists(path)) return false;
        }
    }
    bool loaded;
    // ".xml" is checked before ".anm", and a path with neither fails.
    if (ContainsIgnoringCase(path, ".xml"))
        loaded = LoadXml(path);
    else if (ContainsIgnoringCase(path, ".anm"))
        loaded = LoadAnm(path);
    else
        return false;
    if (!loaded) return false;

    mAnimation->mDirectory = DirectoryOf(name);
    // An empty override keeps the image or mask name read from the description file.
    if (imageOverride.Length() != 0) mAnimation->mImageName = imageOverride;
    if (maskOverride.Length() != 0) mAnimation->mMaskName = maskOverride;
    return true;
}

bool TAnimatedTexture::LoadSheet() {
    TTextureData* data = GetData();
    // The sheet is marked as having alpha and not taking alpha from the image, before anything
    // loads.
    data->SetFlags(static_cast<uint8_t>((data->GetFlags() | TTextureData::kHasAlpha) &
                                        ~TTextureData::kAlphaFromImage));
    const str& directory = mAnimation->mDirectory;
    const str& image = mAnimation->mImageName;
    const str& mask = mAnimation->mMaskName;
    // Each load tries the name under the description's directory first, then the bare name.
    if (mask.Length() != 0) {
        return data->Load((directory + image).c_str(), (directory + mask).c_str()) ||
               data->Load(image.c_str(), mask.c_str());
    }
    return data->Load((directory + image).c_str(), nullptr) || data->Load(image.c_str(), nullptr);
}
