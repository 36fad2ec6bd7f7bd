/*
 * Turns content names into full paths, reads files through the installed ContentFiles, and picks
 * and creates the writable directory. A relative name is searched for once, under the root and
 * then the search paths, and the result is kept in lookups_. Setters that affect the search change
 * their state first and then clear lookups_, so results from the old setup are dropped.
 */
#include "engine/core/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

std::string defaultWritablePath() {
    // A variable that is set but empty counts as unset, and the next choice applies.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/shardline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/shardline";
    return "./userdata";
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setContentFiles(std::shared_ptr<const ContentFiles> files) {
    // Null selects plain files, so files_ can be dereferenced without a check.
    files_ = files ? std::move(files) : std::make_shared<PlainContentFiles>();
    forgetPaths();
}

void FileUtils::setContentRoot(std::string root) {
    contentRoot_ = std::move(root);
    forgetPaths();
}

void FileUtils::addSearchPath(std::string path) {
    searchPaths_.push_back(std::move(path));
    forgetPaths();
}

void FileUtils::clearSearchPaths() {
    searchPaths_.clear();
    forgetPaths();
}

void FileUtils::forgetPaths() {
    const std::lock_guard lock(lookupsMutex_);
    lookups_.clear();
}

std::string FileUtils::fullPathFor(std::string_view name) const {
    if (name.empty()) return {};
    // Absolute names are not remembered: they point at written files (records) as well.
    if (name.front() == '/') return isContentFile(std::string(name)) ? std::string(name) : std::string{};
    const std::lock_guard lock(lookupsMutex_);
    if (const auto known = lookups_.find(name); known != lookups_.end()) return known->second;
    // The lock is held through the search, so searchFor must not call back into fullPathFor:
    // std::mutex is not recursive. A miss is stored as an empty string and is not searched for
    // again.
    return lookups_.emplace(std::string(name), searchFor(name)).first->second;
}

std::string FileUtils::searchFor(std::string_view name) const {
    const fs::path asGiven(name);
    if (asGiven.is_absolute()) return isContentFile(asGiven.string()) ? asGiven.string() : std::string{};
    const fs::path root(contentRoot_);
    if (const fs::path direct = root / asGiven; isContentFile(direct.string())) return direct.string();
    for (const std::string& search : searchPaths_) {
        // With root assets and search path res, a.png is tried as assets/res/a.png; an absolute
        // search path ignores the root.
        const fs::path base = fs::path(search).is_absolute() ? fs::path(search) : root / search;
        if (const fs::path candidate = base / asGiven; isContentFile(candidate.string())) return candidate.string();
    }
    return {};
}

std::optional<std::string> FileUtils::readAll(std::string_view name) const {
    const std::string path = fullPathFor(name);
    if (path.empty()) return std::nullopt;
    return files_->read(path);
}

std::string FileUtils::writablePath() const {
    const std::string path = withTrailingSlash(writablePath_.empty() ? defaultWritablePath() : writablePath_);
    std::error_code error;
    fs::create_directories(path, error);
    // Failure is only logged and the path is still returned, so callers must handle a failing open
    // themselves.
    if (error)
        logFormat(LogLevel::Warning, "main", "cannot create %s: %s", path.c_str(), error.message().c_str());
    return path;
}

void FileUtils::setWritablePath(std::string path) {
    writablePath_ = std::move(path);
}

}  // namespace engine
