#pragma once
// The content files a scene file names (images, fonts, particle files, embedded scene
// files), so loading and the content checker can make sure they exist before building.

#include <string>
#include <vector>

#include "engine/ui/SceneDescription.h"

namespace engine {

/// What sort of content file a scene file names.
enum class ReferenceKind { Image, Font, ParticleFile, SceneFile };

/// One content file a scene file names.
struct FileReference {
    ReferenceKind kind;
    std::string name;
    /// Where it is named, for messages: a node name or "timeline".
    std::string where;
};

/// Every file named by the tree and the timeline, in file order (embedded scene files are
/// listed, not followed).
std::vector<FileReference> referencedFiles(const SceneDescription& scene);

/// Checks that every image, font and particle file exists (particle files are also parsed,
/// and their textures checked). Embedded scene files are the loader's business. False with
/// one message in `error` for the first problem.
bool checkReferencedFiles(const SceneDescription& scene, std::string& error);

}  // namespace engine
