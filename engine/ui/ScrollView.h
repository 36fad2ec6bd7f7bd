#pragma once
// A clipped view onto a larger inner container that the player drags (vertical or
// horizontal), with inertia and a springy edge; the base of list and page views.

#include "engine/ui/SceneDescription.h"
#include "engine/ui/Widget.h"

namespace engine {

/// Content lives in the inner container, whose bottom-left corner moves as the view
/// scrolls; content positions are in the inner container's space. A child added to the view
/// itself (through any `addChild`) moves into the content at once, keeping position,
/// z-order, tag and name. Find it with `findNodeByTag` / `findNodeByName` or
/// `innerContainer()`. A vertical view starts showing the top of its content, a
/// horizontal one its left end. Drags report through the widget touch callback.
class ScrollView : public Widget {
public:
    static RefPtr<ScrollView> create();
    bool init() override;

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection direction() const { return direction_; }
    void setClippingEnabled(bool clipping) { clipping_ = clipping; }
    bool clipsChildren() const override { return clipping_; }
    void setBounceEnabled(bool bounce) { bounce_ = bounce; }

    /// The view's size; the inner container never gets smaller than it.
    void setContentSize(Size size) override;
    /// The size of the scrolled content (at least the view's size); shows its start again.
    void setInnerContainerSize(Size size);
    Size innerContainerSize() const { return inner_->contentSize(); }
    Node* innerContainer() const { return inner_.get(); }
    void addContentChild(Node* child, int zOrder = 0);

    /// Shows the start of the content (top, or left end) / its end, at once.
    void jumpToTop();
    void jumpToBottom();
    /// The inner container's offset: ≤ 0 along the scroll direction when inside the range.
    Vec2 scrollOffset() const { return inner_->position(); }
    /// Moves the content by `delta` along the scroll direction, kept inside the range.
    void scrollBy(float delta);

    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) override;

    // A drag that began on a widget inside the view and became a scroll.
    /// Whether the finger has moved far enough along the scroll direction to scroll.
    bool wantsDragFromChild(const Touch& touch) const;
    /// Takes the drag over (reports Began, then a move by the whole way since the start).
    void takeDragFromChild(Touch& touch);
    void childDragMoved(Touch& touch) { touchMoved(touch); }
    void childDragEnded(Touch& touch, bool cancelled);

protected:
    bool touchBegan(Touch& touch) override;
    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void touchCancelled(Touch& touch) override;
    /// Called when a drag is released; the default lets the content glide.
    virtual void dragReleased();
    /// Takes a child in as content (list views lay it out as an item, page views as a page).
    virtual void adopt(Node* child, int zOrder) { addContentChild(child, zOrder); }
    /// Adding to the view adds content.
    void childAdded(Node& child) override;

    /// The lowest and highest offset along the scroll direction.
    float minOffset() const;
    float maxOffset() const { return 0; }
    float offset() const;
    void setOffset(float offset);
    float viewLength() const;
    float velocity_ = 0;

private:
    float along(Vec2 v) const { return direction_ == ScrollDirection::Vertical ? v.y : v.x; }

    RefPtr<Node> inner_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool clipping_ = true;
    bool bounce_ = true;
    bool dragging_ = false;
    float sinceLastMove_ = 0;
};

/// A vertical (or horizontal) scroll view that lays its items out one after another from
/// the top (or left), `itemMargin` apart, and sizes its content to fit them.
class ListView : public ScrollView {
public:
    static RefPtr<ListView> create();

    void setItemMargin(float margin);
    void pushBackItem(Node* item);
    void removeAllItems();
    const std::vector<RefPtr<Node>>& items() const { return items_; }
    /// Lays the items out again (after an item changed its size).
    void refreshView();

protected:
    void adopt(Node* child, int) override { pushBackItem(child); }

private:
    std::vector<RefPtr<Node>> items_;
    float itemMargin_ = 0;
};

/// A horizontal view of full-size pages; a drag turns to the nearest page (or the next one
/// after a quick flick) and reports through the page callback.
class PageView : public ScrollView {
public:
    static RefPtr<PageView> create();
    bool init() override;

    void addPage(Node* page);
    std::size_t pageCount() const { return pages_.size(); }
    std::size_t currentPageIndex() const { return current_; }
    /// Turns to the page at once; indices past the end go to the last page.
    void setCurrentPageIndex(std::size_t index);
    void addPageTurnListener(std::function<void(PageView& view, std::size_t page)> callback) {
        pageTurned_ = std::move(callback);
    }

    void setContentSize(Size size) override;
    void update(float dt) override;

protected:
    bool touchBegan(Touch& touch) override;
    void dragReleased() override;
    void adopt(Node* child, int) override { addPage(child); }

private:
    void layoutPages();

    std::vector<RefPtr<Node>> pages_;
    std::size_t current_ = 0;
    bool settling_ = false;
    std::function<void(PageView&, std::size_t)> pageTurned_;
};

}  // namespace engine
