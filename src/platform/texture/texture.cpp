/*
 * Implements the shared texture asset. The getters build a cache key and return any live texture
 * under it; otherwise they register a new TTexture under that key before loading its data.
 * Deferred PNG loads wait in PendingTextures and are decoded by DecodeOnePending, or by
 * DecodeIfPending at the first draw, copy, lock or size query that needs real pixels or surface
 * sizes. Draw turns a TDrawSpec into one textured triangle-fan quad, with texture coordinates
 * divided by the surface size, not the image size. Most methods return early when mData is null.
 */
#include "platform/texture/texture.h"

#include <cinttypes>
#include <deque>
#include <utility>

#include "foundation/assetmanager.h"
#include "platform/draw/drawspec.h"
#include "platform/draw/quadvertices.h"
#include "platform/draw/renderer.h"
#include "platform/draw/vertexbatch.h"
#include "platform/texture/texturedata.h"
#include "platform/texture/texturedatasource.h"

namespace {

// The textures whose images wait to be decoded, in the order of their loads (main thread only).
// A texture that went, or was decoded by its first use, is dropped when met.
std::deque<std::weak_ptr<TTexture>>& PendingTextures() {
    // Weak pointers, so waiting in the queue does not keep a texture alive; the function-local
    // static is built on first use.
    static std::deque<std::weak_ptr<TTexture>> pending;
    return pending;
}

}  // namespace

// The data object comes from the platform's data source, so the same TTexture gets device data or
// in-memory data.
TTexture::TTexture() : mData(CreateTextureData()) {}

TTexture::~TTexture() {
    TAssetManager* manager = GetAssetManager();
    // Only data without an image name has its address key removed; a file texture's key is left
    // alone here.
    if (mData != nullptr && mData->GetImageName().Length() == 0 && manager != nullptr)
        manager->RemoveAsset(MakeCreatedKey(this));
}

void TTexture::Release() {
    if (mData != nullptr) mData->Release();
}

void TTexture::Restore() {
    // A waiting image has no surface to restore; it is decoded when first needed.
    if (mData != nullptr && !mData->IsDecodePending()) mData->Restore();
}

void TTexture::DecodeNow() const {
    mData->DecodePending();
}

bool TTexture::DecodeOnePending() {
    std::deque<std::weak_ptr<TTexture>>& pending = PendingTextures();
    // Entries whose texture died, or was already decoded by its first use, are popped and skipped.
    // Example: a queue of [dead, decoded, pending A] pops all three and decodes A.
    while (!pending.empty()) {
        std::shared_ptr<TTexture> texture = pending.front().lock();
        pending.pop_front();
        if (texture != nullptr && texture->IsDecodePending()) {
            texture->DecodeNow();
            return true;
        }
    }
    return false;
}

[[gnu::hot]] void TTexture::Draw(const TDrawSpec& spec) {
    TRenderer* renderer = TRenderer::GetInstance();
    // Simple textures are off-screen surfaces, never drawn as sprites.
    if (mData == nullptr || !renderer->IsIn2d() || IsSimple()) return;
    // The surface's size, which the texture coordinates divide by, comes with the pixels.
    DecodeIfPending();

    // Without kUseSourceRect the whole image, not the whole surface, is drawn.
    TRect source = (spec.mFlags & TDrawSpec::kUseSourceRect) != 0
                       ? spec.mSourceRect
                       : TRect{0, 0, GetWidth(), GetHeight()};
    // In 64 bits: a rectangle from a script may span the whole int range.
    float w = static_cast<float>(static_cast<int64_t>(source.right) - source.left);
    float h = static_cast<float>(static_cast<int64_t>(source.bottom) - source.top);
    // Without the offset the quad is centred on the transform's origin.
    TVec2 origin =
        (spec.mFlags & TDrawSpec::kUseOffset) != 0 ? -spec.mOffset : TVec2(-w * 0.5f, -h * 0.5f);
    // The corners run top-left, top-right, bottom-right, bottom-left, the order the triangle fan
    // at the end walks.
    TVec2 corners[4] = {origin, origin + TVec2(w, 0.0f), origin + TVec2(w, h),
                        origin + TVec2(0.0f, h)};
    if ((spec.mFlags & TDrawSpec::kFlipVertical) != 0) {
        // Swapping y between each corner and the one diagonal to it moves the vertex carrying the
        // image's top to the bottom of the same rectangle. The x swaps below do the same from left
        // to right.
        std::swap(corners[0].y, corners[2].y);
        std::swap(corners[1].y, corners[3].y);
    }
    if ((spec.mFlags & TDrawSpec::kFlipHorizontal) != 0) {
        std::swap(corners[0].x, corners[1].x);
        std::swap(corners[2].x, corners[3].x);
    }

    // A texture without a surface has no size to divide by; its coordinates stay 0.
    float surfaceWidth = static_cast<float>(mData->GetSurfaceWidth());
    float surfaceHeight = static_cast<float>(mData->GetSurfaceHeight());
    auto u = [&](int x) {
        return surfaceWidth > 0.0f ? static_cast<float>(x) / surfaceWidth : 0.0f;
    };
    auto v = [&](int y) {
        return surfaceHeight > 0.0f ? static_cast<float>(y) / surfaceHeight : 0.0f;
    };
    // Example: a 100 × 30 image on a 128 × 128 surface, drawn whole, gets coordinates from (0, 0)
    // to (0.78125, 0.234375).
    const TVec2 textureCoords[2] = {TVec2(u(source.left), v(source.top)),
                                    TVec2(u(source.right), v(source.bottom))};

    TLVertex vertices[4];
    BuildQuadVertices(TVec2(), vertices, corners, textureCoords, spec.mTransform, spec.mOpacity,
                      spec.mColor.x, spec.mColor.y, spec.mColor.z);
    // GetShared gives an empty pointer for a texture that no shared pointer owns.
    renderer->SetTexture(GetShared());
    // kKeepBlendMode leaves whatever blend mode the renderer already has.
    if (spec.mBlendMode != TDrawSpec::kKeepBlendMode) renderer->SetBlendMode(spec.mBlendMode);
    TVertexBatch batch = TVertexBatch::Kind2(vertices, 4);
    renderer->DrawVertices(TRenderer::kTriangleFan, &batch);
}

