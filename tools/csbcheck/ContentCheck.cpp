/*
 * Loads the scene and particle files under a content folder with the engine's own loaders and
 * reports what they log as errors. A temporary log sink gathers the messages, and after each
 * loaded file they are moved into the report under that file's name. The shared file settings and
 * the scene cache are changed on the way and not put back.
 */
#include "ContentCheck.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneLoader.h"

namespace csbcheck {
namespace {

namespace fs = std::filesystem;

constexpr const char* kParticleMark = "\"shardline-particles\"";

// Returns paths relative to the root with forward slashes, sorted because directory order is not
// fixed. The ending is compared with the whole extension, so it must include the dot.
std::vector<std::string> filesEndingWith(const fs::path& root, const std::string& ending) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        if (it->path().extension() == ending)
            names.push_back(fs::relative(it->path(), root).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

CheckReport checkContent(const std::string& contentRoot) {
    CheckReport report;
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setContentRoot(contentRoot);
    files.clearSearchPaths();
    files.addSearchPath("res");
    // Files that were loaded earlier would otherwise come from the cache and log nothing.
    engine::SceneLoader::clearCache();

    std::vector<std::string> errors;
    const engine::LogSink previous =
        engine::setLogSink([&errors](engine::LogLevel level, std::string_view, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
    const auto collect = [&](const std::string& file) {
        for (const std::string& line : errors)
            report.problems.push_back(std::string(file).append(": ").append(line));
        errors.clear();
    };

    for (const std::string& name : filesEndingWith(contentRoot, ".csb")) {
        ++report.sceneFiles;
        const engine::RefPtr<engine::Node> root = engine::SceneLoader::load(name);
        if (root) {
            const engine::SharedSceneDescription scene = engine::SceneLoader::describe(name);
            if (scene && scene->timeline) engine::SceneLoader::loadTimeline(name);
        }
        collect(name);
    }
    for (const std::string& name : filesEndingWith(contentRoot, ".json")) {
        const std::optional<std::string> text = files.readAll(name);
        if (!text || text->find(kParticleMark) == std::string::npos) continue;
        ++report.particleFiles;
        engine::ParticleEmitter::create(name, 1);
        collect(name);
    }
    // The temporary sink refers to the local errors list, so it must be gone before this function
    // returns.
    engine::setLogSink(previous);
    return report;
}

}  // namespace csbcheck
