// The nickname field: the byte budget of whole characters, the caret, typing, and the name
// buffer the rename goes through.

#include <gtest/gtest.h>

#include "data/RecordStore.h"
#include "data/uiData.h"
#include "data/uiRms.h"
#include "engine/net/HttpClient.h"
#include "leaderboard/dialogs/CCTextInputAction.h"
#include "leaderboard/dialogs/LayerUpdateName.h"
#include "tests/lbscreens/LbStage.h"

namespace {

const std::string kEuro = "\xE2\x82\xAC";  // three bytes
const std::string kEAcute = "\xC3\xA9";    // two bytes

std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The function splits text into characters and stops before the one that would exceed the byte
// budget. It appends to the vector it is given and returns the vector's whole size, which is why
// "kept" is placed there first and counted in the expected length.
TEST(Utf8ToCharset, KeepsWholeCharactersWithinTheBudget) {
    struct Case {
        std::string text;
        std::size_t budget;
        std::vector<std::string> accepted;
    };
    // Five euro signs need 15 bytes, so a budget of 12 holds four. "abc" plus a two-byte character
    // needs 5, and with 4 the last character is left out whole. The lead byte sets the cost even
    // when bytes are missing: in "ab\xE2\x82" the E2 costs 3, so 2 + 3 = 5 is refused by a budget
    // of 4 and accepted by 5. FC costs 6 and F8 costs 5 in the same way. Their literals are split
    // because the hex escape would otherwise swallow the letter "a" after it.
    const std::vector<Case> cases = {
        {"abcdefghijklm", 12, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
        {repeat(kEuro, 5), 12, {kEuro, kEuro, kEuro, kEuro}},
        {"abc" + kEAcute, 5, {"a", "b", "c", kEAcute}},
        {"abc" + kEAcute, 4, {"a", "b", "c"}},
        {"Player999998", 12, {"P", "l", "a", "y", "e", "r", "9", "9", "9", "9", "9", "8"}},
        {"\xF0\x9F\x98\x80", 3, {}},
        {"\xF0\x9F\x98\x80", 4, {"\xF0\x9F\x98\x80"}},
        // A stray continuation byte is a character of one byte.
        {"\x80\x80", 2, {"\x80", "\x80"}},
        // A character cut off by the end keeps what remains but costs its full count.
        {"ab\xE2\x82", 4, {"a", "b"}},
        {"ab\xE2\x82", 5, {"a", "b", "\xE2\x82"}},
        {"\xFC"
         "a",
         6,
         {"\xFC"
          "a"}},
        {"\xF8"
         "abcd",
         5,
         {"\xF8"
          "abcd"}},
        {"", 12, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = {"kept"};
        const std::size_t length = CCTextInputAction::utf8_to_charset(c.text, out, c.budget);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.accepted.begin(), c.accepted.end());
        // Prints sizes instead of the text, since several cases are not valid UTF-8.
        EXPECT_EQ(out, expected) << "text of " << c.text.size() << " bytes, budget " << c.budget;
        EXPECT_EQ(length, expected.size());
    }
}

TEST(NameBuffer, CutsAtAWholeCharacterWithinTwentyNineBytes) {
    struct Case {
        std::string name;
        std::string sent;
    };
    // Nine euro signs and one two-byte character make 27 + 2 = 29 bytes and pass whole. Ten euro
    // signs make 30 and are cut to nine, 27 bytes, because a character is not split to fill the
    // rest. 28 letters plus a two-byte character also make 30, so only the letters stay.
    const std::vector<Case> cases = {
        {repeat("a", 29), repeat("a", 29)},
        {repeat("a", 30), repeat("a", 29)},
        {repeat(kEuro, 9) + kEAcute, repeat(kEuro, 9) + kEAcute},
        {repeat(kEuro, 10), repeat(kEuro, 9)},
        {repeat("x", 28) + kEAcute, repeat("x", 28)},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LayerUpdateName::fitNameBuffer(c.name), c.sent) << c.name;
}

TEST(RemoveChars, DropsEveryListedByte) {
    struct Case {
        std::string text, characters, left;
    };
    // The second string is a set of single bytes and not a substring: "-_" removes both characters
    // wherever they stand, and an empty set removes nothing.
    const std::vector<Case> cases = {
        {"ab#c", "#", "abc"}, {"##", "#", ""}, {"a-b_c", "-_", "abc"}, {"abc", "", "abc"}};
    // Copies each case, because the function edits the text in place and the table is const.
    for (Case c : cases) {
        LayerUpdateName::removeCharsFromString(c.text, c.characters);
        EXPECT_EQ(c.text, c.left);
    }
}

class NicknameDialog : public ::testing::Test {
protected:
    // Nothing listens there: requests fail at once.
    LbStage lb_{"http://127.0.0.1:9"};

    engine::RefPtr<LayerUpdateName> open(const std::string& name) {
        // Set before the dialog is made, because the dialog takes its starting text from the
        // player's name.
        uiData::PlayerName = name;
        engine::RefPtr<LayerUpdateName> dialog = LayerUpdateName::create();
        EXPECT_TRUE(dialog);
        if (dialog) lb_.stage().scene()->addChild(dialog.get(), LayerBase::kDialogZOrder);
        // Lets the dialog finish appearing, so that the tests can tap its controls at fixed
        // positions.
        lb_.stage().stepSeconds(0.6f);
        return dialog;
    }
    // Reads what the label draws, including the caret, through the TextLabel type. The stored text
    // without the caret comes from CCTextInputAction::getString().
    static std::string shown(const LayerUpdateName& dialog) {
        return static_cast<const engine::TextLabel*>(dialog.nameField())->getString();
    }
};

TEST_F(NicknameDialog, CaretBlinksInPhasesOfSixTenthsWhileTheKeyboardIsClosed) {
    CCTextInputAction::resetForTests();
    uiData::PlayerName = "Player999998";
    // The dialog is made here and not by open(), which would step 0.6 seconds and so use up the
    // first caret phase before the test looks.
    engine::RefPtr<LayerUpdateName> dialog = LayerUpdateName::create();
    ASSERT_TRUE(dialog);
    lb_.stage().scene()->addChild(dialog.get());
    EXPECT_EQ(shown(*dialog), "Player999998|") << "a default name fits a budget of 12 and more";
    std::vector<std::string> phases;
    for (int phase = 0; phase < 4; ++phase) {
        // 36 frames at 60 frames a second are 0.6 seconds, one phase. The caret is visible at the
        // start, so the first phase recorded is the one without it.
        lb_.stage().host().step(36);
        phases.push_back(shown(*dialog));
    }
    EXPECT_EQ(phases,
              (std::vector<std::string>{"Player999998", "Player999998|", "Player999998", "Player999998|"}));
}

TEST_F(NicknameDialog, EmptyNameKeepsALoneCaret) {
    engine::RefPtr<LayerUpdateName> dialog = open("");
    ASSERT_TRUE(dialog);
    lb_.stage().stepSeconds(2);
    EXPECT_EQ(shown(*dialog), "|");
}

TEST_F(NicknameDialog, TypingDropsHashesAndStaysWithinTheFieldsBudget) {
    engine::RefPtr<LayerUpdateName> dialog = open("");
    ASSERT_TRUE(dialog);
    // The budget is read from the field instead of being repeated here, so the test follows a
    // change of the field's limit.
    const int budget = dialog->nameField()->maxLength();
    ASSERT_TRUE(dialog->nameField()->isMaxLengthEnabled());
    lb_.stage().host().tap({360, 668});
    ASSERT_TRUE(dialog->nameField()->isAttached());
    lb_.stage().host().typeText("ab#c");
    EXPECT_EQ(CCTextInputAction::getString(), "abc");
    EXPECT_EQ(shown(*dialog), "abc") << "no caret while typing";
    // Adds 30 bytes to the 3 already stored, and 33 is more than the 29 that a name may have. With
    // a budget of 12, for example, "abc" and three euro signs would remain, exactly 12 bytes.
    lb_.stage().host().typeText(repeat(kEuro, 10));
    const std::string stored = CCTextInputAction::getString();
    EXPECT_LE(stored.size(), static_cast<std::size_t>(budget));
    EXPECT_EQ(stored,
              CCTextInputAction::cutToBudget("abc" + repeat(kEuro, 10), static_cast<std::size_t>(budget)));
    // A tap outside the field ends the input; the dialog's edited name must then equal the stored
    // text.
    lb_.stage().host().tap({360, 900});
    EXPECT_FALSE(CCTextInputAction::isInsertIME);
    EXPECT_EQ(dialog->editName(), stored);
}

TEST_F(NicknameDialog, CancelSendsNothingAndSavesNothing) {
    engine::RefPtr<LayerUpdateName> dialog = open("Keeper");
    ASSERT_TRUE(dialog);
    lb_.stage().host().tap({225, 520});
    lb_.stage().host().step(2);
    EXPECT_EQ(dialog->parent(), nullptr) << "cancel closes the dialog";
    // Checked without waiting for idle, because a request that was sent and then failed would also
    // leave nothing pending later.
    EXPECT_EQ(engine::HttpClient::shared().pendingCount(), 0u);
    EXPECT_FALSE(RecordStore::isExis(uiRms::kMusicRecord));
}

TEST_F(NicknameDialog, ConfirmSavesAtOnceAndAFailedRenameChangesNothing) {
    engine::RefPtr<LayerUpdateName> dialog = open("Keeper");
    ASSERT_TRUE(dialog);
    lb_.stage().host().tap({495, 520});
    EXPECT_EQ(dialog->parent(), nullptr);
    // Checked before any frame is stepped after the tap, so the record must be written by the
    // confirmation itself and not by the reply's handler.
    EXPECT_TRUE(RecordStore::isExis(uiRms::kMusicRecord));
    EXPECT_EQ(LayerUpdateName::PrePlayerName, "Keeper");
    // The request ends by being refused, since nothing listens on the port; only then can the name
    // and the commit flag show what a failed rename leaves behind.
    ASSERT_TRUE(lb_.stepUntilIdle());
    EXPECT_EQ(uiData::PlayerName, "Keeper");
    EXPECT_FALSE(uiData::ishasCommitPlayerName);
}

}  // namespace
