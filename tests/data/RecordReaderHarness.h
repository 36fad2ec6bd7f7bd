#pragma once
// Feeds arbitrary bytes to the record readers and the data-file parsers and checks what must hold
// for any input. Shared by the libFuzzer target and the bounded random-bytes test.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "MemoryFile.h"
#include "data/DataFileParsers.h"
#include "data/uiData.h"
#include "data/uiRms.h"

namespace datatest {

/// False when an invariant broke; crashes and sanitizer reports are the other failures.
inline bool exerciseReaders(const uint8_t* data, size_t size) {
    MemoryFile memory(std::string_view(reinterpret_cast<const char*>(data), size));
    FILE* file = memory.get();
    if (!file) return false;
    const long start = std::ftell(file);

    bool ok = uiRms::readRMSFrom(file);
    ok = ok && uiRms::encodeRMS().size() == uiRms::kEngineRecordSize;

    std::fseek(file, start, SEEK_SET);
    const MusicSwitches switches = uiRms::readMusicRMSFrom(file).value_or(MusicSwitches{});
    // A name is only ever bytes the input holds after the fixed part.
    ok = ok &&
         (uiData::PlayerName.empty() || uiData::PlayerName.size() + uiRms::kMusicRecordFixedSize <= size);
    ok = ok &&
         uiRms::encodeMusicRMS(switches).size() == uiRms::kMusicRecordFixedSize + uiData::PlayerName.size();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto catalogue = gamedata::parseShapeCatalogue(text)) {
        for (const auto& shape : *catalogue) {
            ok = ok && !shape.empty() && shape.size() <= static_cast<size_t>(gamedata::kMaxShapeCells);
        }
    }
    (void)gamedata::parseEquipTable(text);
    return ok;
}

}  // namespace datatest
