// The leaderboard dialog: how ranks, scores, medals and flags show, rows beyond the download,
// the submission retry, and a download reply that arrives after the dialog has closed.

#include <gtest/gtest.h>

#include <set>

#include "data/RecordStore.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/WidgetText.h"
#include "leaderboard/dialogs/LayerTopLine.h"
#include "screens/base/uiTools.h"
#include "leaderboard/dialogs/TopLineRows.h"
#include "screens/LayerWinEngine.h"
#include "tests/lbscreens/FaultServer.h"
#include "tests/lbscreens/LbStage.h"

namespace {

// A null row or a child without text ends as "<missing>", so a wrong node name shows up as a
// failed comparison and not as a crash.
std::string textOf(engine::Node* row, const char* child) {
    return engine::nodeText(row ? row->getChildByName(child) : nullptr).value_or("<missing>");
}

TEST(TopLineRows, OwnRankAndMedalByBand) {
    struct Case {
        int32_t rank;
        const char* text;
        const char* medal;
    };
    // The ranks stand on both sides of each limit: 5 and 6, 15 and 16, 30 and 31 for the medal,
    // 100 and 101 for the text. Beyond 100 the number is replaced by "100/", also for 9999999, the
    // rank held before any ranking has been applied, while the medal stays that of rank 31
    // onwards.
    const std::vector<Case> cases = {
        {1, "1", topline::kMedalTop1},      {5, "5", topline::kMedalTop1},
        {6, "6", topline::kMedalTop2},      {7, "7", topline::kMedalTop2},
        {15, "15", topline::kMedalTop2},    {16, "16", topline::kMedalTop3},
        {30, "30", topline::kMedalTop3},    {31, "31", topline::kMedalTop4},
        {100, "100", topline::kMedalTop4},  {101, "100/", topline::kMedalTop4},
        {150, "100/", topline::kMedalTop4}, {9999999, "100/", topline::kMedalTop4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(topline::ownRankText(c.rank), c.text) << c.rank;
        EXPECT_STREQ(topline::ownMedalImage(c.rank), c.medal) << c.rank;
    }
}

TEST(TopLineRows, ScoresAndListMedals) {
    EXPECT_EQ(topline::ownScoreText(42), "42");
    EXPECT_EQ(topline::ownScoreText(337), topline::rowScoreText(337));
    EXPECT_EQ(topline::ownScoreText(123456), "123456");
    EXPECT_EQ(topline::ownScoreText(0), "0");
    // Zero differs by place: the own row shows "0", a list row shows ".".
    EXPECT_EQ(topline::rowScoreText(0), ".");
    EXPECT_EQ(topline::rowScoreText(1500), "1500");
    // The argument is a zero-based row index, not a rank: index 5 is rank 6 and index 14 is rank
    // 15, the same band as for the own medal. Index 4 has no image from here. The last row, index
    // 30, keeps the third medal although an own rank of 31 gets the fourth.
    EXPECT_EQ(topline::listMedalImage(4), nullptr);
    EXPECT_STREQ(topline::listMedalImage(5), topline::kMedalTop2);
    EXPECT_STREQ(topline::listMedalImage(14), topline::kMedalTop2);
    EXPECT_STREQ(topline::listMedalImage(15), topline::kMedalTop3);
    EXPECT_STREQ(topline::listMedalImage(30), topline::kMedalTop3);
}

TEST(TopLineRows, OnlyPlainCountryCodesNameAFlagFile) {
    struct Case {
        const char* country;
        std::optional<std::string> image;
    };
    // The country comes from server data and becomes part of a file path, so texts with dots,
    // slashes or braces, bytes outside ASCII and the nine-letter code give no image. The hyphen in
    // "en-GB" is allowed.
    const std::vector<Case> cases = {
        {"DE", "flag/DE@2x.png"},    {"en-GB", "flag/en-GB@2x.png"}, {"", std::nullopt},
        {"{}", std::nullopt},        {"../../x", std::nullopt},      {"a/b", std::nullopt},
        {"ABCDEFGHI", std::nullopt}, {"D\xC3\xA9", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(topline::flagImageFor(c.country), c.image) << c.country;
}

class TopLineScreen : public ::testing::Test {
protected:
    // Declared before the stage, which needs its address. Members are destroyed in reverse order,
    // so the stage drains its requests while the server still exists.
    FaultServer server_{Fault::InfoNotJson};
    LbStage lb_{server_.baseUrl()};

    engine::RefPtr<LayerTopLine> open() {
        engine::RefPtr<LayerTopLine> board = LayerTopLine::create();
        EXPECT_TRUE(board);
        if (board) {
            // The board is added straight to the scene here, without a result screen as its
            // parent.
            lb_.stage().scene()->addChild(board.get(), LayerBase::kDialogZOrder, LayerBase::kLeaderboardTag);
        }
        return board;
    }
};

TEST_F(TopLineScreen, FillsFromMemoryAtOnceWithBlankRowsPastTheDownload) {
    // Put in memory before the dialog is made, because it fills its rows on creation. The second
    // player has a score of 0 and a country without a flag, the third a name of one space, which
    // counts as blank.
    uiData::getInstance()->rankPlayers = {
        {.uid = "a", .nick = "Alma", .country = "FR", .score = 3000},
        {.uid = "b", .nick = "Bo", .country = "XX", .score = 0},
        {.uid = "c", .nick = " ", .country = "DE", .score = 10},
    };
    uiData::PlayerName = "Me";
    uiData::PlayerCountry = "DE";
    uiData::dayHighScore = 42;
    LayerTopLine::theRst = 7;
    engine::RefPtr<LayerTopLine> board = open();
    ASSERT_TRUE(board);

    EXPECT_EQ(textOf(board->ownRow(), "AtlasLabel_top"), "7");
    EXPECT_EQ(textOf(board->ownRow(), "AtlasLabel_score"), "42");
    EXPECT_EQ(textOf(board->ownRow(), "Text_Name"), "Me");
    // The number of rows is fixed at 31 and does not depend on how many players were downloaded.
    ASSERT_EQ(board->rows().size(), 31u);
    EXPECT_EQ(textOf(board->rows()[0].get(), "AtlasLabel_score"), "3000");
    EXPECT_EQ(textOf(board->rows()[1].get(), "AtlasLabel_score"), ".")
        << "a score of 0 shows '.' under a name";
    EXPECT_EQ(textOf(board->rows()[1].get(), "Text_Name"), "Bo");
    EXPECT_FALSE(board->rows()[2]->getChildByName("Sprite_flag_pic")->isVisible())
        << "a blank name has no flag";
    for (int i = 3; i < 31; ++i) {
        engine::Node* row = board->rows()[static_cast<std::size_t>(i)].get();
        // Tag and rank are both the index plus one, so index 3 is tagged 4 and shows "4" even
        // though no player fills it.
        EXPECT_EQ(row->tag(), i + 1);
        EXPECT_EQ(textOf(row, "AtlasLabel_top"), std::to_string(i + 1));
        EXPECT_EQ(textOf(row, "AtlasLabel_score"), ".");
        EXPECT_EQ(textOf(row, "Text_Name"), " ");
        EXPECT_FALSE(row->getChildByName("Sprite_flag_pic")->isVisible());
    }
    EXPECT_EQ(lb_.sdk().count("showBanner"), 1);
    EXPECT_TRUE(uiData::getInstance()->rankPlayers.empty()) << "emptied when the new download went out";
    // Lets the held reply go, so that the stage's destructor need not wait for the request to time
    // out.
    server_.release();
}

TEST_F(TopLineScreen, ACountryWithoutAFlagShowsTheNeutralFlagNotThePreviousOne) {
    engine::RefPtr<LayerTopLine> board = open();
    ASSERT_TRUE(board);
    engine::Node* row = board->rows()[0].get();
    auto* flag = dynamic_cast<engine::Sprite*>(row->getChildByName("Sprite_flag_pic"));
    ASSERT_NE(flag, nullptr);
    struct Case {
        const char* country;
        const char* image;
    };
    // In this order: each refill follows a row that showed some other flag.
    const std::vector<Case> cases = {
        {"FR", "flag/FR@2x.png"},        {"XX", topline::kNeutralFlag}, {"DE", "flag/DE@2x.png"},
        {"", topline::kNeutralFlag},     {"US", "flag/US@2x.png"},      {"{}", topline::kNeutralFlag},
        {"../flag/FR", topline::kNeutralFlag},
    };
    for (const Case& c : cases) {
        // The same row is filled again and again, so a flag left over from the case before would
        // be noticed.
        topline::fillListRow(row, {.uid = "u", .nick = "Named", .country = c.country, .score = 10});
        EXPECT_EQ(topline::flagShownFor(c.country), c.image) << c.country;
        // Compares texture objects, not names: the cache must hand out the same object for the
        // same file for this to hold.
        EXPECT_EQ(flag->texture(), engine::TextureCache::shared().get(c.image).get()) << c.country;
    }
    server_.release();
}

TEST_F(TopLineScreen, NamesOfEveryScriptStayOnOneLineInTheirRows) {
    const std::vector<std::string> names = {
        "Amélie",           "Владимир",        "Σωκράτης",          "王小明",
        "さくら",           "김민준",          "Zoë★Ωλ漢字",        std::string(29, 'W'),
        "Александрович-Ив", "山田太郎山田太郎山", "ÁÉÍÓÚáéíóúÁÉÍÓ",  "한국어이름최대길",
    };
    std::vector<RankPlayer>& rows = uiData::getInstance()->rankPlayers;
    for (std::size_t i = 0; i < names.size(); ++i)
        rows.push_back({.uid = std::to_string(i), .nick = names[i], .country = i % 2 ? "JP" : "??", .score = 900 - static_cast<int32_t>(i)});
    uiData::PlayerName = "Ωμέγα山田Wolfgang";
    engine::RefPtr<LayerTopLine> board = open();
    ASSERT_TRUE(board);
    std::vector<engine::Node*> named{board->ownRow()};
    for (std::size_t i = 0; i < names.size(); ++i) named.push_back(board->rows()[i].get());
    for (engine::Node* row : named) {
        auto* text = dynamic_cast<engine::TextLabel*>(row->getChildByName("Text_Name"));
        ASSERT_NE(text, nullptr);
        const engine::Size area = text->contentSize();
        const engine::Size drawn = text->label().textSize();
        EXPECT_LE(drawn.width, area.width) << text->getString();
        // The drawn height may exceed the text area by a fifth, which leaves room for tall glyphs
        // but not for a second line.
        EXPECT_LE(drawn.height, area.height * 1.2f) << text->getString() << ": one line";
    }
    lb_.stage().host().step(40);
    lb_.screenshot("ranking_every_script.png");
    server_.release();
}

TEST_F(TopLineScreen, ResubmitsOnlyAnUnconfirmedScore) {
    struct Case {
        bool confirmed;
        int submissions;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        // The server lives through both rounds and its count keeps growing, so each round compares
        // with the count at its start.
        const int before = server_.requestsTo("setRaktype");
        LayerWinEngine::commitWinSucces = c.confirmed;
        LayerWinEngine::commitWinScore = 1234;
        engine::RefPtr<LayerTopLine> board = open();
        // The release is permanent: the first round's replies are held until here, while those of
        // the second round can go out at once.
        server_.release();
        ASSERT_TRUE(lb_.stepUntilIdle());
        EXPECT_EQ(server_.requestsTo("setRaktype") - before, c.submissions) << "confirmed " << c.confirmed;
        // Holds in both rounds: the flag is true from the start in the first, and in the second
        // the accepted resubmission sets it.
        EXPECT_TRUE(LayerWinEngine::commitWinSucces);
        // Taken off the scene so that the next round opens its board without the old one
        // underneath.
        board->removeFromParent(true);
    }
}

TEST_F(TopLineScreen, DownloadAfterClosingIsSavedByTheNextOpening) {
    engine::RefPtr<LayerTopLine> board = open();
    ASSERT_TRUE(board);
    // Steps two frames before closing, so that the dialog is on screen and its close button can
    // take the tap.
    lb_.stage().host().step(2);
    lb_.stage().host().tap({652, 1136});
    lb_.stage().host().step(2);
    EXPECT_EQ(board->parent(), nullptr) << "the close button removes the dialog";
    // Drops the test's own reference after the scene has let go of the dialog, so the reply is
    // handled without it. The result must therefore live in static state.
    board = nullptr;
    server_.release();
    ASSERT_TRUE(lb_.stepUntilIdle());
    EXPECT_TRUE(LayerTopLine::isLoadingBoardSuccesed);
    EXPECT_EQ(LayerTopLine::theRst, 40);
    // The ranking has reached memory, but nothing is saved yet, because saving is left to an open
    // dialog.
    EXPECT_FALSE(RecordStore::isExis(uiRms::kEngineRecord));

    board = open();
    ASSERT_TRUE(board);
    // Opening the board again writes the waiting result and clears the flag, so the same download
    // is not saved a second time.
    EXPECT_TRUE(RecordStore::isExis(uiRms::kEngineRecord));
    EXPECT_FALSE(LayerTopLine::isLoadingBoardSuccesed);
    EXPECT_EQ(textOf(board->ownRow(), "AtlasLabel_top"), "40");
}

TEST_F(TopLineScreen, TallAndWideScreensShiftTheLayout) {
    struct Case {
        bool up, right;
        int offX, offY;
        engine::Vec2 root, background, top, me;
    };
    // With offY 202 the root moves up by half, 640 + 101 = 741, the background by the same 101,
    // and the top part by a quarter, 50.5 cut to 50. The own row goes down by 202 x 3 / 16 =
    // 37.875. With offX 61 only the root moves, 360 + 30 = 390.
    const std::vector<Case> cases = {
        {false, false, 0, 0, {360, 640}, {0, 0}, {0, 0}, {360, 176}},
        // Integer halves and quarters truncate; the own row moves by offY x 3 / 16 unrounded.
        {true, false, 0, 202, {360, 741}, {0, 101}, {0, 50}, {360, 176 - 37.875f}},
        {false, true, 61, 0, {390, 640}, {0, 0}, {0, 0}, {360, 176}},
    };
    for (const Case& c : cases) {
        uiData::mobile_NeedUpUI = c.up;
        uiData::mobile_NeedRightUI = c.right;
        uiData::mobileOffX = c.offX;
        uiData::mobileOffY = c.offY;
        // Opened after the offsets are set, since the layout is computed while the dialog is made.
        // That is why every case needs a new board.
        engine::RefPtr<LayerTopLine> board = open();
        ASSERT_TRUE(board);
        EXPECT_EQ(board->uiRoot->position(), c.root) << c.offX << "," << c.offY;
        EXPECT_EQ(board->uiRoot->getChildByName("Node_ui_bg")->position(), c.background);
        EXPECT_EQ(board->uiRoot->getChildByName("Node_ui_Top")->position(), c.top);
        EXPECT_EQ(board->ownRow()->position(), c.me);
        EXPECT_EQ(board->ownRow()->localZOrder(), 1);
        // However the parts move, the card still holds the list and the own row.
        const auto worldBox = [](const engine::Node* node) {
            // Takes the node's own rectangle into world space, so that parts under different
            // parents can be compared.
            return node->nodeToWorldTransform().apply(engine::Rect{{0, 0}, node->contentSize()});
        };
        const engine::Rect card = worldBox(uiTools::seekNodeByName(board->uiRoot, "Image_panel"));
        const engine::Rect list = worldBox(uiTools::seekNodeByName(board->uiRoot, "ScrollView_top"));
        EXPECT_LE(card.minY(), list.minY()) << c.offY;
        // The own row's origin must lie at least 30 units above the card's lower edge, because its
        // content reaches below that point.
        EXPECT_LE(card.minY() + 30, board->ownRow()->nodeToWorldTransform().apply(engine::Vec2{0, 0}).y) << c.offY;
        EXPECT_GE(card.maxY(), list.maxY()) << c.offY;
        board->removeFromParent(true);
    }
    server_.release();
}

}  // namespace

namespace {

// The failure notices on the dialog, by their scene file's root name.
std::set<std::string> noticesOn(engine::Node& board) {
    std::set<std::string> names;
    // Only direct children of the board are looked at, so a notice placed deeper in the tree would
    // not be found.
    for (engine::Node* child : board.children()) {
        if (child->name().starts_with("Node_Notice_")) names.insert(std::string(child->name()));
    }
    return names;
}

TEST(TopLineNotices, EachFailedRequestSaysSo) {
    enum class Also { Nothing, Resubmit, Rename };
    struct Case {
        Fault fault;
        Also also;
        std::set<std::string> notices;
    };
    // The download is requested in every case, so its notice is always due, and a failed
    // submission or rename adds its own. When the server cannot be reached, the offline notice
    // stands for all of them.
    const std::vector<Case> cases = {
        {Fault::Refused, Also::Nothing, {"Node_Notice_Offline"}},
        {Fault::Status500, Also::Nothing, {"Node_Notice_BoardFailed"}},
        {Fault::Malformed, Also::Nothing, {"Node_Notice_BoardFailed"}},
        {Fault::Status500, Also::Resubmit, {"Node_Notice_BoardFailed", "Node_Notice_ScoreFailed"}},
        {Fault::Status500, Also::Rename, {"Node_Notice_BoardFailed", "Node_Notice_NameFailed"}},
        {Fault::Refused, Also::Resubmit, {"Node_Notice_Offline"}},  // said once, not per request
    };
    for (const Case& c : cases) {
        // Each case gets its own server and stage, in this order, so that the stage is taken down
        // first and no flag or queued notice reaches the next case.
        FaultServer server{c.fault};
        LbStage lb{server.baseUrl()};
        // An unconfirmed score makes the board submit again when it opens, which produces the
        // second request of the Resubmit cases.
        LayerWinEngine::commitWinSucces = c.also != Also::Resubmit;
        LayerWinEngine::commitWinScore = 700;
        engine::RefPtr<LayerTopLine> board = LayerTopLine::create();
        ASSERT_TRUE(board);
        lb.stage().scene()->addChild(board.get(), LayerBase::kDialogZOrder, LayerBase::kLeaderboardTag);
        if (c.also == Also::Rename) {
            board->ShowUpdateNameLayer();
            // The confirm button is tapped by position, so the dialog must have stopped moving
            // first.
            lb.stage().host().step(40);            // the dialog's pop-in
            lb.stage().host().tap({495, 520});     // confirm
        }
        server.release();
        ASSERT_TRUE(lb.stepUntilIdle(20));
        // The handlers only queue their failures; these frames let the board turn the queue into
        // notices, and the check at the end expects the queue to be empty.
        lb.stage().host().step(2);
        EXPECT_EQ(noticesOn(*board), c.notices) << static_cast<int>(c.fault) << "/" << static_cast<int>(c.also);
        // The loop variable refers into the vector, so its distance from the start is the case's
        // index and gives each picture its own name.
        lb.screenshot("notices_" + std::to_string(&c - cases.data()) + ".png");
        EXPECT_TRUE(LayerTopLine::pendingFailureNotices.empty());
    }
}

}  // namespace
