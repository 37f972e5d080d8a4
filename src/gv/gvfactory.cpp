/*
 * Turns description names into objects. MakeKey builds a cache key from the description prefix,
 * the owner's chain of names and the name's part before "?". GetCreator picks the creator named
 * after "?", and CreateGuarded runs that creator's Create while it tracks the keys being loaded
 * and the nesting depth. Create fixes the mode at the outermost call and puts it back on return,
 * so loads started inside it (through MakeDescObjectFrom and Instantiate) follow the same mode.
 * Cached mode clones templates that LoadObjectDesc keeps in mCache, and direct mode loads fresh
 * objects; each object handed out has then passed the creator's Activate.
 */
#include "gv/gvfactory.h"

#include <cerrno>
#include <cstdlib>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "gv/gvchilds.h"
#include "gv/gvframe.h"
#include "gv/gvobject.h"
#include "gv/gvobjectcreator.h"
#include "gv/gvtexture.h"
#include "gv/keys/namemaskregistry.h"
#include "gv/keys/statekeys.h"

namespace {

// The object a context stands for: itself when it is an object, else its owner object (a child
// list's). parent: ask GetParent instead of GetOwner (the same object for both kinds).
GVObject* ObjectOf(GVBase* context, bool parent) {
    if (context == nullptr) return nullptr;
    GVBase* owner = parent ? context->GetParent() : context->GetOwner();
    // Only an object is answered; a null context, or a parent or owner of any other kind, gives
    // null.
    return owner != nullptr && owner->GetKind() == GVBase::kObject ? static_cast<GVObject*>(owner)
                                                                   : nullptr;
}

// The text up to the first c, or all of it.
str UpTo(const str& text, char c) {
    // FindChar answers npos when c is absent, so the whole text comes back.
    const unsigned int at = text.FindChar(c);
    return at == str::npos ? text : text.Substring(0, at);
}

// Puts the factory's mode back when a creation returns.
class ModeRestore {
public:
    // The mode is saved at construction and written back by the destructor on every return path of
    // Create, early ones included, so an outermost Create leaves the factory idle again.
    ModeRestore(int32_t& mode) : mMode(mode), mSaved(mode) {}
    ~ModeRestore() { mMode = mSaved; }

private:
    int32_t& mMode;
    int32_t mSaved;
};

}  // namespace

TXmlNode* GVFactory::GVObjectCreator::LoadDescription(const str& key,
                                                      std::unique_ptr<TXmlNode>& document) {
    // Any previous document in the caller's pointer is freed here; the returned element points
    // into the new document and lives only as long as it does.
    document = std::make_unique<TXmlNode>();
    // Only the file part is read: for "ui/level1.xml@panel@#2" that is "ui/level1.xml"; the rest
    // of the key is walked below the root's "main" child.
    document->LoadFile(UpTo(key, '@'));
    return FindObjectDescription(key, document->FindChild("main"));
}

void GVFactory::GVObjectCreator::FreeDescription(std::unique_ptr<TXmlNode>& document) {
    document.reset();
}

// The creators are registered here, in the factory's own file, so no program can link the
// factory without them.
std::map<str, GVFactory::CreatorClass>& GVFactory::CreatorClasses() {
    // Built once, on the first call; every later call answers the same map.
    static std::map<str, CreatorClass> classes = [] {
        std::map<str, CreatorClass> builtIn;
        builtIn["default"] = [](GVFactory* factory) { return new GVDefaultObjectCreator(factory); };
        builtIn["text"] = [](GVFactory* factory) { return new GVTextObjectCreator(factory); };
        return builtIn;
    }();
    return classes;
}

GVFactory& GVFactory::Instance() {
    // The templates hold name keys: the registry must outlive the factory, so it is made first.
    GNameMaskRegistry::Instance();
    GetStateKeys();
    static GVFactory factory;
    return factory;
}

GVFactory::GVFactory() {
    // The creator map finishes constructing before the factory does, so it is destroyed only after
    // the factory.
    CreatorClasses();
}

GVFactory::~GVFactory() {
    // Templates go while their creators still exist; the creators are cleared after.
    ReleaseAll();
    mDefaultCreator = nullptr;
    mCreators.clear();
}

void GVFactory::ReleaseAll() {
    // A template's destruction must not find itself in the cache half-erased: move it out first.
    std::map<str, std::shared_ptr<GVObject>> cache;
    // After the swap mCache is already empty when the first template's destructor runs.
    cache.swap(mCache);
    cache.clear();
}

