#pragma once
// Content read through SDL_RWops: plain files on the desktop, the package's assets on a device
// (SDL opens a relative name from the app package there).

#include "engine/core/ContentFiles.h"

namespace engine {

class SdlContentFiles final : public ContentFiles {
public:
    bool isFile(const std::string& path) const override;
    std::optional<std::string> read(const std::string& path) const override;
};

}  // namespace engine
