/*
 * Drives buttons, scrolling views and text fields through the headless host, as a finger and a
 * keyboard would, and checks the events, offsets, text and pixels that result. Listeners record
 * event types as numbers in lists, which are compared whole, so a surplus or misplaced event fails
 * too. The two fixtures build on the shared base, one preparing button images and the other a text
 * field. Coordinates are design points with y up, and a point of scrolled content is placed on
 * screen through the view's offset. Where motion or drawing matters, frames are stepped before the
 * check.
 */
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/NodeSearch.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"

namespace engine::testing {
namespace {

class Widgets : public UiTest {
protected:
    void SetUp() override {
        // Has to run first: writeImage needs the temporary folder made there.
        UiTest::SetUp();
        writeImage("img/btn.png", 100, 50);
        writeImage("img/btn_on.png", 100, 50, {200, 0, 0, 255});
    }

    // A button centred at (360, 640), 100 × 50, recording its events.
    RefPtr<Button> addButton() {
        RefPtr<Button> button = Button::create("img/btn.png", "img/btn_on.png");
        button->setPosition(360, 640);
        // The numbers in the tables below: 0 for touch down, 1 for a move, 2 for a lift on the
        // button, 3 when the touch ends off it or a scroll takes it over.
        button->addTouchEventListener([this](Node* sender, TouchEventType type) {
            senders.push_back(sender);
            types.push_back(static_cast<int>(type));
        });
        scene->addChild(button.get());
        return button;
    }