str GVFactory::MakeKey(const str& name, GVObject* owner) const {
    // A name that starts with "?" has no description part and gets the empty key, which
    // CreateGuarded never tracks.
    if (name.GetAt(0) == '?') return str();
    if (name.Length() == 0 && owner == nullptr) return str();
    str part = UpTo(name, '?');
    // Reached only with an owner: an unnamed child is keyed by the owner's child count so far,
    // e.g. "#3" when the owner already has three.
    if (part.Length() == 0) part = str::Format("#%d", owner->GetChildCount());
    // The key is written into one buffer of its full length: a key is made for every object
    // the factory makes, and joining it piece by piece took an allocation for each piece.
    static constexpr char kExtension[] = ".xml";
    static constexpr int kExtensionLength = sizeof(kExtension) - 1;
    // The reserved length covers every piece appended below, so the appends never grow the buffer.
    unsigned int length = mDescriptionPrefix.Length() + kExtensionLength + part.Length() + 1;
    for (GVObject* up = owner; up != nullptr; up = up->GetParentObject())
        length += up->GetName().Length() + 1;
    str key;
    key.Reserve(static_cast<int>(length));
    const auto add = [&key](const str& text) {
        key.Append(text.c_str(), static_cast<int>(text.Length()));
    };
    add(mDescriptionPrefix);
    // A top-level name: prefix "ui/" and name "level1" give "ui/level1.xml".
    if (owner == nullptr) {
        add(part);
        key.Append(kExtension, kExtensionLength);
        return key;
    }
    // With an owner the key is the owner's file followed by "@"-segments: owner "level1" with no
    // parent object and name "button" give "ui/level1.xml@button".
    add(owner->GetName());
    key.Append(kExtension, kExtensionLength);
    key.Append("@", 1);
    // Each object above the owner adds its name and an "@" before the part.
    for (GVObject* up = owner->GetParentObject(); up != nullptr; up = up->GetParentObject()) {
        add(up->GetName());
        key.Append("@", 1);
    }
    add(part);
    return key;
}

GVFactory::GVObjectCreator* GVFactory::GetCreator(const str& name) {
    const unsigned int question = name.FindChar('?');
    // Nearly every name has no creator part: the default creator, once made, is answered
    // without a look-up at every creation of a view and of each of its parts.
    if (question == str::npos && mDefaultCreator != nullptr) return mDefaultCreator;
    static const str kDefaultCreator("default");
    const str creatorName =
        question == str::npos ? kDefaultCreator : name.Substring(question + 1);
    auto made = mCreators.find(creatorName);
    // A creator is made once per name and reused by every later creation.
    if (made != mCreators.end()) return made->second.get();
    auto found = CreatorClasses().find(creatorName);
    // An unknown creator name makes Create, LoadObjectDesc and Instantiate fail with null.
    if (found == CreatorClasses().end()) return nullptr;
    GVObjectCreator* creator = found->second(this);
    mCreators[creatorName].reset(creator);
    if (creatorName == kDefaultCreator) mDefaultCreator = creator;
    return creator;
}

TXmlNode* GVFactory::FindObjectDescription(const str& key, TXmlNode* main) {
    unsigned int at = key.FindChar('@');
    // A key without "@" stands for the main element itself.
    if (at == str::npos) return main;
    TXmlNode* element = main;
    while (at != str::npos) {
        if (element == nullptr) return nullptr;
        // The segment runs from after this "@" to the next one or the end: "a.xml@panel@#2" yields
        // "panel", then "#2".
        const unsigned int next = key.FindChar('@', 0, at + 1);
        const str segment = key.Substring(at + 1, next == str::npos ? str::npos : next - at - 1);
        at = next;
        // Each segment is searched only among the "objects" children of the element found so far;
        // a missing element or list ends the walk with null.
        TXmlNode* objects = element->FindChild("objects");
        if (objects == nullptr) return nullptr;
        const TXmlNodeList& children = objects->GetChildren();
        element = nullptr;
        const char* text = segment.c_str();
        char* end = nullptr;
        errno = 0;
        // Only "#" followed by at least one character is parsed; strtoll leaves end at the first
        // unused character, so "#2" selects position 2, while "#x", a lone "#" or any other text
        // is matched against "id".
        const long long position = text[0] == '#' && text[1] != '\0' ? std::strtoll(text + 1, &end, 10) : 0;
        if (end != nullptr && *end == '\0') {
            // "#n": by position.
            if (errno == 0 && position >= 0 && static_cast<unsigned long long>(position) < children.size())
                element = children[static_cast<size_t>(position)];
        } else {
            for (TXmlNode* child : children)
                if (child->GetAttribute("id") == segment) {
                    element = child;
                    break;
                }
        }
    }
    return element;
}

GVObject* GVFactory::CreateGuarded(GVObjectCreator* creator, const str& key, TXmlNode* node,
                                   GVObject* owner) {
    // A key already in mLoading means a description reaches itself through its own loads.
    if (key.Length() != 0 && mLoading.count(key) != 0) {
        LogPrintf("GVFactory: %s is already being loaded; it cannot contain itself\n", key.c_str());
        return nullptr;
    }
    if (mDepth >= kMaxDepth) {
        LogPrintf("GVFactory: %s is nested more than %d deep\n", key.c_str(), kMaxDepth);
        return nullptr;
    }
    // Empty keys are never tracked, so unnamed or "?"-only creations skip the self-reference
    // check.
    const bool tracked = key.Length() != 0 && mLoading.insert(key).second;
    ++mDepth;
    GVObject* object = creator->Create(key, node, owner);
    // Depth and the loading set are restored once Create returns, so the same key may load again
    // later as a sibling.
    --mDepth;
    if (tracked) mLoading.erase(key);
    return object;
}

