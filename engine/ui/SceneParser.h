#pragma once
// Scene-file text → validated SceneDescription (see engine/ui/FORMAT.md). Pure: no nodes,
// no files; the loader reads the file and logs.

#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/SceneDescription.h"

namespace engine {

/// Deepest node nesting a scene file may use.
inline constexpr int kMaxSceneDepth = 64;

/// Parses and validates a whole scene file. On failure returns nothing and, when `error`
/// is given, stores one message naming the place of the first problem.
std::optional<SceneDescription> parseSceneText(std::string_view text, std::string* error = nullptr);

}  // namespace engine
