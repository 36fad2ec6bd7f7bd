#include "leaderboard/dialogs/TopLineRows.h"

#include <string>

#include "data/uiData.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/WidgetText.h"

namespace topline {
namespace {

constexpr int32_t kRankShownUpTo = 100;
constexpr std::size_t kMaxCountryCodeBytes = 8;
constexpr const char* kBlankName = " ";

bool isCodeCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::string ownRankText(int32_t rank) {
    return rank > kRankShownUpTo ? "100/" : std::to_string(rank);
}

const char* ownMedalImage(int32_t rank) {
    if (rank >= 1 && rank <= 5) return kMedalTop1;
    if (rank >= 6 && rank <= 15) return kMedalTop2;
    if (rank >= 16 && rank <= 30) return kMedalTop3;
    return kMedalTop4;
}

const char* listMedalImage(int index) {
    if (index >= 15) return kMedalTop3;
    if (index >= 5) return kMedalTop2;
    return nullptr;
}

// Written as the list writes it: the same score must read the same in the own row.
std::string ownScoreText(int32_t score) {
    return std::to_string(score);
}

std::string rowScoreText(int32_t score) {
    return score == 0 ? "." : std::to_string(score);
}

std::optional<std::string> flagImageFor(std::string_view country) {
    if (country.empty() || country.size() > kMaxCountryCodeBytes) return std::nullopt;
    for (char c : country) {
        if (!isCodeCharacter(c)) return std::nullopt;
    }
    return "flag/" + std::string(country) + "@2x.png";
}

RankPlayer rowAt(int index) {
    const std::vector<RankPlayer>& rows = uiData::getInstance()->rankPlayers;
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size())
        return rows[static_cast<std::size_t>(index)];
    return RankPlayer{.uid = "", .nick = kBlankName, .country = "US", .score = 0};
}

engine::Node* rowChild(engine::Node* row, std::string_view name) {
    return row ? row->getChildByName(name) : nullptr;
}

std::string flagShownFor(std::string_view country) {
    const std::optional<std::string> image = flagImageFor(country);
    return image && engine::FileUtils::shared().exists(*image) ? *image : kNeutralFlag;
}

void setFlag(engine::Node* row, std::string_view country) {
    if (auto* flag = dynamic_cast<engine::Sprite*>(rowChild(row, "Sprite_flag_pic")))
        flag->setTexture(flagShownFor(country));
}

void fillListRow(engine::Node* row, const RankPlayer& player) {
    engine::setNodeText(rowChild(row, "AtlasLabel_score"), rowScoreText(player.score));
    engine::setNodeText(rowChild(row, "Text_Name"), player.nick);
    setFlag(row, player.country);
    // A blank row has no flag; a row that gets a name on a later refill shows its flag again.
    if (engine::Node* flag = rowChild(row, "Sprite_flag_pic")) flag->setVisible(player.nick != kBlankName);
    // A refill may give the row to an unproved score: the mark follows the row's current entry.
    if (engine::Node* mark = rowChild(row, "Sprite_verified")) mark->setVisible(player.verified);
}

}  // namespace topline
