#pragma once
// Where the bytes of content files come from. Plain files by default; a platform layer puts
// its own reader in (an app package's assets), so the engine never asks the OS directly.

#include <optional>
#include <string>

namespace engine {

/// Reads files named by the paths FileUtils builds (content root, search path, name).
class ContentFiles {
public:
    virtual ~ContentFiles() = default;
    /// True when the path names a regular file that can be opened for reading.
    virtual bool isFile(const std::string& path) const = 0;
    /// The whole file, or nothing when it cannot be opened or not be read to its end.
    virtual std::optional<std::string> read(const std::string& path) const = 0;
};

/// The standard library's files.
class PlainContentFiles final : public ContentFiles {
public:
    bool isFile(const std::string& path) const override;
    std::optional<std::string> read(const std::string& path) const override;
};

}  // namespace engine
