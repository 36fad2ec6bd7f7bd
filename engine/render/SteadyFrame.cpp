// The software renderer's kept frame base (see SteadyFrame in SdlRender.h). A frame's top-level
// draws are compared with the frame before's as they come; while they repeat it they are held
// back. At the first one that differs (or when the frame ends or a clipped group begins) the
// held ones are drawn: the base covers those that repeated over the last two frames, so one
// plain copy of it replaces them. The base is a picture of the frame taken just after those
// draws were drawn on it (by the frame's own loops), so it shows exactly what drawing them again
// would, and drawing it costs no more than the frame needed anyway. Until then the frame is not
// even cleared: the copy of the base replaces it whole.
#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"

namespace engine {
namespace {

bool sameVertex(const Vertex& x, const Vertex& y) {
    return x.position == y.position && x.color == y.color && x.texCoord == y.texCoord;
}

}  // namespace

bool sameTransform(const Transform& x, const Transform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

void DrawRecording::clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

DrawCommand DrawRecording::meshCommand(const Texture* texture, const Transform& nodeToWorld,
                                       std::span<const Vertex> meshVertices, std::span<const int> meshIndices,
                                       BlendMode blend) {
    DrawCommand command{.kind = DrawCommand::Kind::Mesh,
                        .texture = RefPtr<Texture>(const_cast<Texture*>(texture)),
                        .nodeToWorld = nodeToWorld,
                        .blend = blend,
                        .firstVertex = static_cast<std::uint32_t>(vertices.size()),
                        .vertexCount = static_cast<std::uint32_t>(meshVertices.size()),
                        .firstIndex = static_cast<std::uint32_t>(indices.size()),
                        .indexCount = static_cast<std::uint32_t>(meshIndices.size())};
    vertices.insert(vertices.end(), meshVertices.begin(), meshVertices.end());
    indices.insert(indices.end(), meshIndices.begin(), meshIndices.end());
    return command;
}

bool DrawRecording::sameDraw(std::size_t i, const DrawRecording& other, std::size_t j) const {
    const DrawCommand& now = commands[i];
    const DrawCommand& before = other.commands[j];
    if (now.kind != before.kind || now.texture.get() != before.texture.get() ||
        !sameTransform(now.nodeToWorld, before.nodeToWorld) || now.blend != before.blend)
        return false;
    switch (now.kind) {
    case DrawCommand::Kind::Texture:
        return now.source == before.source && now.rect == before.rect && now.tint == before.tint &&
               now.flipX == before.flipX && now.flipY == before.flipY;
    case DrawCommand::Kind::Fill:
        return now.rect == before.rect && now.tint == before.tint && now.bottom == before.bottom;
    case DrawCommand::Kind::Mesh:
        return now.vertexCount == before.vertexCount && now.indexCount == before.indexCount &&
               std::equal(vertices.begin() + now.firstVertex, vertices.begin() + now.firstVertex + now.vertexCount,
                          other.vertices.begin() + before.firstVertex, sameVertex) &&
               std::equal(indices.begin() + now.firstIndex, indices.begin() + now.firstIndex + now.indexCount,
                          other.indices.begin() + before.firstIndex);
    }
    return false;
}

bool DrawRecording::sameDraws(const DrawRecording& other) const {
    if (commands.size() != other.commands.size()) return false;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!sameDraw(i, other, i)) return false;
    return true;
}

void Renderer::Impl::startSteadyFrame(Color4B clearColour) {
    SteadyFrame& s = steady;
    if (!s.enabled) return;
    if (s.pending) {
        // The last frame was never shown: nothing to draw, but its repeats still count.
        s.pending = false;
        s.holding = false;
        if (s.baseLength > s.held) s.baseValid = false;
        if (s.rootLength > s.held) s.rootValid = false;
        s.heldBefore = s.held;
    }
    std::swap(s.previous, s.current);
    s.current.clear();
    if (!(clearColour == s.clear) || !sameTransform(view, s.view)) {
        // Another clear colour or another mapping: nothing of the frame before repeats.
        s.previous.clear();
        s.baseValid = false;
        s.rootValid = false;
        s.heldBefore = 0;
    }
    s.clear = clearColour;
    s.view = view;
    s.recording = true;
    s.holding = true;
    s.pending = true;
    s.held = 0;
    s.baseShown = false;
    s.deferring = cover.expected && cover.valid && s.baseValid && cover.baseVersion == s.baseVersion;
    cover.expected = false;
    cover.started = false;
}

DrawRecording* Renderer::Impl::recordingNow() {
    if (!steady.enabled) return nullptr;
    if (depth == 0) return steady.recording ? &steady.current : nullptr;
    ClipLevel& level = *levels[static_cast<std::size_t>(depth - 1)];
    return level.holding ? &level.held : nullptr;
}

bool Renderer::Impl::holdBack(DrawCommand&& command) {
    DrawRecording* into = recordingNow();
    if (!into) return false;
    into->commands.push_back(std::move(command));
    if (depth > 0) return true;  // a clipped group's phase: drawn when it ends
    SteadyFrame& s = steady;
    if (!s.holding) return s.pending;
    if (s.held < s.previous.commands.size() && s.current.sameDraw(s.current.commands.size() - 1, s.previous, s.held)) {
        ++s.held;
        ++counters.keptDraws;
        return true;
    }
    s.holding = false;
    if (s.deferring) return true;
    settleSteady();
    return false;
}

void Renderer::Impl::replay(const DrawRecording& r, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const DrawCommand& c = r.commands[i];
        switch (c.kind) {
        case DrawCommand::Kind::Texture:
            drawTextureNow(*c.texture, c.source, c.nodeToWorld, c.rect, c.tint, c.blend, c.flipX, c.flipY);
            break;
        case DrawCommand::Kind::Fill:
            fillRectNow(c.nodeToWorld, c.rect, c.bottom, c.tint);
            break;
        case DrawCommand::Kind::Mesh:
            drawTrianglesNow(c.texture.get(), c.nodeToWorld,
                             std::span<const Vertex>(r.vertices).subspan(c.firstVertex, c.vertexCount),
                             std::span<const int>(r.indices).subspan(c.firstIndex, c.indexCount), c.blend);
            break;
        }
    }
}

