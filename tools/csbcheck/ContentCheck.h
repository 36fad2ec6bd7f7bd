#pragma once
// Checks the scene files and particle files of a content folder the way the game loads them.

#include <string>
#include <vector>

namespace csbcheck {

struct CheckReport {
    int sceneFiles = 0;
    int particleFiles = 0;
    std::vector<std::string> problems;  ///< one line per broken file
};

/// Loads every ".csb" under `contentRoot` (node tree, and timeline where it has one) and
/// parses every ".json" whose format is our particle format, with "res" as search path.
/// Needs a director and a renderer-capable environment (images are decoded).
CheckReport checkContent(const std::string& contentRoot);

}  // namespace csbcheck
