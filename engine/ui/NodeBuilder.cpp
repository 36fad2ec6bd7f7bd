/*
 * Builds node trees from scene descriptions and puts used trees back to their described state.
 * makeNode() makes a node through makeTyped(), gives it the shared settings in applyCommon(), then
 * recurses into the children; an embedded file sends it into another description's root.
 * resetNodeTree() first has resettable() check the whole tree and only then lets reset() change
 * it, using placeOf() to match description children with node children. Both ways share
 * applyCommon(), so a setting added there reaches fresh and reused nodes alike.
 */
#include <algorithm>
#include <typeinfo>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/NumberLabel.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"

namespace engine {
namespace {

bool hasSize(Size size) {
    return size.width > 0 && size.height > 0;
}

// Declared ahead because makeEmbedded() and makeNode() call each other.
RefPtr<Node> makeNode(const NodeDescription& d, const EmbeddedScenes& embedded, std::string& error);

RefPtr<Node> makeEmbedded(const FileProps& file, const EmbeddedScenes& embedded, std::string& error) {
    const auto found = std::find_if(embedded.begin(), embedded.end(),
                                    [&](const auto& entry) { return entry.first == file.file; });
    if (found == embedded.end()) return nullptr;  // resolved before building; stay safe all the same
    // The result is the embedded scene's root itself, with no wrapper node around it. Back in the
    // outer makeNode(), applyCommon() then overwrites its name, tag, position and the like with
    // those of the embedding node.
    return makeNode(found->second->root, embedded, error);
}

RefPtr<Node> makeScroll(const NodeDescription& d, const ScrollProps& props) {
    RefPtr<ScrollView> view;
    if (d.type == NodeType::ListView) {
        RefPtr<ListView> list = ListView::create();
        list->setDirection(props.direction);
        list->setItemMargin(props.itemMargin);
        view = list;
    } else if (d.type == NodeType::PageView) {
        // A page view takes neither the direction nor the item margin from the description.
        view = PageView::create();
    } else {
        view = ScrollView::create();
        view->setDirection(props.direction);
    }
    view->setClippingEnabled(props.clipping);
    view->setBounceEnabled(props.bounce);
    view->setContentSize(d.size);
    view->setInnerContainerSize(props.innerSize);
    return view;
}

// The node of the description's type, with its own (type-specific) settings.
RefPtr<Node> makeTyped(const NodeDescription& d, const EmbeddedScenes& embedded, std::string& error) {
    // The type and the variant in d.widget must agree: std::get throws std::bad_variant_access
    // when the variant holds another kind of properties.
    switch (d.type) {
        case NodeType::Node:
            return Node::create();
        case NodeType::Sprite:
            return Sprite::create(d.image);
        case NodeType::ImageView: {
            RefPtr<ImageView> view = ImageView::create(d.image);
            if (view) view->setSliceInsets(d.slice);
            return view;
        }
        case NodeType::Panel: {
            const auto& props = std::get<PanelProps>(d.widget);
            RefPtr<Panel> panel = Panel::create();
            panel->setFill(props.color, props.topColor, props.alpha);
            panel->setClippingEnabled(props.clipping);
            return panel;
        }
        case NodeType::Button: {
            const auto& props = std::get<ButtonProps>(d.widget);
            RefPtr<Button> button =
                Button::create(props.normalImage, props.pressedImage, props.disabledImage);
            if (!button) return nullptr;
            button->setPressedScale(props.pressedScale);
            button->setSliceInsets(props.slice);
            button->setEnabled(props.enabled);
            // applySize() leaves buttons alone, so a described size has to be set here; without
            // one the button keeps the size it was created with.
            if (hasSize(d.size)) button->setContentSize(d.size);
            button->setTitle(props.title, props.titleStyle);
            return button;
        }
        case NodeType::NumberLabel: {
            const auto& props = std::get<NumberLabelProps>(d.widget);
            RefPtr<NumberLabel> label = NumberLabel::create(props.atlas, props.glyphSize, props.startChar);
            if (label) label->setString(props.text);
            return label;
        }
        case NodeType::Text: {
            const auto& props = std::get<TextProps>(d.widget);
            RefPtr<TextLabel> text = TextLabel::create(props.text, props.style);
            if (!text) return nullptr;
            text->setHorizontalAlignment(props.horizontalAlign);
            text->setVerticalAlignment(props.verticalAlign);
            // The described size becomes the text area here, since applySize() does not touch text
            // nodes.
            text->setTextAreaSize(d.size);
            text->setShrinkToFit(props.shrinkToFit);
            return text;
        }
        case NodeType::TextField: {
            const auto& props = std::get<TextFieldProps>(d.widget);
            RefPtr<TextField> field = TextField::create(props);
            if (!field) return nullptr;
            field->setTextAreaSize(d.size);
            field->setShrinkToFit(props.shrinkToFit);
            return field;
        }
        case NodeType::ScrollView:
        case NodeType::ListView:
        case NodeType::PageView:
            return makeScroll(d, std::get<ScrollProps>(d.widget));
        case NodeType::File:
            return makeEmbedded(std::get<FileProps>(d.widget), embedded, error);
        case NodeType::Particle:
            return ParticleEmitter::create(std::get<ParticleProps>(d.widget).file);
    }
    return nullptr;
}

void applySize(Node& node, const NodeDescription& d) {
    switch (d.type) {
        case NodeType::Node:
        case NodeType::Panel:
            // Set even when empty: these kinds have no image to take a size from.
            node.setContentSize(d.size);
            break;
        // Images take their own size unless the file stretches them.
        case NodeType::Sprite:
        case NodeType::ImageView:
            if (hasSize(d.size)) node.setContentSize(d.size);
            break;
        // The rest size themselves (or were sized when made); embedded roots keep theirs.
        default:
            break;
    }
}

void applyCommon(Node& node, const NodeDescription& d) {
    node.setName(d.name);
    node.setTag(d.tag);
    node.setAnchorPoint(d.anchor);
    applySize(node, d);
    node.setScale(d.scaleX, d.scaleY);
    node.setRotation(d.rotation);
    node.setOpacity(d.opacity);
    node.setVisible(d.visible);
    // An embedded root already got its colour from its own description, and the embedding node
    // must not replace it.
    if (d.type != NodeType::File) node.setColor(d.color);
    node.setPosition(d.position);
}

RefPtr<Node> makeNode(const NodeDescription& d, const EmbeddedScenes& embedded, std::string& error) {
    RefPtr<Node> node = makeTyped(d, embedded, error);
    if (!node) {
        // The innermost failure names itself, and the File nodes around it find the text filled
        // and keep it. The caller therefore has to pass an empty string, or an old message would
        // hide the new one.
        if (error.empty())
            error = std::string("node \"") + d.name + "\" (" + nodeTypeName(d.type) + ") could not be made";
        return nullptr;
    }
    applyCommon(*node, d);
    for (const NodeDescription& child : d.children) {
        RefPtr<Node> built = makeNode(child, embedded, error);
        // One child that fails gives up the whole tree; the part built so far is released with its
        // reference.
        if (!built) return nullptr;
        // A scroll, list or page view takes the child into its content itself.
        node->addChild(built.get(), child.zOrder);
    }
    return node;
}

// Where makeNode put the description's child `i`: children are kept in z-order, each after
// the siblings of the same z-order that came before it.
std::size_t placeOf(const NodeDescription& d, std::size_t i) {
    // Counts the siblings that sort before child i. For z-orders 1, 0, 1 the children land at
    // places 1, 0 and 2: the second goes first, and the two equal ones keep their order.
    const int z = d.children[i].zOrder;
    std::size_t place = 0;
    for (std::size_t j = 0; j < d.children.size(); ++j) {
        const int other = d.children[j].zOrder;
        if (other < z || (other == z && j < i)) ++place;
    }
    return place;
}

// Whether `node` is still a tree `d` built (its children in place, as their names and z-orders
// tell), of kinds whose whole state a reset restores, out of any scene and its nodes held by
// nothing else.
bool resettable(const NodeDescription& d, const Node& node) {
    // typeid asks for the exact class, since a subclass could carry state that reset() knows
    // nothing about. Every other kind is refused, and its tree has to be built anew.
    switch (d.type) {
        case NodeType::Node:
            if (typeid(node) != typeid(Node)) return false;
            break;
        case NodeType::Sprite:
            if (typeid(node) != typeid(Sprite)) return false;
            break;
        case NodeType::Particle:
            if (typeid(node) != typeid(ParticleEmitter)) return false;
            break;
        default:
            return false;
    }
    // The counts must match before the loop, because placeOf() yields indexes up to the
    // description's child count and they are used on the node's children unchecked.
    if (node.isRunning() || node.children().size() != d.children.size()) return false;
    for (std::size_t i = 0; i < d.children.size(); ++i) {
        const Node& child = *node.children()[placeOf(d, i)];
        // A count of 1 means that only the parent's child list holds the node. A second holder
        // could still be using it, and would see it change under its hands.
        if (child.referenceCount() != 1 || child.localZOrder() != d.children[i].zOrder ||
            child.name() != d.children[i].name || !resettable(d.children[i], child))
            return false;
    }
    return true;
}

// In the order makeNode goes, so that emitters take the engine's seeds as fresh ones would.
void reset(const NodeDescription& d, Node& node) {
    if (d.type == NodeType::Sprite) {
        auto& sprite = static_cast<Sprite&>(node);
        sprite.setTexture(d.image);
        // makeTyped() never sets the flips or the blend mode, so they would otherwise keep
        // whatever the last use left in them.
        sprite.setFlippedX(false);
        sprite.setFlippedY(false);
        sprite.setBlendMode(BlendMode::Alpha);
    } else if (d.type == NodeType::Particle) {
        static_cast<ParticleEmitter&>(node).restart();
    }
    // Comes after the texture, as in makeNode(), so that a described size has the last word.
    applyCommon(node, d);
    for (std::size_t i = 0; i < d.children.size(); ++i) reset(d.children[i], *node.children()[placeOf(d, i)]);
}

}  // namespace

bool resetNodeTree(const NodeDescription& description, Node& tree) {
    // All checks finish before the first change, so a refusal leaves the tree as it was. The count
    // of 1 is the caller's own reference, and the tree must have no parent.
    if (tree.referenceCount() != 1 || tree.parent() || !resettable(description, tree)) return false;
    reset(description, tree);
    return true;
}

RefPtr<Node> buildNodeTree(const NodeDescription& description, const EmbeddedScenes& embedded,
                           std::string& error) {
    return makeNode(description, embedded, error);
}

}  // namespace engine