void Renderer::Impl::settleSteady(bool groupBegins) {
    SteadyFrame& s = steady;
    if (!s.pending) return;
    s.pending = false;
    s.holding = false;
    const std::size_t repeated = s.held;
    // Only what repeated over the last two frames goes into the base: a draw that changes every
    // other frame would otherwise have it redrawn every other frame.
    const std::size_t steadyPart = std::min(repeated, s.heldBefore);
    s.heldBefore = repeated;
    // Held draws drawn after all no longer count as spared.
    const auto replayHeld = [&](std::size_t from, std::size_t to) {
        replay(s.current, from, to);
        counters.keptDraws -= std::min<std::uint64_t>(counters.keptDraws, to - from);
    };
    bind(frameTarget);
    applyClip();
    // The base is drawn on the frame and kept as a picture of it, so it needs the frame's pixels.
    const bool keepable = ownFrame() != nullptr;
    const SDL_Rect whole{0, 0, width(), height()};
    if (s.rootLength > repeated) s.rootValid = false;
    std::size_t drawnFrom = 0;
    if (keepable && s.baseValid && s.baseLength <= repeated) {
        // The base grows by the draws that now repeated long enough: the frame starts from the
        // base, they are drawn over it and the base takes the frame where they reach.
        const std::size_t grownFrom = s.baseLength;
        const bool grows = grownFrom < steadyPart;
        if (grows) {
            baseExtended(grownFrom, steadyPart);
            s.baseLength = steadyPart;
        }
        if (!(groupBegins && s.deferring && startUnderCover(s.baseLength))) showPicture(s.base, whole);
        if (grows) {
            replayHeld(grownFrom, steadyPart);
            spreadReach(s.grown, s.current, grownFrom, steadyPart, view, width(), height());
            keepBands(s.base, s.grown);
        }
        drawnFrom = s.baseLength;
        s.baseShown = true;
    } else {
        // Drawn again from the root (the start it was last drawn from afresh) while that repeats,
        // else from the clear frame, which then becomes the root.
        s.baseValid = keepable && steadyPart > 0;
        const bool fromRoot = s.baseValid && s.rootValid && s.rootLength <= steadyPart;
        if (fromRoot) {
            showPicture(s.root, whole);
        } else {
            clearFrame(s.clear);
        }
        if (s.baseValid) {
            replayHeld(fromRoot ? s.rootLength : 0, steadyPart);
            keepPicture(s.base, whole);
            if (!fromRoot) {
                keepPicture(s.root, whole);
                s.rootLength = steadyPart;
                s.rootValid = true;
            }
            s.baseLength = steadyPart;
            ++s.baseVersion;
            drawnFrom = steadyPart;
            s.baseShown = true;
        }
    }
    replayHeld(drawnFrom, repeated);
    if (s.deferring) replay(s.current, repeated, s.current.commands.size());  // held back for the cover
}

void Renderer::Impl::stopSteadyRecording() {
    settleSteady(true);
    steady.recording = false;
}

}  // namespace engine
