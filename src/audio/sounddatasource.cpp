/*
 * Keeps one builder per file extension (the last one registered wins) and builds a name's source
 * by the text after its last dot, or else by the first extension whose file exists beside the
 * name.
 */
#include "audio/sounddatasource.h"

#include <cstring>
#include <map>

#include "foundation/file/file.h"

namespace {

std::map<str, TSoundDataSourceBuilder*>& Builders() {
    static std::map<str, TSoundDataSourceBuilder*> builders;
    return builders;
}

}  // namespace

void RegisterSoundDataSourceBuilder(const str& extension, TSoundDataSourceBuilder* builder) {
    Builders()[extension] = builder;
}

std::shared_ptr<TSoundDataSource> CreateSoundDataSource(const str& name, bool stream) {
    const auto& builders = Builders();
    if (const char* dot = std::strrchr(name.c_str(), '.')) {
        // The few builders are compared in place, without a str of the extension.
        const char* extension = dot + 1;
        for (const auto& [key, builder] : builders) {
            if (std::strcmp(key.c_str(), extension) == 0) return builder->Build(name, stream);
        }
    }
    // Keys go in the map's order, and the builder gets the bare name: "theme" builds from "theme"
    // when "theme.ogg" exists.
    for (const auto& [extension, builder] : builders) {
        if (FileExists(name + "." + extension)) return builder->Build(name, stream);
    }
    return nullptr;
}
