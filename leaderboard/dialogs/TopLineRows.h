#pragma once
// How the leaderboard screen shows a rank, a score, a medal and a flag, and how it fills one
// row node ("res/Node_Top_Item.csb": "Sprite_top_pic", "AtlasLabel_top", "AtlasLabel_score",
// "Text_Name", "Sprite_flag_pic", "Sprite_verified").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/RankPlayer.h"
#include "engine/core/Node.h"

namespace topline {

inline constexpr const char* kMedalTop1 = "res/ui_top/top_1.png";
inline constexpr const char* kMedalTop2 = "res/ui_top/top_2.png";
inline constexpr const char* kMedalTop3 = "res/ui_top/top_3.png";
inline constexpr const char* kMedalTop4 = "res/ui_top/top_4.png";
/// The flag of a country that is unknown, empty, invalid or has no image of its own.
inline constexpr const char* kNeutralFlag = "flag/unknown@2x.png";

/// "100/" above rank 100 (the unranked value included), else the rank in decimal.
std::string ownRankText(int32_t rank);
/// The own row's medal: 1–5 gold, 6–15 silver, 16–30 bronze, else the plain disc.
const char* ownMedalImage(int32_t rank);
/// A list row's medal by zero-based index: none (the row file's own) for 0–4, silver for
/// 5–14, bronze from 15.
const char* listMedalImage(int index);
/// The own best, in plain digits like the list rows.
std::string ownScoreText(int32_t score);
/// A list row's score: "." for 0, else decimal.
std::string rowScoreText(int32_t score);
/// "flag/<code>@2x.png" for a country code of 1 to 8 ASCII letters, digits, '-' or '_';
/// nothing for any other text, so a code from the server never walks the file system.
std::optional<std::string> flagImageFor(std::string_view country);

/// The row shown at a zero-based index: the downloaded entry, or the empty row (name " ",
/// country "US", score 0).
RankPlayer rowAt(int index);

/// The image a country's flag is drawn from: its own when that image exists, else the
/// neutral flag (a row never keeps the flag of whoever held it before).
std::string flagShownFor(std::string_view country);
/// Sets the flag sprite's image to `flagShownFor(country)`.
void setFlag(engine::Node* row, std::string_view country);
/// Score, name, flag and verified mark of a list row (the flag hidden for the blank name " ",
/// the mark shown only for a verified entry).
void fillListRow(engine::Node* row, const RankPlayer& player);
/// A child of the row by name, or null.
engine::Node* rowChild(engine::Node* row, std::string_view name);

}  // namespace topline
