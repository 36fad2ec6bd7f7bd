#pragma once
// The "timeline" member of a scene file → TimelineDescription, checked against the file's
// node tree (every track must name an existing node). Used by the scene parser.

#include <optional>
#include <string>

#include "engine/ui/JsonFieldReader.h"
#include "engine/ui/SceneDescription.h"

namespace engine {

std::optional<TimelineDescription> parseTimeline(const rapidjson::Value& value, const NodeDescription& root,
                                                 const std::string& path, ParseErrors& errors);

}  // namespace engine
