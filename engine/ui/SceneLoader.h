#pragma once
// Loading UI scene files: node trees, their timelines, and the cache of parsed files.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/SceneDescription.h"
#include "engine/ui/Timeline.h"

namespace engine {

/// Embedded files by the name a description uses for them.
using EmbeddedScenes = std::vector<std::pair<std::string, SharedSceneDescription>>;

/// A scene file parsed, checked and with its embedded files resolved once, for effects made
/// many times a second: each `build` makes fresh nodes without looking at the file system.
class ScenePrototype {
public:
    ScenePrototype(std::string file, SharedSceneDescription scene, EmbeddedScenes embedded);
    /// A fresh node tree, or one handed back by `recycle` reset to the file's state; null (one
    /// logged error) when a node cannot be made.
    RefPtr<Node> build() const;
    /// Hands back a tree `build` made, for a later build to reset and reuse once nothing else
    /// holds it (an effect made for every exploding cell would otherwise build a tree each time).
    void recycle(RefPtr<Node> tree) const;
    /// A fresh timeline; null when the file has none.
    RefPtr<Timeline> timeline() const;

private:
    std::string file_;
    SharedSceneDescription scene_;
    EmbeddedScenes embedded_;
    mutable std::vector<RefPtr<Node>> spares_;
};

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
    /// The file as a prototype; null (one logged error) when `load` would fail for a reason
    /// other than an undecodable image.
    static std::shared_ptr<const ScenePrototype> prototype(std::string_view file);
    /// Forgets every parsed scene and particle file and the remembered path lookups (content
    /// changed on disk, tests).
    static void clearCache();
};

/// Builds nodes from a checked description; every embedded file must be in `embedded` (by
/// the name the description uses). Null, with the reason in `error`, when a node cannot be
/// made (an image that exists but does not decode).
RefPtr<Node> buildNodeTree(const NodeDescription& description, const EmbeddedScenes& embedded,
                           std::string& error);

/// Puts a finished tree that `description` built back into the state building it gives, for
/// reuse. Only trees of plain nodes, sprites and particle emitters with the description's
/// shape, out of any scene and held by nothing but the caller's one reference, can be reset;
/// false (the tree untouched) otherwise.
bool resetNodeTree(const NodeDescription& description, Node& tree);

}  // namespace engine
