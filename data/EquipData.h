#pragma once
// One record of the equipment table read from "data/gunInfo.json".

#include <array>
#include <cstdint>
#include <string>

/// Template values of one gun or knife of the progression extras.
struct EquipData {
    int32_t id = 0;                  ///< index in its kind's lock table
    std::string kind;                ///< "gun" or "knife"
    int32_t clip = 0;                ///< rounds per clip, 0 for knives
    std::array<int32_t, 5> price{};  ///< coins to buy or raise to level 0 … 4
    std::array<int32_t, 5> power{};  ///< damage at level 0 … 4
    bool operator==(const EquipData&) const = default;
};