void TTexture::DrawAt(float x, float y, float opacity, float scale, float rotation,
                      uint32_t flags) {
    if (mData == nullptr || !TRenderer::GetInstance()->IsIn2d()) return;
    TDrawSpec spec(x, y, opacity, scale, flags);
    spec.mTransform.Rotate(rotation);
    Draw(spec);
}

void TTexture::CopyRectTo(int x, int y, const TRect* source, std::shared_ptr<TTexture> target) {
    // Copies are refused while the renderer is drawing. Source and target are both decoded first,
    // so neither side copies undecoded pixels.
    if (mData == nullptr || TRenderer::GetInstance()->IsDrawing()) return;
    DecodeIfPending();
    if (target != nullptr) target->DecodeIfPending();
    // A null source is passed on unclipped; the data object takes it as the whole image.
    if (source == nullptr) {
        mData->CopyRect(x, y, nullptr, target);
        return;
    }
    // Clipped as signed numbers: a rectangle wholly outside the image copies nothing.
    TRect clipped = *source;
    int width = GetWidth();
    int height = GetHeight();
    if (clipped.left < 0) clipped.left = 0;
    if (clipped.top < 0) clipped.top = 0;
    if (clipped.right > width) clipped.right = width;
    if (clipped.bottom > height) clipped.bottom = height;
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return;
    mData->CopyRect(x, y, &clipped, target);
}

int TTexture::GetWidth() const {
    return mData != nullptr ? static_cast<int>(mData->GetWidth()) : 0;
}

int TTexture::GetHeight() const {
    return mData != nullptr ? static_cast<int>(mData->GetHeight()) : 0;
}

std::shared_ptr<TTexture> TTexture::Get(const str& name, int flags) {
    // Only kGetAlpha and kGetMipmap enter the key, so requests with kGetNoAlpha or kGetDeferred
    // share an entry with plain requests.
    str key = MakeKey(name, (flags & kGetAlpha) != 0, (flags & kGetMipmap) != 0, false);
    if (std::shared_ptr<TTexture> cached = FindCached(key)) return cached;
    std::shared_ptr<TTexture> texture = CreateRegistered(key);
    TTextureData* data = texture->mData.get();
    uint8_t dataFlags = data->GetFlags();
    if ((flags & kGetAlpha) != 0)
        dataFlags |= TTextureData::kHasAlpha;
    else if ((flags & kGetNoAlpha) != 0)
        dataFlags &= ~TTextureData::kHasAlpha;
    else
        dataFlags |= TTextureData::kAlphaFromImage;
    if ((flags & kGetMipmap) != 0) dataFlags |= TTextureData::kMipmaps;
    data->SetFlags(dataFlags);
    if (!data->Load(name.c_str(), nullptr, (flags & kGetDeferred) != 0)) return nullptr;
    // Only a load that actually deferred joins the queue; other images come back fully loaded.
    if (data->IsDecodePending()) PendingTextures().push_back(texture);
    return texture;
}

std::shared_ptr<TTexture> TTexture::GetWithMask(const str& name, const str& maskName, int flags) {
    str key = MakeMaskKey(name, maskName, (flags & kGetMipmap) != 0, false);
    if (std::shared_ptr<TTexture> cached = FindCached(key)) return cached;
    std::shared_ptr<TTexture> texture = CreateRegistered(key);
    TTextureData* data = texture->mData.get();
    // The mask supplies alpha, so kHasAlpha is set whatever the flags, and deferral is never asked
    // for.
    uint8_t dataFlags = data->GetFlags() | TTextureData::kHasAlpha;
    if ((flags & kGetMipmap) != 0) dataFlags |= TTextureData::kMipmaps;
    data->SetFlags(dataFlags);
    if (!data->Load(name.c_str(), maskName.c_str())) return nullptr;
    return texture;
}

