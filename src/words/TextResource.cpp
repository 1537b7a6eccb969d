#include "words/TextResource.h"

#include "engine/core/Resources.h"

namespace lexigrid {

std::optional<std::string> TextResource::Load(const std::string& path) {
    // Word content is plain text files only.
    return engine::Resources::Load(path, {".txt"});
}

}  // namespace lexigrid
