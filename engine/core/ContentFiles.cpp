/*
 * Checks paths and loads whole files as raw bytes through the standard library.
 */
#include "engine/core/ContentFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

bool PlainContentFiles::isFile(const std::string& path) const {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> PlainContentFiles::read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    // An empty file only sets failbit on content, so it yields an empty string, not nullopt.
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(content).str();
}

}  // namespace engine