std::shared_ptr<TTexture> TTexture::GetCursorTexture(const str& name) {
    str key = MakeKey(name, false, false, true);
    if (std::shared_ptr<TTexture> cached = FindCached(key)) return cached;
    std::shared_ptr<TTexture> texture = CreateRegistered(key);
    TTextureData* data = texture->mData.get();
    // The ":s" in the key keeps a cursor texture apart from a sprite texture made from the same
    // file.
    data->SetFlags(data->GetFlags() | TTextureData::kSimple | TTextureData::kAlphaFromImage);
    if (!data->Load(name.c_str(), nullptr)) return nullptr;
    return texture;
}

std::shared_ptr<TTexture> TTexture::Create(int width, int height, bool alpha) {
    // An empty key makes CreateRegistered use the address key, which the destructor removes again.
    std::shared_ptr<TTexture> texture = CreateRegistered("");
    TTextureData* data = texture->mData.get();
    uint8_t dataFlags = data->GetFlags() | TTextureData::kCreated;
    // Only kHasAlpha is set or cleared by alpha; the other flags the data already had stay as they
    // were.
    dataFlags =
        alpha ? (dataFlags | TTextureData::kHasAlpha) : (dataFlags & ~TTextureData::kHasAlpha);
    data->SetFlags(dataFlags);
    if (!data->CreateSurface(width, height, true)) return nullptr;
    return texture;
}

str TTexture::MakeKey(const str& name, bool alpha, bool mipmap, bool simple) {
    str key = name;
    // Example: "ui\\button.png" with alpha and mipmap gives "ui/button.png:a:m:tex", so both slash
    // styles find the same entry.
    key.Replace("\\", "/", str::kAllOccurrences);
    if (alpha) key += ":a";
    if (mipmap) key += ":m";
    if (simple) key += ":s";
    return key + ":tex";
}

str TTexture::MakeMaskKey(const str& name, const str& maskName, bool mipmap, bool simple) {
    str key = name + ":" + maskName;
    if (mipmap) key += ":m";
    if (simple) key += ":s";
    return key + ":tex";
}

str TTexture::MakeCreatedKey(const TTexture* texture) {
    return str::Format("%" PRIxPTR ":tex:r", reinterpret_cast<uintptr_t>(texture));
}

std::shared_ptr<TTexture> TTexture::FindCached(const str& key) {
    TAssetManager* manager = GetAssetManager();
    // Without an asset manager there is no cache, and CreateRegistered then registers nothing, so
    // every getter makes a fresh texture.
    if (manager == nullptr) return nullptr;
    return AssetCast<TTexture>(manager->FindAsset(key));
}

std::shared_ptr<TTexture> TTexture::CreateRegistered(const str& key) {
    // Made before the key is chosen, because an empty key is derived from the new object's
    // address.
    std::shared_ptr<TTexture> texture = std::make_shared<TTexture>();
    TAssetManager* manager = GetAssetManager();
    if (manager != nullptr)
        manager->AddAsset(key.Length() != 0 ? key : MakeCreatedKey(texture.get()), texture);
    return texture;
}

[[gnu::hot]] std::shared_ptr<TTexture> TTexture::GetShared() {
    // Every sprite drawn asks for this: shared_from_this takes the reference in one atomic step.
    // It throws only for a texture that no shared pointer owns, or owns any longer.
    try {
        return std::static_pointer_cast<TTexture>(shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        return nullptr;
    }
}

bool TTexture::HasAlpha() const {
    return mData != nullptr && (mData->GetFlags() & TTextureData::kHasAlpha) != 0;
}

[[gnu::hot]] bool TTexture::IsSimple() const {
    return mData != nullptr && (mData->GetFlags() & TTextureData::kSimple) != 0;
}

bool TTexture::Lock(uint32_t** pixels, int* pitch) {
    if (mData == nullptr) return false;
    // Decoded first, so Lock hands out the image's pixels and not a pending texture's missing
    // surface.
    DecodeIfPending();
    return mData->Lock(pixels, pitch);
}

void TTexture::Unlock() {
    if (mData != nullptr) mData->Unlock();
}

void TTexture::GetAllocatedSize(int* width, int* height) const {
    // Without data the allocated size is 0 × 0.
    if (mData == nullptr) {
        *width = 0;
        *height = 0;
        return;
    }
    // The borders are the surface's, which comes with the pixels.
    DecodeIfPending();
    mData->GetAllocatedSize(width, height);
}
