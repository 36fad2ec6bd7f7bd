// The software renderer's kept frame base (see SteadyFrame in SdlRender.h). A frame's top-level
// draws are compared with the frame before's as they come; while they repeat it they are held
// back. At the first one that differs (or when the frame ends or a clipped group begins) the
// held ones are drawn: the base covers those that repeated over the last two frames, so one
// plain copy of it replaces them. The base is a picture of the frame taken just after those
// draws were drawn on it (by the frame's own loops), so it shows exactly what drawing them again
// would, and drawing it costs no more than the frame needed anyway. Until then the frame is not
// even cleared: the copy of the base replaces it whole. A few draws of the base that change while
// the rest of it comes again (a score digit rolling, a board cell clearing, a banner beneath the
// cells) are mended in place: where they reached, before or now, the base is started again from
// its root and drawn with the draws that reach there, cut to that part, so everything after them
// is not drawn again every frame.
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
        if (s.baseLength > s.held || !s.changed.empty()) s.baseValid = false;
        if (s.rootLength > s.held) s.rootValid = false;
        s.heldBefore = s.held;
    }
    s.changed.clear();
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

bool Renderer::Impl::changesInBase(std::size_t i) {
    SteadyFrame& s = steady;
    // A draw of the base that changed (a score digit, a board cell clearing, a banner beneath the
    // cells) is let through while the draws around it come again: the base is then mended where
    // it reached instead of cut short there, which would draw everything after it every frame.
    if (s.changed.size() >= SteadyFrame::kMostChanges || !s.baseValid || i >= s.baseLength || !s.rootValid ||
        i < s.rootLength)
        return false;
    s.changed.push_back(i);
    return true;
}

void Renderer::Impl::mendBase() {
    SteadyFrame& s = steady;
    // Each part is started again from the root and drawn with the base's draws that reach it,
    // cut to it; a later part over an earlier one starts it again, so the order does not matter.
    clipDependent = false;
    std::size_t drawn = 0;
    for (const SDL_Rect& part : s.mended) {
        showPicture(s.root, part);
        clip = part;
        applyClip();
        for (std::size_t i = s.rootLength; i < s.baseLength; ++i) {
            const SDL_Rect r = reach(s.current.commands[i], s.current, view);
            if (!SDL_HasIntersection(&r, &part)) continue;
            replay(s.current, i, i + 1);
            ++drawn;
        }
    }
    clip.reset();
    applyClip();
    const SDL_Rect whole{0, 0, width(), height()};
    if (clipDependent) {
        // A draw SDL made may have come out otherwise cut to a part: the base is drawn whole.
        showPicture(s.root, whole);
        replay(s.current, s.rootLength, s.baseLength);
        drawn += s.baseLength - s.rootLength;
        keepPicture(s.base, whole);
        cover.started = false;  // the frame is the base everywhere now
    } else {
        for (const SDL_Rect& part : s.mended) keepPicture(s.base, part);
    }
    counters.keptDraws -= std::min<std::uint64_t>(counters.keptDraws, drawn);
}

bool Renderer::Impl::holdBack(DrawCommand&& command) {
    DrawRecording* into = recordingNow();
    if (!into) return false;
    into->commands.push_back(std::move(command));
    if (depth > 0) return true;  // a clipped group's phase: drawn when it ends
    SteadyFrame& s = steady;
    if (!s.holding) return s.pending;
    if (s.held < s.previous.commands.size() &&
        (s.current.sameDraw(s.held, s.previous, s.held) || changesInBase(s.held))) {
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
    // Held draws line up with the frame before's, a few of the base's perhaps changed: when all
    // the base's others came again, the base is mended for them; else the first cuts it there.
    const std::size_t held = s.held;
    const bool changed = !s.changed.empty();
    const bool mends = changed && held >= s.baseLength;
    const std::size_t repeated = mends ? s.baseLength : changed ? s.changed.front() : held;
    // Only what repeated over the last two frames goes into the base: a draw that changes every
    // other frame would otherwise have it redrawn every other frame.
    const std::size_t steadyPart = std::min(repeated, s.heldBefore);
    s.heldBefore = mends ? held : repeated;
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
        if (mends) {
            // The base is another only where the changed draws reached, before or now.
            s.mended.clear();
            for (std::size_t i : s.changed) {
                SDL_Rect part = reach(s.previous.commands[i], s.previous, view);
                const SDL_Rect now = reach(s.current.commands[i], s.current, view);
                SDL_UnionRect(&part, &now, &part);
                if (SDL_IntersectRect(&part, &whole, &part)) s.mended.push_back(part);
            }
            baseChanged(s.mended);
        }
        if (!(groupBegins && s.deferring && startUnderCover(s.baseLength))) showPicture(s.base, whole);
        if (mends) mendBase();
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
    replayHeld(drawnFrom, held);
    if (s.deferring) replay(s.current, held, s.current.commands.size());  // held back for the cover
}

void Renderer::Impl::stopSteadyRecording() {
    settleSteady(true);
    steady.recording = false;
}

}  // namespace engine
