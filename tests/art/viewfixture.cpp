/*
 * Implements the recorded frame and the view fixture. SetUp points the renderer at the recording
 * sink, opens a draw frame that stays open, and builds the cast, the world manager and its views.
 * Draw updates the scene and renders each member in depth order. It turns every four-vertex draw
 * the sink recorded into a DrawnQuad in world pixels and tags it with the member that drew it.
 * DrawnFrame's statics filter, compose, bound and fingerprint those quads, and DrawnQuad::AlphaAt
 * maps a point back to a texel. TearDown releases the manager, then closes whatever is still open
 * and detaches the sink.
 */
#include "viewfixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "foundation/xml/xmlnode.h"
#include "gv/gvviewport.h"
#include "platform/draw/renderer.h"
#include "platform/texture/memorytexturedata.h"
#include "platform/texture/texture.h"
#include "simulation/definitions/definitionfiles.h"
#include "simulation/params/globaldata.h"

namespace art_test {

float DrawnQuad::AlphaAt(float x, float y) const {
    if (!Covers(x, y) || texture == nullptr) return 0.0f;
    // Only memory texture data with a surface can be read back; any other quad counts as
    // transparent.
    const auto* data = dynamic_cast<const TMemoryTextureData*>(texture->GetData());
    if (data == nullptr || !data->HasSurface()) return 0.0f;
    // Corner 0 holds the image's left top, corner 1 its right top, corner 3 its left bottom,
    // wherever a flip put them on the screen.
    const TLVertex& a = corners[0];
    const TLVertex& b = corners[1];
    const TLVertex& d = corners[3];
    // fx and fy are the point's fractions along the image's top and left edges, so a flipped quad
    // still reads from the image's left; a zero-length edge gives 0 instead of dividing by zero.
    // Example: a.x 100, b.x 164, x 132 gives fx 0.5.
    const float fx = b.x != a.x ? (x - a.x) / (b.x - a.x) : 0.0f;
    const float fy = d.y != a.y ? (y - a.y) / (d.y - a.y) : 0.0f;
    const float u = a.u + fx * (b.u - a.u);
    const float v = a.v + fy * (d.v - a.v);
    // The clamp keeps the far edge inside the surface: u 1.0 on a 64-wide surface floors to 64,
    // which becomes texel 63.
    const int tx = std::clamp(int(std::floor(u * float(data->GetSurfaceWidth()))), 0,
                              int(data->GetSurfaceWidth()) - 1);
    const int ty = std::clamp(int(std::floor(v * float(data->GetSurfaceHeight()))), 0,
                              int(data->GetSurfaceHeight()) - 1);
    // The pixel's top byte is its alpha.
    return float(data->GetPixel(uint32_t(tx), uint32_t(ty)) >> 24) / 255.0f * opacity;
}

std::vector<DrawnQuad> DrawnFrame::Of(const GVObject* object) const {
    std::vector<DrawnQuad> mine;
    for (const DrawnQuad& quad : quads) {
        // A quad belongs to the object when the object is its owner or any ancestor of the owner.
        for (const GVObject* o = quad.owner; o != nullptr; o = o->GetParentObject()) {
            if (o == object) {
                mine.push_back(quad);
                break;
            }
        }
    }
    return mine;
}

float DrawnFrame::AlphaAt(const std::vector<DrawnQuad>& quads, float x, float y) {
    // The quads compose as a product of transparencies, so order does not matter: two quads of 0.5
    // give 0.75, and an empty list gives 0.
    float clear = 1.0f;
    for (const DrawnQuad& quad : quads)
        clear *= 1.0f - quad.AlphaAt(x, y);
    return 1.0f - clear;
}

bool DrawnFrame::Bounds(const std::vector<DrawnQuad>& quads, float* left, float* top, float* right,
                        float* bottom) {
    // The first quad seeds the extremes, so no sentinel values are needed.
    if (quads.empty()) return false;
    *left = quads[0].left;
    *top = quads[0].top;
    *right = quads[0].right;
    *bottom = quads[0].bottom;
    for (const DrawnQuad& q : quads) {
        *left = std::min(*left, q.left);
        *top = std::min(*top, q.top);
        *right = std::max(*right, q.right);
        *bottom = std::max(*bottom, q.bottom);
    }
    return true;
}

std::string DrawnFrame::Signature(const std::vector<DrawnQuad>& quads) {
    std::ostringstream out;
    for (const DrawnQuad& q : quads) {
        // The texture pointer prints as an address, so signatures compare only within one process.
        out << q.texture << ":" << q.opacity;
        for (const TLVertex& c : q.corners)
            out << " " << c.x << "," << c.y << "," << c.u << "," << c.v;
        out << ";";
    }
    return out.str();
}

namespace {

std::vector<std::string> ReadCreatureNames() {
    std::vector<std::string> names;
    for (size_t i = 0; i < kDefinitionFileCount; ++i) {
        const std::string text = testing_support::ReadFileBytes(
            std::string(ART_GAME_FOLDER) + "/xml/logic/" + kDefinitionFiles[i] + ".xml");
        TXmlNode document;
        document.ParseString(text.c_str(), text.size());
        // Only a file whose root is "Creature" with an "Animator" child adds a name; a file that
        // parses to nothing is skipped.
        if (document.GetChildren().empty()) continue;
        const TXmlNode* root = document.GetChildren().front();
        const TXmlNode* animator = root->FindChild("Animator");
        if (std::string(root->GetName().c_str()) == "Creature" && animator != nullptr)
            names.push_back(animator->GetAttribute("Name").c_str());
    }
    return names;
}

std::vector<std::string> WithHyenas(std::vector<std::string> names) {
    // One hyena name per level is added after the creatures, which keeps their order.
    for (int level = 1; level <= GlobalData::kLevelCount; ++level)
        names.push_back("hyena_l" + std::to_string(level));
    return names;
}

}  // namespace

// GoogleTest asks a suite's parameter list again for every test of the suite, and every process
// registers them all, even one that runs a single case: the files are read once a process. The
// built folder is never changed under a running test, so the list cannot go stale.
const std::vector<std::string>& AnimalNames(bool hyenas) {
    // Function-local statics are initialised once, even with threads.
    static const std::vector<std::string> creatures = ReadCreatureNames();
    static const std::vector<std::string> withHyenas = WithHyenas(creatures);
    return hyenas ? withHyenas : creatures;
}

void ArtViewTest::SetUp() {
    BuiltArtTest::SetUp();
    port::control::SetSleepAdvancesClock(true);
    // The sink is set before BeginDraw, so every draw in the open frame is recorded.
    TRenderer::GetInstance()->SetSink(&mSink);
    ASSERT_TRUE(TRenderer::GetInstance()->BeginDraw(false));
    mCast = std::make_unique<testing_support::WorldCast>();
    ASSERT_TRUE(mCast->Loaded());
    mManager = std::make_unique<GVWorldManager>(&mScene, &mWorld);
    ASSERT_TRUE(mManager->Init());
    mWorld.SetViews(mManager.get(), nullptr);
    GVWorldCreature::ResetIdleVariations(1);
}

void ArtViewTest::TearDown() {
    mManager.reset();
    TRenderer* renderer = TRenderer::GetInstance();
    // Each step ends only what is still open, since a failed assertion can leave either state
    // behind.
    if (renderer->IsIn2d()) renderer->End2d();
    if (renderer->IsDrawing()) renderer->EndDraw(0);
    renderer->SetSink(nullptr);
    BuiltArtTest::TearDown();
}

DrawnFrame ArtViewTest::Draw() {
    // Clearing the records makes the indices below refer to this frame alone.
    mSink.mDraws.clear();
    DrawnFrame frame;
    mScene.UpdateObjects();
    TRenderer* renderer = TRenderer::GetInstance();
    // End2d is called only when this call entered 2-D.
    const bool entered = renderer->Begin2d();
    const GVRect& view = mScene.GetViewPort().GetRect();
    const TVec2 origin(view.left, view.top);
    for (GVObject* member : mScene.GetDepthOrder()) {
        // Every record after this mark is attributed to this member.
        const size_t before = mSink.mDraws.size();
        member->Render(view);
        for (size_t i = before; i < mSink.mDraws.size(); ++i) {
            const TRecordingRenderSink::Draw& draw = mSink.mDraws[i];
            if (draw.vertices.size() != 4) continue;
            DrawnQuad quad;
            quad.owner = member;
            quad.texture = draw.texture;
            std::copy(draw.vertices.begin(), draw.vertices.end(), quad.corners);
            // Adding the view's top-left turns screen coordinates into world pixels: with the view
            // at 200,100, a corner at x 10 lands at 210.
            for (TLVertex& corner : quad.corners) {
                corner.x += origin.x;
                corner.y += origin.y;
            }
            quad.left = quad.right = quad.corners[0].x;
            quad.top = quad.bottom = quad.corners[0].y;
            for (const TLVertex& v : quad.corners) {
                quad.left = std::min(quad.left, v.x);
                quad.right = std::max(quad.right, v.x);
                quad.top = std::min(quad.top, v.y);
                quad.bottom = std::max(quad.bottom, v.y);
            }
            // The opacity comes from the first vertex's diffuse alpha: 0x80 gives 128 / 255, about
            // 0.5.
            quad.opacity = float(draw.vertices[0].diffuse >> 24) / 255.0f;
            frame.quads.push_back(quad);
        }
    }
    if (entered) renderer->End2d();
    return frame;
}

void ArtViewTest::LookAt(const TVec2& point) {
    GVViewPort& port = mScene.GetViewPort();
    port.SetBounds({0, 0, mManager->GetWorldWidth(), mManager->GetWorldHeight()});
    const GVRect& rect = port.GetRect();
    // The view's top-left is placed half its size before the point: for 800 × 600 and point
    // 1000,700 it is 600,400.
    port.MoveTo(point + TVec2((rect.left - rect.right) / 2, (rect.top - rect.bottom) / 2));
}

void ArtViewTest::Advance(uint32_t ms) {
    // The clock moves on first, so the tasks it makes due then run.
    port::control::AdvanceTime(ms);
    mApp->UpdateTasks();
}

}  // namespace art_test
