/*
 * Loads the image entries of a texture set. GVTextures keeps the folder and the owner for the set.
 * CreateItem builds a GVTexture in that folder from one element and deletes it when its Load
 * fails. A texture's path becomes folder plus name, and the set uses that path as its key.
 */
#include "gv/gvtexture.h"

#include <cstring>

#include "foundation/xml/xmlnode.h"
#include "gv/attributes.h"
#include "platform/texture/texture.h"

GVTexture::GVTexture(const str& folder) : GVBase(kTexture), path(folder) {}

bool GVTexture::Load(TXmlNode* node, GVBase* owner) {
    if (!GVBase::Load(node, owner)) return false;
    str name = node->GetAttribute("name");
    if (name.Length() == 0) return false;
    str folder = node->GetAttribute("path");
    // A non-empty path replaces the constructor's folder, and the name is appended without a
    // separator: folder "anim/" and name "a.png" give "anim/a.png".
    if (folder.Length() != 0) path = folder;
    centering = CenteringFromText(node->GetAttribute("centering"));
    path = path + name;
    // The pixels wait for the first draw, lock or pick: a description is loaded long before
    // most of its pictures are shown.
    texture = TTexture::Get(path, TTexture::kGetDeferred);

    str minReg = node->GetAttribute("min_reg");
    // x is read from the whole text and y from what follows the first comma. Without a comma, both
    // take kNoMinReg, which Save writes back as an empty attribute.
    const char* comma = std::strchr(minReg.c_str(), ',');
    if (comma != nullptr) {
        minRegX = TextToInt(minReg);
        minRegY = TextToInt(str(comma + 1));
    } else {
        minRegX = kNoMinReg;
        minRegY = kNoMinReg;
    }
    // The other fields are already set when the image is missing; the false result makes
    // CreateItem delete the texture.
    return texture != nullptr;
}

bool GVTexture::Save(TXmlNode* node) {
    if (node == nullptr) return false;
    node->SetAttribute("centering", CenteringToText(centering));
    // min_reg counts as given when either coordinate differs from kNoMinReg.
    bool given = !(minRegX == kNoMinReg && minRegY == kNoMinReg);
    node->SetAttribute("min_reg", given ? str::Format("%d,%d", minRegX, minRegY) : str());
    return true;
}

GVBase* GVTexture::CopyTo(GVBase* target) {
    (void)target;
    return nullptr;
}

GVTextures::GVTextures(const str& folder)
    : GVConteiner<GVTexture, str>(kTextures, "img"), mFolder(folder) {}

bool GVTextures::Load(TXmlNode* node, GVBase* owner) {
    if (node == nullptr) return false;
    str folder = node->GetAttribute("path");
    if (folder.Length() != 0) mFolder = folder;
    mOwner = owner;
    return GVConteiner<GVTexture, str>::Load(node, owner);
}

GVTexture* GVTextures::CreateItem(TXmlNode* node) {
    // Each item starts from the folder as it stands after this set's Load read its own path
    // attribute.
    GVTexture* texture = new GVTexture(mFolder);
    if (!texture->Load(node, this)) {
        delete texture;
        return nullptr;
    }
    return texture;
}