    std::vector<Node*> senders;
    std::vector<int> types;
};

TEST_F(Widgets, ButtonReportsTouchTypesAndSwallows) {
    RefPtr<Button> button = addButton();
    int behind = 0;
    // Counts the touches that get past the button; one the button took must not arrive here.
    RefPtr<TouchListener> background = TouchListener::create();
    background->onTouchBegan = [&](Touch&) {
        ++behind;
        return true;
    };
    Director::shared().input().addTouchListener(background, 10);  // asked after the nodes

    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down, moves…, up
        bool enabled;
        std::vector<int> expected;
        int reachesBehind;
    };
    // The button spans x 310 to 410 and y 615 to 665, so (410, 665) is its very corner and still
    // counts as inside. A disabled button lets the touch through to the listener behind.
    const Case cases[] = {
        {"tap inside", {{360, 640}, {360, 640}}, true, {0, 2}, 0},
        {"tap on the edge", {{410, 665}, {410, 665}}, true, {0, 2}, 0},
        {"moved inside", {{350, 640}, {370, 650}, {370, 650}}, true, {0, 1, 2}, 0},
        {"dragged off and lifted", {{360, 640}, {600, 900}, {600, 900}}, true, {0, 1, 3}, 0},
        {"outside", {{100, 100}, {100, 100}}, true, {}, 1},
        {"disabled", {{360, 640}, {360, 640}}, false, {}, 1},
    };
    for (const Case& c : cases) {
        types.clear();
        behind = 0;
        button->setEnabled(c.enabled);
        host->touchDown(c.path.front());
        // A highlight is due exactly when the button took the touch, which the table shows as a
        // non-empty list.
        EXPECT_EQ(button->isHighlighted(), !c.expected.empty()) << c.what;
        // The first point is the touch down and the last the lift; those between are moves, and a
        // path of two points has none.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) host->touchMove(c.path[i]);
        host->touchUp(c.path.back());
        EXPECT_EQ(types, c.expected) << c.what;
        EXPECT_EQ(behind, c.reachesBehind) << c.what;
        EXPECT_FALSE(button->isHighlighted()) << c.what;
    }
    ASSERT_FALSE(senders.empty());
    EXPECT_EQ(senders.front(), button.get());
}

TEST_F(Widgets, ButtonMayRemoveItselfFromItsHandler) {
    RefPtr<Button> button = addButton();
    button->addTouchEventListener([](Node* sender, TouchEventType type) {
        if (type == TouchEventType::Ended) sender->removeFromParent(true);
    });
    // With this reference gone, the removal in the handler gives up the last one while the button
    // is still reporting the touch.
    button = nullptr;  // the scene holds the only reference
    host->tap({360, 640});
    EXPECT_TRUE(scene->children().empty());
    host->tap({360, 640});  // nothing is left to take it
}

TEST_F(Widgets, ButtonImagesCanBeReplacedAndAMissingImageChangesNothing) {
    writeImage("img/other.png", 60, 30, {0, 0, 200, 255});
    RefPtr<Button> button = addButton();
    // Kept to show below that loading the same name again yields the same texture object.
    const Texture* first = button->normalTexture();
    ASSERT_TRUE(button->loadTextures("img/other.png"));
    EXPECT_EQ(button->normalTexture(), TextureCache::shared().get("img/other.png").get());
    EXPECT_EQ(button->contentSize(), (Size{100, 50}));  // the laid-out size stays
    EXPECT_FALSE(button->loadTextures("img/absent.png"));
    EXPECT_EQ(button->normalTexture(), TextureCache::shared().get("img/other.png").get());
    ASSERT_TRUE(button->loadTextures("img/btn.png"));
    EXPECT_EQ(button->normalTexture(), first);
}

TEST_F(Widgets, ScrollViewDragsClampsAndClipsTheTouchesOfItsContent) {
    RefPtr<ScrollView> view = ScrollView::create();
    view->setContentSize({400, 200});
    view->setInnerContainerSize({400, 1000});
    view->setPosition(160, 540);  // shows screen y 540 … 740
    scene->addChild(view.get());
    // The offset runs from 200 - 1000 = -800 at the top of the content to 0 at its bottom. A
    // content point appears on screen at 540 + offset + its own y.
    ASSERT_EQ(view->scrollOffset().y, -800);  // the top 200 points of the content show
    // Inner (200, 780) is screen (360, 520): the button covers screen y 495 … 545, of which
    // only 540 … 545 lies inside the view.
    RefPtr<Button> button = Button::create("img/btn.png");
    std::vector<int> seen;
    button->addTouchEventListener(
        [&](Node*, TouchEventType type) { seen.push_back(static_cast<int>(type)); });
    button->setPosition(200, 780);
    view->addContentChild(button.get());

    host->tap({360, 520});  // on the button, but clipped away
    EXPECT_TRUE(seen.empty());
    host->tap({360, 543});  // on the part that shows
    EXPECT_EQ(seen, (std::vector<int>{0, 2}));

    host->touchDown({300, 600});
    steps(1);
    host->touchMove({300, 650});
    EXPECT_EQ(view->scrollOffset().y, -750);  // the content follows the finger
    host->touchUp({300, 650});
    steps(240);
    EXPECT_GT(view->scrollOffset().y, -750);  // a flick glides on in the same direction
    // Zero is the bottom edge of the content, so the glide may reach it but not end beyond it.
    EXPECT_LE(view->scrollOffset().y, 0);

    // Rows added to the view itself become content, where they stood.
    RefPtr<Node> row = Node::create();
    row->setPosition(330, 900);
    view->addChild(row.get(), 0, 12);
    EXPECT_EQ(row->parent(), view->innerContainer());
    EXPECT_EQ(row->position(), (Vec2{330, 900}));

    // Dragged far past the end, the content settles back on its edge.
    host->touchDown({300, 560});
    // Forty moves of 50 make 2000 points, far more than the 800 there are to scroll, so the offset
    // passes 0 while the finger is down.
    for (int y = 610; y <= 2560; y += 50) host->touchMove({300, static_cast<float>(y)});
    EXPECT_GT(view->scrollOffset().y, 0);
    host->touchUp({300, 2560});
    steps(240);
    EXPECT_EQ(view->scrollOffset().y, 0);
}

// However a child reaches a scroll, list or page view (the node interface, as scene files and
// screens add), it is content at once, laid out as each view lays content out, with its tag
// and name: nothing waits for a frame, touch or draw to tidy up.
TEST_F(Widgets, ChildrenAddedToScrollingViewsBecomeContentAtOnce) {
    const RefPtr<ScrollView> scroll = ScrollView::create();
    const RefPtr<ListView> list = ListView::create();
    const RefPtr<PageView> pages = PageView::create();
    struct Case {
        const char* what;
        ScrollView* view;
        // A function, because the count changes as children are added and each view keeps it in a
        // different member.
        std::function<std::size_t()> laidOut;  // the content the view counts as its own
        bool keepsZOrder;                      // items and pages stand in the order they came
    };
    const Case cases[] = {
        {"scroll view", scroll.get(), [&] { return scroll->innerContainer()->children().size(); }, true},
        {"list view", list.get(), [&] { return list->items().size(); }, false},
        {"page view", pages.get(), [&] { return pages->pageCount(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.view->setContentSize({400, 200});
        scene->addChild(c.view);
        // Calls through Node& resolve to the overloads Node declares, as they do for a caller that
        // knows nothing of the view's own type.
        Node& asNode = *c.view;
        RefPtr<Node> named = Node::create();
        asNode.addChild(named.get(), 3, "Row");
        RefPtr<Node> tagged = Node::create();
        asNode.addChild(tagged.get(), 2, 12);
        RefPtr<Node> plain = Node::create();
        // Set before adding, since the overload used here takes no order; a scroll view must carry
        // it over unchanged.
        plain->setLocalZOrder(5);
        asNode.addChild(plain.get());
        for (Node* child : {named.get(), tagged.get(), plain.get()}) {
            EXPECT_EQ(child->parent(), c.view->innerContainer());
            EXPECT_TRUE(child->isRunning());
        }
        EXPECT_EQ(c.view->children().size(), 1u) << "only the inner container";
        EXPECT_EQ(c.laidOut(), 3u);
        EXPECT_EQ(findNodeByName(c.view, "Row"), named.get());
        EXPECT_EQ(findNodeByTag(c.view, 12), tagged.get());
        if (c.keepsZOrder) {
            EXPECT_EQ(named->localZOrder(), 3);
            EXPECT_EQ(tagged->localZOrder(), 2);
            EXPECT_EQ(plain->localZOrder(), 5);
        }
        c.view->removeFromParent();
    }
}

TEST_F(Widgets, ADragStartedOnAButtonInsideAScrollViewScrolls) {
    RefPtr<ScrollView> view = ScrollView::create();
    view->setContentSize({400, 400});
    view->setInnerContainerSize({400, 1200});
    view->setPosition(160, 440);  // shows screen y 440 … 840
    std::vector<int> viewEvents;
    view->addTouchEventListener(
        [&](Node*, TouchEventType type) { viewEvents.push_back(static_cast<int>(type)); });
    scene->addChild(view.get());
    RefPtr<Button> button = Button::create("img/btn.png");
    button->setPosition(200, 1000);  // inner y 1000 is screen y 640 while the top shows
    std::vector<int> buttonEvents;
    button->addTouchEventListener(
        [&](Node*, TouchEventType type) { buttonEvents.push_back(static_cast<int>(type)); });
    view->addContentChild(button.get());

    struct Case {
        const char* what;
        float moveBy;  // along y, in one move
        std::vector<int> button;
        std::vector<int> view;
        float scrolled;
    };
    // Six points are within the tolerance, so the button sees a normal tap. At 60 the view takes
    // over: the button gets 3 without a move, the view reports a full touch of its own, and the
    // whole 60 points scroll, not just the part beyond the tolerance.
    const Case cases[] = {
        {"a shaky tap stays with the button", 6, {0, 1, 2}, {}, 0},
        {"a drag becomes a scroll", 60, {0, 3}, {0, 1, 2}, 60},
    };
    for (const Case& c : cases) {
        // After a scroll of 60 the button stands at y 700, where a touch at 640 would miss it.
        view->jumpToTop();
        buttonEvents.clear();
        viewEvents.clear();
        const float before = view->scrollOffset().y;
        host->touchDown({360, 640});
        host->touchMove({360, 640 + c.moveBy});
        host->touchUp({360, 640 + c.moveBy});
        EXPECT_EQ(buttonEvents, c.button) << c.what;
        EXPECT_EQ(viewEvents, c.view) << c.what;
        // Read right after the lift with no frame stepped, so no glide is mixed in.
        EXPECT_FLOAT_EQ(view->scrollOffset().y - before, c.scrolled) << c.what;
        EXPECT_FALSE(button->isHighlighted()) << c.what;
    }
}

TEST_F(Widgets, ListViewStacksItemsFromTheTopAndPageViewTurnsPages) {
    RefPtr<ListView> list = ListView::create();
    list->setContentSize({300, 200});
    list->setItemMargin(10);
    for (float height : {50.0f, 80.0f, 100.0f}) {
        RefPtr<Node> item = Node::create();
        item->setContentSize({300, height});
        list->pushBackItem(item.get());
    }
    EXPECT_EQ(list->innerContainerSize(), (Size{300, 250}));  // 230 of items and 2 margins
    const std::vector<RefPtr<Node>>& items = list->items();
    // Positions are lower edges, counted down from the top: 250 - 50 = 200, then 200 - 10 - 80 =
    // 110, then 110 - 10 - 100 = 0.
    EXPECT_EQ(items[0]->position().y, 200);  // top item's top edge on the content's top
    EXPECT_EQ(items[1]->position().y, 110);
    EXPECT_EQ(items[2]->position().y, 0);
    EXPECT_EQ(list->scrollOffset().y, -50);  // showing the top

    RefPtr<PageView> pages = PageView::create();
    pages->setContentSize({400, 300});
    pages->setPosition(160, 500);
    scene->addChild(pages.get());
    std::vector<std::size_t> turns;
    pages->addPageTurnListener([&](PageView&, std::size_t page) { turns.push_back(page); });
    for (int i = 0; i < 3; ++i) pages->addPage(Node::create().get());
    EXPECT_EQ(pages->innerContainerSize(), (Size{1200, 300}));

    struct Swipe {
        float fromX, toX;
        std::size_t page;
    };
    // Each swipe starts on the page where the one before it ended. The 50-point swipe is too short
    // and springs back; those of 250 points or more turn one page, forward when dragged to the
    // left.
    const Swipe swipes[] = {{500, 250, 1}, {500, 450, 1}, {250, 500, 0},
                            {540, 250, 1}, {540, 250, 2}, {250, 540, 1}};
    for (const Swipe& swipe : swipes) {
        host->touchDown({swipe.fromX, 650});
        steps(20);  // a slow drag: no flick
        host->touchMove({(swipe.fromX + swipe.toX) / 2, 650});
        steps(20);
        host->touchMove({swipe.toX, 650});
        // These frames leave the finger at rest before it lifts, so distance alone decides.
        steps(20);
        host->touchUp({swipe.toX, 650});
        steps(60);
        EXPECT_EQ(pages->currentPageIndex(), swipe.page) << swipe.fromX << " → " << swipe.toX;
        EXPECT_FLOAT_EQ(pages->scrollOffset().x, -400.0f * static_cast<float>(swipe.page));
    }
    // Five entries for six swipes: the one that springs back reports nothing.
    EXPECT_EQ(turns, (std::vector<std::size_t>{1, 0, 1, 2, 1}));
}

TEST_F(Widgets, ClippingAndThePressedLookShowOnScreen) {
    constexpr Color4B kBlack{0, 0, 0, 255};
    constexpr Color4B kRed{200, 0, 0, 255};
    constexpr Color4B kWhite{255, 255, 255, 255};
    RefPtr<ScrollView> view = ScrollView::create();
    view->setContentSize({400, 200});
    view->setInnerContainerSize({400, 1000});
    view->setPosition(160, 540);
    RefPtr<Panel> fill = Panel::create();
    fill->setFill({200, 0, 0}, std::nullopt, 255);
    fill->setContentSize({400, 1000});
    // The red content spans screen y -260 to 740 at this offset, so without clipping it would also
    // lie behind the button placed below.
    view->addContentChild(fill.get());
    scene->addChild(view.get());

    RefPtr<Button> button = addButton();  // white, red while pressed, centred at (360, 640)
    button->setPosition(360, 300);
    button->setPressedScale(0.5f);

    struct Probe {
        const char* what;
        Vec2 at;
        Color4B idle;
        Color4B pressed;
    };
    // Idle, the button covers x 310 to 410 and y 275 to 325. Pressed at half scale it covers x 335
    // to 385 and y 287.5 to 312.5, so (400, 315) falls outside and the black background shows.
    const Probe probes[] = {
        {"inside the scroll view", {360, 640}, kRed, kRed},
        {"above the scroll view: clipped", {360, 800}, kBlack, kBlack},
        {"left of the scroll view: clipped", {100, 640}, kBlack, kBlack},
        {"button centre", {360, 300}, kWhite, kRed},
        {"button edge, outside the pressed scale", {400, 315}, kWhite, kBlack},
    };
    // Probes read the last drawn frame, so a frame has to be stepped after each change.
    steps(1);
    for (const Probe& p : probes) EXPECT_EQ(drawnAt(p.at), p.idle) << p.what;
    host->touchDown({360, 300});
    steps(1);
    for (const Probe& p : probes) EXPECT_EQ(drawnAt(p.at), p.pressed) << p.what << " (pressed)";
    host->touchUp({360, 300});
    steps(1);
    EXPECT_EQ(drawnAt({360, 300}), kWhite);
}

class TextFields : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        TextFieldProps props;
        props.placeholder = "Your name";
        // Counted in bytes: four three-byte characters fill it.
        props.maxLength = 12;
        props.maxLengthEnabled = true;
        field = TextField::create(props);
        ASSERT_TRUE(field);
        field->setTextAreaSize({300, 60});
        field->setPosition(360, 640);
        // Recorded as numbers: 0 for attach, 1 for detach, 2 for insert, 3 for delete.
        field->addEventListener(
            [this](Node*, TextFieldEvent event) { events.push_back(static_cast<int>(event)); });
        scene->addChild(field.get());
    }

    RefPtr<TextField> field;
    std::vector<int> events;
};

TEST_F(TextFields, TypedTextKeepsWholeCharactersWithinTheByteBudget) {
    const std::string ni = "\xE4\xBD\xA0";  // three bytes
    const std::string e = "\xC3\xA9";       // two bytes
    struct Case {
        const char* what;
        std::vector<std::string> typed;
        std::string expected;
    };
    // Eleven letters leave one byte, too little for a two-byte character. The paste takes 3 + 2 +
    // 3 + 3 = 11 bytes up to "x", which is the twelfth, so "yz" is cut. Strings of one case are
    // typed in separate calls, so the budget has to count what the field already holds.
    const Case cases[] = {
        {"twelve letters fit, the thirteenth does not", {"abcdefghijkl", "m"}, "abcdefghijkl"},
        {"four three-byte characters fit, a fifth does not", {ni + ni, ni + ni, ni}, ni + ni + ni + ni},
        {"a character that would straddle the limit is dropped whole", {"abcdefghijk", e}, "abcdefghijk"},
        {"a long paste keeps the characters that fit",
         {"abc" + e + ni + ni + "xyz"},
         "abc" + e + ni + ni + "x"},
        {"a line break ends typing", {"ab\ncd"}, "ab"},
    };
    for (const Case& c : cases) {
        // Emptied so that each case has the full budget; the tap then gives the field the
        // keyboard, without which typed text is ignored.
        field->setString("");
        host->tap({360, 640});
        EXPECT_TRUE(field->isAttached()) << c.what;
        for (const std::string& text : c.typed) host->typeText(text);
        EXPECT_EQ(field->getString(), c.expected) << c.what;
        field->detachWithIme();
    }

    field->setMaxLengthEnabled(false);
    field->setString("");
    host->tap({360, 640});
    host->typeText("abcdefghijklmnop");
    EXPECT_EQ(field->getString(), "abcdefghijklmnop");
}

TEST_F(TextFields, ReportsAttachInsertDeleteDetachAndShowsPlaceholderOrPassword) {
    EXPECT_EQ(field->label().string(), "Your name");
    host->typeText("x");  // not attached: ignored
    EXPECT_EQ(field->getString(), "");
    EXPECT_TRUE(events.empty());

    host->tap({360, 640});
    host->typeText("ab");
    Director::shared().input().textDeleteBackward();
    // Composed text shows in the label but is not committed: typing "d" takes its place, so the
    // string becomes "ad" without the "c".
    Director::shared().input().textComposition("c");
    EXPECT_EQ(field->label().string(), "ac");
    host->typeText("d");
    EXPECT_EQ(field->getString(), "ad");
    host->tap({50, 50});  // outside: the keyboard closes
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(Director::shared().input().textReceiver(), nullptr);
    // One entry for a call, not for a letter: "ab" gives a single 2, and the composition gives
    // none.
    const std::vector<int> expected{0, 2, 3, 2, 1};
    EXPECT_EQ(events, expected);

    // The two letters are masked one for one. Once the text is empty the placeholder returns,
    // unmasked.
    field->setPasswordEnabled(true);
    EXPECT_EQ(field->label().string(), "**");
    field->setString("");
    EXPECT_EQ(field->label().string(), "Your name");

    // A field that leaves the screen lets go of the keyboard.
    host->tap({360, 640});
    ASSERT_EQ(Director::shared().input().textReceiver(), field.get());
    field->removeFromParent();
    EXPECT_EQ(Director::shared().input().textReceiver(), nullptr);
}

}  // namespace
}  // namespace engine::testing
