#pragma once
// Finding and reading the app's content, and the one directory the app may write to.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ContentFiles.h"

namespace engine {

/// Resolves content names such as "Scene_Main.csb" or "sound/click.mp3" against a content
/// root and its search paths, reads whole files, and reports the writable directory.
/// One instance serves the process (`shared()`); tests may reconfigure it freely.
class FileUtils {
public:
    static FileUtils& shared();

    /// Where content is read from (null: plain files). Every lookup and read goes through it.
    void setContentFiles(std::shared_ptr<const ContentFiles> files);

    /// The folder all relative names and search paths start from ("" on a device: package
    /// asset names are relative to the package).
    void setContentRoot(std::string root);
    const std::string& contentRoot() const { return contentRoot_; }

    /// Appends a search path, relative to the content root ("res") or absolute.
    /// A name is tried under the content root first, then under each search path in order.
    void addSearchPath(std::string path);
    void clearSearchPaths();
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    /// The full path of an existing regular file for the name, or an empty string.
    /// An absolute name that exists is returned as is. Relative names are looked up once and
    /// remembered, found or not, until the root, the search paths or `forgetPaths` change that.
    std::string fullPathFor(std::string_view name) const;
    /// Forgets the remembered lookups (content changed on disk; SceneLoader::clearCache).
    void forgetPaths();
    bool exists(std::string_view name) const { return !fullPathFor(name).empty(); }

    /// The whole content of the named file, or nothing when it cannot be found or read.
    std::optional<std::string> readAll(std::string_view name) const;

    /// The directory the app may write to, always ending with '/'. Created on first use.
    /// Default: $XDG_DATA_HOME/shardline/ (or ~/.local/share/shardline/); a platform layer
    /// or a front end's option sets another.
    std::string writablePath() const;
    void setWritablePath(std::string path);

private:
    std::string searchFor(std::string_view name) const;
    bool isContentFile(const std::string& path) const { return files_->isFile(path); }

    std::shared_ptr<const ContentFiles> files_ = std::make_shared<PlainContentFiles>();
    std::string contentRoot_ = ".";
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    // Content does not change while the game runs, so each lookup costs the file system once.
    mutable std::mutex lookupsMutex_;
    mutable std::map<std::string, std::string, std::less<>> lookups_;
};

}  // namespace engine