std::shared_ptr<GVTextures> GVFactory::LoadTextures(TXmlNode* node, GVBase* context) {
    auto textures = std::make_shared<GVTextures>(mTextureFolder);
    // A set that loads answers itself; otherwise the parent object's set is shared.
    if (textures->Load(node, context)) return textures;
    GVObject* parent = ObjectOf(context, true);
    return parent != nullptr ? parent->GetTextures() : std::shared_ptr<GVTextures>();
}

std::shared_ptr<GVFrames> GVFactory::LoadFrames(TXmlNode* node, GVBase* context) {
    auto frames = std::make_shared<GVFrames>();
    if (frames->Load(node, context)) return frames;
    return std::shared_ptr<GVFrames>();
}

GVObject* GVFactory::Create(TXmlNode* node, const str& name, bool useCache, GVBase* context) {
    ModeRestore restore(mMode);
    // A nested Create ignores its own useCache and takes the outer call's mode; only an outermost
    // call chooses it.
    if (mMode != kModeIdle)
        useCache = mMode == kModeCached;
    else
        mMode = useCache ? kModeCached : kModeDirect;
    if (node == nullptr && name.Length() == 0) return nullptr;
    // The context's parent object both builds the key and becomes the activation parent.
    GVObject* owner = ObjectOf(context, true);
    const str key = MakeKey(name, owner);
    GVObjectCreator* creator = GetCreator(name);
    if (creator == nullptr) return nullptr;
    GVObject* object = nullptr;
    if (!useCache) {
        // Direct: a fresh object the caller owns, loaded under the context's owner.
        object = CreateGuarded(creator, key, node, ObjectOf(context, false));
    } else {
        auto cached = mCache.find(key);
        // Cached: the template stays in mCache and only its clone is handed out.
        GVObject* source = cached != mCache.end() ? cached->second.get()
                                                  : LoadObjectDesc(name, node, context);
        if (source == nullptr) return nullptr;
        object = creator->Clone(source);
    }
    if (object == nullptr) return nullptr;
    // Activation goes into the factory's scene with states started; an object that fails to
    // activate is deleted here.
    if (!creator->Activate(object, mScene, owner, true)) {
        delete object;
        return nullptr;
    }
    return object;
}

GVObject* GVFactory::LoadObjectDesc(const str& name, TXmlNode* node, GVBase* context) {
    GVObject* owner = ObjectOf(context, false);
    const str key = MakeKey(name, owner);
    auto cached = mCache.find(key);
    // A cached template is answered without loading; a failed load is not cached, so the next call
    // tries again.
    if (cached != mCache.end()) return cached->second.get();
    GVObjectCreator* creator = GetCreator(name);
    if (creator == nullptr) return nullptr;
    GVObject* object = CreateGuarded(creator, key, node, owner);
    if (object == nullptr) return nullptr;
    // The cache owns the template; the returned pointer stays valid until its key is released.
    mCache[key].reset(object);
    return object;
}

GVObject* GVFactory::MakeDescObject(const str& name) {
    return MakeDescObjectFrom(name, nullptr, nullptr);
}

GVObject* GVFactory::MakeDescObjectFrom(const str& name, TXmlNode* node, GVBase* context) {
    // Idle and cached modes both go through the cache; only direct mode hands out an uncached
    // object that its caller owns.
    if (mMode != kModeDirect) return LoadObjectDesc(name, node, context);
    GVObjectCreator* creator = GetCreator(name);
    if (creator == nullptr) return nullptr;
    GVObject* owner = ObjectOf(context, false);
    return CreateGuarded(creator, MakeKey(name, owner), node, owner);
}

GVObject* GVFactory::Instantiate(GVObject* object, GVScene* scene, GVObject* parent,
                                 bool startStates) {
    if (object == nullptr) return nullptr;
    GVObjectCreator* creator = GetCreator(object->GetName());
    if (creator == nullptr) return nullptr;
    // In direct mode the object itself is activated; otherwise the template is cloned and stays
    // untouched.
    GVObject* live = mMode == kModeDirect ? object : creator->Clone(object);
    if (live == nullptr) return nullptr;
    if (!creator->Activate(live, scene, parent, startStates)) {
        delete live;
        return nullptr;
    }
    return live;
}

bool GVFactory::ReleaseObjectDesc(const str& key) {
    auto found = mCache.find(key);
    if (found == mCache.end()) return false;
    // With the template moved out first, its destructor runs on return, after the entry is gone
    // from mCache.
    std::shared_ptr<GVObject> released = std::move(found->second);
    mCache.erase(found);
    return true;
}

GVObject* GVFactory::CreateObject(const str& name, bool useCache) {
    return Create(nullptr, name, useCache, nullptr);
}

GVObject* GVFactory::GetObjectDesc(const str& name) {
    if (name.Length() == 0) return nullptr;
    // Only the top-level key (no owner) is looked up; a miss loads and caches through
    // LoadObjectDesc.
    auto cached = mCache.find(MakeKey(name, nullptr));
    if (cached != mCache.end()) return cached->second.get();
    return LoadObjectDesc(name, nullptr, nullptr);
}
