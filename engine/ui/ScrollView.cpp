/*
 * Scrolls by moving an inner node inside the view: touches and update change a single offset along
 * the scroll direction. While a finger is down touchMoved moves the content and measures its
 * speed; after release update lets it glide and pulls it back from beyond an edge. List and page
 * views keep their own lists of children, lay them out in the inner node and size it to fit. Page
 * views replace the glide with a slide to the chosen page.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ImageView.h"

namespace engine {
namespace {

constexpr float kGlideDecay = 4.0f;   // fraction of speed lost per second, exponential
constexpr float kSpringRate = 12.0f;  // how fast an overscrolled edge comes back
constexpr float kStopSpeed = 5.0f;    // points per second below which the glide stops
constexpr float kOverscrollResistance = 0.5f;
constexpr float kMaxMoveGap = 0.1f;
constexpr float kDragHandOverDistance =
    12.0f;  // points along the scroll direction  // a pause longer than this before lifting means no glide

}  // namespace

RefPtr<ScrollView> ScrollView::create() {
    return createInitialised<ScrollView>();
}

// The base is initialised before the inner node exists, so methods that may run during that time
// check inner_ for null.
bool ScrollView::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    inner_ = Node::create();
    addChild(inner_.get());
    scheduleUpdate();
    return true;
}

// The inner size is applied again because it may not be smaller than the view. With content of 100
// × 500, a view widened to 300 × 200 makes it 300 × 500. As a side effect the view returns to its
// start.
void ScrollView::setContentSize(Size size) {
    Widget::setContentSize(size);
    if (!inner_) return;
    setInnerContainerSize(inner_->contentSize());
}

void ScrollView::setInnerContainerSize(Size size) {
    if (!inner_) return;
    const Size view = contentSize();
    inner_->setContentSize({std::max(size.width, view.width), std::max(size.height, view.height)});
    jumpToTop();
}

void ScrollView::addContentChild(Node* child, int zOrder) {
    inner_->addChild(child, zOrder);
}

// Moves a child added to the view itself over to the content. adopt is virtual, so a list view
// takes it as an item and a page view as a page.
void ScrollView::childAdded(Node& child) {
    // The inner container itself, and whatever the widget base adds before it exists, stay.
    if (!inner_ || &child == inner_.get()) return;
    // Removal may drop the last reference, so this one keeps the child alive until its new parent
    // holds it.
    const RefPtr<Node> keep(&child);
    child.removeFromParent(false);
    adopt(&child, child.localZOrder());
}

float ScrollView::viewLength() const {
    return along({contentSize().width, contentSize().height});
}

// With a view of 200 and content of 500 this is -300, so offsets run from -300 to 0. Content that
// fits gives 0, and there is nothing to scroll.
float ScrollView::minOffset() const {
    const Size inner = inner_->contentSize();
    return std::min(0.0f, viewLength() - along({inner.width, inner.height}));
}

float ScrollView::offset() const {
    return along(inner_->position());
}

void ScrollView::setOffset(float value) {
    if (direction_ == ScrollDirection::Vertical)
        inner_->setPosition(0, value);
    else
        inner_->setPosition(value, 0);
}

// Vertical content starts at its top: the inner container's top edge on the view's top edge.
void ScrollView::jumpToTop() {
    // Without this a glide in progress would carry the content away from the new place.
    velocity_ = 0;
    // Vertical offsets are measured from the bottom: in the 200 over 500 case, -300 puts the
    // content's top edge at 500 - 300 = 200, the top of the view.
    setOffset(direction_ == ScrollDirection::Vertical ? minOffset() : maxOffset());
}

void ScrollView::jumpToBottom() {
    velocity_ = 0;
    setOffset(direction_ == ScrollDirection::Vertical ? maxOffset() : minOffset());
}

void ScrollView::scrollBy(float delta) {
    setOffset(std::clamp(offset() + delta, minOffset(), maxOffset()));
}

bool ScrollView::touchBegan(Touch& touch) {
    if (!Widget::touchBegan(touch)) return false;
    dragging_ = true;
    velocity_ = 0;
    sinceLastMove_ = 0;
    return true;
}

void ScrollView::touchMoved(Touch& touch) {
    float delta = along(touch.delta());
    const float current = offset();
    // Judged by the offset before the move, so the move that crosses an edge counts in full and
    // the following ones by half.
    if (current > maxOffset() || current < minOffset()) delta *= kOverscrollResistance;
    float next = current + delta;
    if (!bounce_) next = std::clamp(next, minOffset(), maxOffset());
    setOffset(next);
    // Speed in points per second over the time update has counted since the last move: 6 points in
    // 1/60 s give 360. The lower limit of 1/120 s keeps a very short interval from producing a
    // huge speed.
    velocity_ = sinceLastMove_ > 0 ? delta / std::max(sinceLastMove_, 1.0f / 120) : 0;
    sinceLastMove_ = 0;
    Widget::touchMoved(touch);
}

void ScrollView::touchEnded(Touch& touch) {
    dragging_ = false;
    // Must come before dragReleased, where a page view reads the speed to recognise a flick.
    if (sinceLastMove_ > kMaxMoveGap) velocity_ = 0;
    dragReleased();
    Widget::touchEnded(touch);
}

void ScrollView::touchCancelled(Touch& touch) {
    dragging_ = false;
    dragReleased();
    Widget::touchCancelled(touch);
}

// Nothing to do here: with dragging_ cleared, the next update starts the glide from velocity_.
void ScrollView::dragReleased() {}

bool ScrollView::wantsDragFromChild(const Touch& touch) const {
    if (!isTouchEnabled() || !isEnabled()) return false;
    // Only movement along the scroll direction counts, so a sideways drag on a button in a
    // vertical view stays with the button.
    return std::fabs(along(touch.location - touch.startLocation)) > kDragHandOverDistance;
}

// Repeats what touchBegan sets up and reports Began first, so listeners see a complete drag. As
// the time since the last move is zero, the catch-up move leaves the speed at zero instead of
// counting as a flick.
void ScrollView::takeDragFromChild(Touch& touch) {
    dragging_ = true;
    velocity_ = 0;
    sinceLastMove_ = 0;
    setHighlighted(true);
    report(TouchEventType::Began);
    // The child held the first few points of the drag; the content catches up with them now.
    Touch sinceStart = touch;
    sinceStart.previousLocation = touch.startLocation;
    touchMoved(sinceStart);
}

// Ends by the same route as a drag on the view itself, so dragReleased runs here too.
void ScrollView::childDragEnded(Touch& touch, bool cancelled) {
    if (cancelled)
        touchCancelled(touch);
    else
        touchEnded(touch);
}

void ScrollView::update(float dt) {
    // Counted during a drag as well, since touchMoved and touchEnded depend on it; it has to stay
    // above the early return.
    sinceLastMove_ += dt;
    if (dragging_) return;
    float current = offset();
    if (velocity_ != 0) {
        current += velocity_ * dt;
        // The exponential makes the slowdown independent of the frame rate: a speed of 400 falls
        // to about 147 after 0.25 s, in however many frames.
        velocity_ *= std::exp(-kGlideDecay * dt);
        if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
    }
    const float edge = std::clamp(current, minOffset(), maxOffset());
    if (edge != current) {
        if (!bounce_) {
            current = edge;
            velocity_ = 0;
        } else {
            velocity_ = 0;
            // Shrinks the distance beyond the edge by a factor per frame: 20 points become about
            // 16.4 after 1/60 s. It would never quite reach zero, so the last half point is
            // skipped.
            current = edge + (current - edge) * std::exp(-kSpringRate * dt);
            if (std::fabs(current - edge) < 0.5f) current = edge;
        }
    }
    if (current != offset()) setOffset(current);
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld, std::uint8_t parentOpacity) {
    if (!clipping_ || !isVisible()) return Widget::visit(renderer, parentToWorld, parentOpacity);
    // The qualified call inside the lambda goes to the base; a plain visit would come back here
    // without end.
    visitClipped(renderer, *this, parentToWorld,
                 [&] { Widget::visit(renderer, parentToWorld, parentOpacity); });
}

RefPtr<ListView> ListView::create() {
    return createInitialised<ListView>();
}

void ListView::setItemMargin(float margin) {
    itemMargin_ = margin;
    refreshView();
}

void ListView::pushBackItem(Node* item) {
    if (!item) return;
    items_.emplace_back(item);
    addContentChild(item);
    refreshView();
}

void ListView::removeAllItems() {
    for (const RefPtr<Node>& item : items_) item->removeFromParent();
    items_.clear();
    refreshView();
}

// Measures the items, sizes the inner container, then places them, in that order, because vertical
// placing starts from the container's final height. That height is at least the view's, so a short
// list sits at the top: in a view of 200, items of 40 and 60 with margin 10 get their lower edges
// at 160 and 90.
void ListView::refreshView() {
    const bool vertical = direction() == ScrollDirection::Vertical;
    float total = 0;
    for (const RefPtr<Node>& item : items_) {
        const Size size = item->boundingBox().size;
        // The margin goes between items only, so 40 and 60 with margin 10 total 110.
        total += (vertical ? size.height : size.width) + (total > 0 ? itemMargin_ : 0);
    }
    const Size view = contentSize();
    setInnerContainerSize(vertical ? Size{view.width, total} : Size{total, view.height});
    // Items go from the top (or the left) of the inner container, each by its bounding box.
    float cursor = vertical ? innerContainerSize().height : 0;
    for (const RefPtr<Node>& item : items_) {
        const Rect box = item->boundingBox();
        // The distance from the box corner to the item's position lets the box be placed whatever
        // the anchor: a 40-high item anchored at its centre goes 20 above its lower edge.
        const Vec2 fromOrigin = item->position() - box.origin;
        if (vertical) {
            cursor -= box.size.height;
            item->setPosition(fromOrigin.x, cursor + fromOrigin.y);
            cursor -= itemMargin_;
        } else {
            item->setPosition(cursor + fromOrigin.x, fromOrigin.y);
            cursor += box.size.width + itemMargin_;
        }
    }
    jumpToTop();
}

RefPtr<PageView> PageView::create() {
    return createInitialised<PageView>();
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(ScrollDirection::Horizontal);
    setBounceEnabled(true);
    return true;
}

void PageView::addPage(Node* page) {
    if (!page) return;
    pages_.emplace_back(page);
    addContentChild(page);
    layoutPages();
}

void PageView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    layoutPages();
}

// Gives each page the view's size and a place in the row. Sizing the container jumps to the start,
// so the current page is set again at the end; this also stops a turn in progress.
void PageView::layoutPages() {
    const Size view = contentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setAnchorPoint({0, 0});
        pages_[i]->setContentSize(view);
        pages_[i]->setPosition(view.width * static_cast<float>(i), 0);
    }
    setInnerContainerSize({view.width * static_cast<float>(pages_.size()), view.height});
    setCurrentPageIndex(current_);
}

void PageView::setCurrentPageIndex(std::size_t index) {
    // The empty case is separate because size() - 1 would wrap around to a huge index.
    current_ = pages_.empty() ? 0 : std::min(index, pages_.size() - 1);
    settling_ = false;
    velocity_ = 0;
    setOffset(-contentSize().width * static_cast<float>(current_));
}

// Picks the page to settle on. With a width of 300 and an offset of -420 the position is 1.4,
// which rounds to page 1; a flick faster than 300 to the left makes it 1.9 and gives page 2.
// Clamping keeps an overscrolled drag on the first or last page.
void PageView::dragReleased() {
    if (pages_.empty()) return;
    const float width = std::max(1.0f, contentSize().width);
    float position = -offset() / width;
    // A quick flick turns the page even when the finger moved less than half a page.
    if (velocity_ < -300) position += 0.5f;
    if (velocity_ > 300) position -= 0.5f;
    const auto nearest = static_cast<long>(std::lround(position));
    const long last = static_cast<long>(pages_.size()) - 1;
    const std::size_t target = static_cast<std::size_t>(std::clamp(nearest, 0L, last));
    const bool turned = target != current_;
    current_ = target;
    velocity_ = 0;
    settling_ = true;
    // Called at release, before the slide is finished, and only if the page changed. The local
    // copy keeps the function alive should the listener install another one while it runs.
    if (auto callback = pageTurned_; turned && callback) callback(*this, current_);
}

bool PageView::touchBegan(Touch& touch) {
    if (!ScrollView::touchBegan(touch)) return false;
    settling_ = false;  // the finger takes over from the turn in progress
    return true;
}

// While settling, the base update is bypassed, so glide and edge spring do not compete with the
// slide towards the page.
void PageView::update(float dt) {
    if (!settling_) return ScrollView::update(dt);
    const float goal = -contentSize().width * static_cast<float>(current_);
    float current = offset();
    current = goal + (current - goal) * std::exp(-kSpringRate * dt);
    if (std::fabs(current - goal) < 0.5f) {
        current = goal;
        settling_ = false;
    }
    setOffset(current);
}

}  // namespace engine
