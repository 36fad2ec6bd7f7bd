/*
 * Runs a callback on a freshly reset player state that reads the shipped content and writes to a
 * scratch directory, then resets the state and deletes the directory. The two table functions load
 * through that callback and copy the result out before the reset; a refused load or a missing
 * scratch directory leaves their table empty.
 */
#include "ShippedCatalogue.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "data/uiData.h"
#include "engine/core/FileUtils.h"

void withShippedContent(const std::function<void(uiData&)>& use) {
    // mkdtemp replaces the six X characters in place, so afterwards the string names the directory
    // it created.
    std::string scratch = (std::filesystem::temp_directory_path() / "sl_rules_XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) {
        // Callers then see an empty catalogue; say why.
        std::fprintf(stderr, "no scratch directory for the shipped content: %s\n", std::strerror(errno));
        return;
    }
    auto& files = engine::FileUtils::shared();
    files.setContentRoot(SL_CONTENT_RES);
    files.clearSearchPaths();
    files.setWritablePath(scratch);
    uiData::resetForTests();
    use(*uiData::getInstance());
    uiData::resetForTests();
    // With an error code, remove_all reports a failed clean-up there instead of throwing.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

ShapeCatalogue shippedCatalogue() {
    ShapeCatalogue catalogue;
    withShippedContent([&catalogue](uiData& data) {
        if (data.loadJewelsData()) catalogue = data.modeShapes;
    });
    return catalogue;
}

std::map<std::string, EquipData> shippedEquipTable() {
    std::map<std::string, EquipData> table;
    withShippedContent([&table](uiData& data) {
        if (data.loadEquipData()) table = data.equipDataMap;
    });
    return table;
}
