#pragma once
// Loading UI scene files: node trees, their timelines, and the cache of parsed files.

#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/ui/SceneDescription.h"
#include "engine/ui/Timeline.h"

namespace engine {

/// Reads scene files through FileUtils. Each file is parsed and validated once and kept by
/// its full path; every failure (missing file, malformed content, an embedded file that is
/// broken or embeds itself) logs one error naming the file and gives a null result; no
/// half-built tree is ever returned.
class SceneLoader {
public:
    /// The node tree of the file, with embedded files instantiated.
    static RefPtr<Node> load(std::string_view file);
    /// The file's timeline, ready to run on a node; null when the file cannot be loaded or
    /// has no timeline.
    static RefPtr<Timeline> loadTimeline(std::string_view file);
    /// The parsed description (cached); null when the file cannot be loaded.
    static SharedSceneDescription describe(std::string_view file);
    /// Forgets every parsed scene and particle file (content changed on disk, tests).
    static void clearCache();
};

/// Builds nodes from a checked description; every embedded file must be in `embedded` (by
/// the name the description uses). Null, with the reason in `error`, when a node cannot be
/// made (an image that exists but does not decode).
RefPtr<Node> buildNodeTree(const NodeDescription& description,
                           const std::vector<std::pair<std::string, SharedSceneDescription>>& embedded,
                           std::string& error);

}  // namespace engine
