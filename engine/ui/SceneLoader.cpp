/*
 * Turns scene file names into node trees and timelines, doing the costly work once per file. A
 * description is parsed and cached, the files it refers to are checked, and the scenes embedded in
 * it are gathered into a prototype, which is cached too. The prototype then builds trees,
 * preferring a recycled one that can be reset. Helpers pass failures back as text, and the public
 * entry points log them. The caches depend on one another, so they are cleared together.
 */
#include "engine/ui/SceneLoader.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneParser.h"
#include "engine/ui/SceneReferences.h"

namespace engine {
namespace {

// Enough for every cell of the board exploding at once.
constexpr std::size_t kMaxSpares = 64;

std::map<std::string, SharedSceneDescription, std::less<>>& cache() {
    static std::map<std::string, SharedSceneDescription, std::less<>> parsed;
    return parsed;
}

// Prototypes by full path: an effect made for every exploding cell is resolved once.
std::map<std::string, std::shared_ptr<const ScenePrototype>, std::less<>>& prototypes() {
    static std::map<std::string, std::shared_ptr<const ScenePrototype>, std::less<>> resolved;
    return resolved;
}

// Descriptions whose images, fonts and particle files were all found once. Content does not
// vanish while the game runs, so later loads skip the file-system checks.
std::set<const SceneDescription*>& referencesFound() {
    // Entries are bare addresses, meaningful only while the description cache keeps those
    // descriptions alive.
    static std::set<const SceneDescription*> found;
    return found;
}

// Only success is remembered; a scene with a missing file is checked again on the next request.
bool checkReferencesOnce(const SceneDescription& scene, std::string& error) {
    if (referencesFound().count(&scene)) return true;
    if (!checkReferencedFiles(scene, error)) return false;
    referencesFound().insert(&scene);
    return true;
}

// The cached or freshly parsed description; on failure `error` says why (nothing logged).
SharedSceneDescription describeQuietly(std::string_view file, std::string& error) {
    const std::string path = FileUtils::shared().fullPathFor(file);
    if (path.empty()) {
        error = "not found";
        return nullptr;
    }
    if (auto found = cache().find(path); found != cache().end()) return found->second;
    // Read by name: the full path may be relative to the content root and resolve again.
    const std::optional<std::string> text = FileUtils::shared().readAll(file);
    if (!text) {
        error = "cannot be read";
        return nullptr;
    }
    std::optional<SceneDescription> scene = parseSceneText(*text, &error);
    if (!scene) return nullptr;
    auto shared = std::make_shared<const SceneDescription>(std::move(*scene));
    // Keyed by the full path, so different names that resolve to the same path share one
    // description.
    cache().emplace(path, shared);
    return shared;
}

// Collects every file embedded (directly or further down) under `node`, refusing cycles.
// `chain` holds the files being expanded, outermost first.
bool resolveEmbedded(const NodeDescription& node, std::vector<std::string>& chain, EmbeddedScenes& resolved,
                     std::string& error) {
    // A node that embeds a file is expanded through that file alone; children listed under the
    // node itself are not visited.
    if (const auto* file = std::get_if<FileProps>(&node.widget)) {
        // If a embeds b and b embeds a, the chain is [a, b] when a turns up again, and the load is
        // refused. Names are compared as written in the files.
        if (std::find(chain.begin(), chain.end(), file->file) != chain.end()) {
            error = "embeds \"" + file->file + "\" inside itself";
            return false;
        }
        // The chain starts with the outermost file, so up to kMaxSceneDepth files may be nested
        // below it.
        if (chain.size() > static_cast<std::size_t>(kMaxSceneDepth)) {
            error = "embedded files nested too deeply";
            return false;
        }
        // A file embedded in several places is described and checked once, but its tree is still
        // walked each time, because the chain leading to it differs.
        const auto known = std::find_if(resolved.begin(), resolved.end(),
                                        [&](const auto& entry) { return entry.first == file->file; });
        SharedSceneDescription inner = known != resolved.end() ? known->second : nullptr;
        if (!inner) {
            std::string innerError;
            inner = describeQuietly(file->file, innerError);
            if (!inner || !checkReferencesOnce(*inner, innerError)) {
                error = "embedded file \"" + file->file + "\": " + innerError;
                return false;
            }
            resolved.emplace_back(file->file, inner);
        }
        // The name is on the chain only while its own tree is walked. Siblings may therefore embed
        // the same file without being taken for a cycle.
        chain.push_back(file->file);
        const bool ok = resolveEmbedded(inner->root, chain, resolved, error);
        chain.pop_back();
        return ok;
    }
    for (const NodeDescription& child : node.children)
        if (!resolveEmbedded(child, chain, resolved, error)) return false;
    return true;
}

void logFailure(std::string_view file, const std::string& error) {
    logFormat(LogLevel::Error, "engine", "scene file \"%.*s\": %s", static_cast<int>(file.size()),
              file.data(), error.c_str());
}

}  // namespace

SharedSceneDescription SceneLoader::describe(std::string_view file) {
    std::string error;
    SharedSceneDescription scene = describeQuietly(file, error);
    if (!scene) logFailure(file, error);
    return scene;
}

std::shared_ptr<const ScenePrototype> SceneLoader::prototype(std::string_view file) {
    const std::string path = FileUtils::shared().fullPathFor(file);
    // An unresolved name has an empty path. Nothing is ever stored under that, since
    // describeQuietly fails for it, so the lookup misses and the failure is logged below.
    if (auto found = prototypes().find(path); found != prototypes().end()) return found->second;
    std::string error;
    SharedSceneDescription scene = describeQuietly(file, error);
    EmbeddedScenes embedded;
    // Starting with the requested file lets a scene that embeds itself be caught at the first
    // level.
    std::vector<std::string> chain{std::string(file)};
    // The steps run in this order and stop at the first failure, so the error logged belongs to
    // the step that failed.
    if (scene && checkReferencesOnce(*scene, error) && resolveEmbedded(scene->root, chain, embedded, error)) {
        auto made = std::make_shared<const ScenePrototype>(std::string(file), std::move(scene), std::move(embedded));
        return prototypes().emplace(path, std::move(made)).first->second;
    }
    logFailure(file, error);
    return nullptr;
}

ScenePrototype::ScenePrototype(std::string file, SharedSceneDescription scene, EmbeddedScenes embedded)
    : file_(std::move(file)), scene_(std::move(scene)), embedded_(std::move(embedded)) {}

RefPtr<Node> ScenePrototype::build() const {
    for (std::size_t i = 0; i < spares_.size();) {
        // A spare is free once the list holds its only reference and it has no parent. Trees may
        // be recycled while still on screen, so this is tested here and not in recycle.
        if (spares_[i]->referenceCount() != 1 || spares_[i]->parent()) {
            ++i;  // still in use
            continue;
        }
        RefPtr<Node> tree = std::move(spares_[i]);
        // The last spare fills the gap, so the index stays put: taking slot 0 of three moves the
        // third there, and it is examined next if the reset fails.
        spares_[i] = std::move(spares_.back());
        spares_.pop_back();
        if (resetNodeTree(scene_->root, *tree)) return tree;
        // Changed past what a reset restores: let it go.
    }
    std::string error;
    // Reached when no spare was free or none could be reset.
    if (RefPtr<Node> root = buildNodeTree(scene_->root, embedded_, error)) return root;
    logFailure(file_, error);
    return nullptr;
}

void ScenePrototype::recycle(RefPtr<Node> tree) const {
    // A tree handed over when the list is full is simply released.
    if (tree && spares_.size() < kMaxSpares) spares_.push_back(std::move(tree));
}

RefPtr<Timeline> ScenePrototype::timeline() const {
    // The timeline is given the whole shared description, not a copy of its timeline part.
    return scene_->timeline ? Timeline::create(scene_) : nullptr;
}

RefPtr<Node> SceneLoader::load(std::string_view file) {
    const std::shared_ptr<const ScenePrototype> scene = prototype(file);
    return scene ? scene->build() : nullptr;
}

RefPtr<Timeline> SceneLoader::loadTimeline(std::string_view file) {
    std::string error;
    SharedSceneDescription scene = describeQuietly(file, error);
    // Set only when parsing succeeded, so it cannot overwrite the reason for a parse failure.
    if (scene && !scene->timeline) error = "has no timeline";
    // Embedded scenes are not resolved here, because no nodes are built.
    if (!scene || !scene->timeline || !checkReferencesOnce(*scene, error)) {
        logFailure(file, error);
        return nullptr;
    }
    return Timeline::create(std::move(scene));
}

void SceneLoader::clearCache() {
    prototypes().clear();
    // Must be emptied along with the descriptions: a later one could be allocated at an old
    // address and pass as already checked.
    referencesFound().clear();
    // Prototypes and timelines still held elsewhere share ownership of their descriptions, so
    // those outlive this call.
    cache().clear();
    clearParticleCache();
    FileUtils::shared().forgetPaths();
}

}  // namespace engine
