/*
 * Keeps the scenes in one list, built on first use, that FindScene searches by name and SceneNames
 * lists in the same order.
 */
#include "scenes.h"

namespace uiscreens {
namespace {

const std::vector<Scene>& AllScenes() {
    // Built once, so each factory runs a single time and the pointers FindScene hands out stay
    // valid for the whole run.
    static const std::vector<Scene> scenes = {ModalsScene(), LuaScene(),     ImagesScene(),
                                              TextScene(),   ButtonsScene(), XSellScene(),
                                              SplashScene(), WidgetsScene()};
    return scenes;
}

}  // namespace

const Scene* FindScene(const std::string& name) {
    for (const Scene& scene : AllScenes()) {
        // The first scene with that name wins; an unknown name falls through to null.
        if (scene.name == name) return &scene;
    }
    return nullptr;
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const Scene& scene : AllScenes())
        names.push_back(scene.name);
    return names;
}

}  // namespace uiscreens
