// Loading the data files of the uiData singleton: parse into a temporary, validate, then install.
#include "data/DataFileParsers.h"
#include "data/uiData.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {

constexpr const char* kCatalogueFile = "data/ModesRowCol.json";
constexpr const char* kEquipFile = "data/gunInfo.json";

// A missing file and an unreadable one both come back as nullopt with the reason already logged,
// so the loaders return false without logging again.
std::optional<std::string> readDataFile(const char* name) {
    const engine::FileUtils& files = engine::FileUtils::shared();
    if (!files.exists(name)) {
        engine::logFormat(engine::LogLevel::Error, "main", "json file is not find [%s]", name);
        return std::nullopt;
    }
    auto text = files.readAll(name);
    if (!text) engine::logFormat(engine::LogLevel::Error, "main", "get json data err!");
    return text;
}

void logRefusal(const char* name, const gamedata::ParseError& error) {
    engine::logFormat(engine::LogLevel::Error, "main", "get json data err!");
    engine::logFormat(engine::LogLevel::Error, "main", "%s: %s", name, error.detail.c_str());
}

}  // namespace

bool uiData::loadJewelsData() {
    // Runs before the file is read, so the top scores are zeroed even when the load then fails.
    // uiRms::readRMS fills the same array, so calling this after it would wipe the restored
    // scores.
    scoreTop.fill(0);
    const auto text = readDataFile(kCatalogueFile);
    if (!text) return false;
    gamedata::ParseError error;
    auto catalogue = gamedata::parseShapeCatalogue(*text, &error);
    if (!catalogue) {
        logRefusal(kCatalogueFile, error);
        return false;
    }
    // Reached only after a successful parse; a refused file leaves the previous shapes installed.
    modeShapes = std::move(*catalogue);
    return true;
}

bool uiData::loadEquipData() {
    const auto text = readDataFile(kEquipFile);
    if (!text) return false;
    gamedata::ParseError error;
    auto table = gamedata::parseEquipTable(*text, &error);
    if (!table) {
        logRefusal(kEquipFile, error);
        return false;
    }
    // Every failure returns before this move, so the old table stays in use until a complete new
    // one replaces it.
    equipDataMap = std::move(*table);
    return true;
}
