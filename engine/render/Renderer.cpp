// Drawing: every draw is an SDL renderer call, tinted and faded at draw time.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/PixelOps.h"
#include "engine/render/SdlRender.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2, so the four corners must be listed
// in order around the quad.
constexpr int kQuadIndices[] = {0, 1, 2, 0, 2, 3};
// Frame coordinates beyond this are left to triangles, which clip them, rather than rectangles.
constexpr float kLargestRect = 1 << 24;

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Upright and unmirrored (the view turns y up into y down, so d < 0): a plain rectangle.
bool isUpright(const Transform& t) {
    // The comparisons with zero are exact: the slightest turn or skew sends a draw down the slower
    // path for turned parts.
    return t.b == 0 && t.c == 0 && t.a > 0 && t.d < 0;
}

// Rounds the edges and not the size, so two rectangles that share an edge in frame space also
// share it in pixels, with no gap or overlap. From 10.4 to 20.6 gives x 10 and width 11, and a
// neighbour starting at 20.6 starts at 21. A narrow rectangle can come out with width 0, as 0.2 to
// 0.4 does.
SDL_Rect pixelRect(const Rect& bounds) {
    const int x0 = static_cast<int>(std::lround(bounds.minX()));
    const int y0 = static_cast<int>(std::lround(bounds.minY()));
    return {x0, y0, static_cast<int>(std::lround(bounds.maxX())) - x0,
            static_cast<int>(std::lround(bounds.maxY())) - y0};
}

// Guards the conversion to int in pixelRect. A NaN edge fails its comparison too, so such bounds
// are refused as well.
bool fitsRect(const Rect& bounds) {
    return std::fabs(bounds.minX()) < kLargestRect && std::fabs(bounds.maxX()) < kLargestRect &&
           std::fabs(bounds.minY()) < kLargestRect && std::fabs(bounds.maxY()) < kLargestRect;
}

SDL_Vertex sdlVertex(const Transform& toFrame, Vec2 position, Color4B color, Vec2 texCoord) {
    const Vec2 p = toFrame.apply(position);
    return SDL_Vertex{{p.x, p.y}, {color.r, color.g, color.b, color.a}, {texCoord.x, texCoord.y}};
}

// While a stencil is drawn only whether alpha is above the limit matters.
Color4B stencilColour(Color4B c, int limit) {
    return {255, 255, 255, static_cast<std::uint8_t>(c.a > limit ? 255 : 0)};
}

// The software renderer scales a rectangle reaching past the frame through a temporary
// copy of the whole rectangle; cutting it to the visible part first avoids that.
void cutToVisible(SDL_Rect& src, SDL_Rect& dst, const SDL_Rect& visible) {
    // Both rectangles must have positive sizes on entry, because the scales divide by dst and the
    // clamps need at least one source pixel. A dst.w of 0 afterwards tells the caller that nothing
    // is visible.
    SDL_Rect shown;
    if (!SDL_IntersectRect(&dst, &visible, &shown)) {
        dst.w = 0;
        return;
    }
    if (SDL_RectEquals(&shown, &dst)) return;
    // Source pixels per frame pixel. With a source 50 wide drawn from x -100 to 100 and a frame
    // starting at 0, the scale is 0.25, so the cut source runs from 25 to 50 and dst from 0 to
    // 100.
    const double sx = static_cast<double>(src.w) / dst.w, sy = static_cast<double>(src.h) / dst.h;
    auto along = [](int from, double scale, int offset, int lowest, int highest) {
        return std::clamp(from + static_cast<int>(std::lround(offset * scale)), lowest, highest);
    };
    const int left = along(src.x, sx, shown.x - dst.x, src.x, src.x + src.w - 1);
    const int top = along(src.y, sy, shown.y - dst.y, src.y, src.y + src.h - 1);
    // Starting no lower than left + 1 keeps at least one source pixel, even when a strongly
    // enlarged image shows only a sliver.
    const int right = along(src.x, sx, shown.x + shown.w - dst.x, left + 1, src.x + src.w);
    const int bottom = along(src.y, sy, shown.y + shown.h - dst.y, top + 1, src.y + src.h);
    src = {left, top, right - left, bottom - top};
    dst = shown;
}

}  // namespace

// Returns the image's SDL texture for this renderer, uploading it on first use. An image has one
// owner at a time, because an SDL texture works only with the renderer that made it: uploads held
// for another owner are dropped before new ones are made. After a failed upload the result is null
// and the next call tries again.
SDL_Texture* Renderer::Impl::textureFor(const Texture& texture) {
    Texture::Impl& t = texture.impl();
    if (t.owner == this && t.uploaded) return t.uploaded;
    if (t.owner) {
        t.owner->uploads.erase(&t);
        t.dropUploads(true);
    }
    // Null here means either that no conversion was needed or that it failed; in both cases the
    // original surface is uploaded, and freeing null does nothing.
    SDL_Surface* converted = format == SDL_PIXELFORMAT_RGBA32 ? nullptr : SDL_ConvertSurfaceFormat(t.surface, format, 0);
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, converted ? converted : t.surface);
    SDL_FreeSurface(converted);
    if (!made) {
        logFormat(LogLevel::Error, "engine", "texture upload failed: %s", SDL_GetError());
        return nullptr;
    }
    // GPUs filter scaled images for free; the software renderer would scale a linear copy
    // through temporary surfaces on every draw, so it samples the nearest pixel.
    SDL_SetTextureScaleMode(made, kind == RendererKind::Software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    t.owner = this;
    t.uploaded = made;
    // sweepPrepared looks for prepared copies only in the images of this set, so an image has to
    // be in it before drawPrepared stores copies with it.
    uploads.insert(&t);
    return made;
}

SDL_Texture* Renderer::Impl::stencilFor(const Texture& texture, int limit) {
    // Called for its effect on ownership: uploads belonging to another renderer are dropped before
    // the stencil list is searched. It also means that a stencil is only made for an image that
    // could be uploaded itself.
    if (!textureFor(texture)) return nullptr;
    Texture::Impl& t = texture.impl();
    for (const Texture::Impl::Stencil& s : t.stencils)
        if (s.limit == limit) return s.texture;
    // Made once per threshold, so a stencil costs no more than an image per frame.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(t.surface, format, 0);
    if (!copy) return nullptr;
    // Converting makes a new surface even when the format is the same, so the thresholding leaves
    // the image's own pixels as they were.
    thresholdAlpha(static_cast<std::uint8_t*>(copy->pixels), copy->w, copy->h, copy->pitch, limit);
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, copy);
    SDL_FreeSurface(copy);
    if (!made) return nullptr;
    SDL_SetTextureScaleMode(made, kind == RendererKind::Software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    t.stencils.push_back({limit, made});
    return made;
}

SDL_Texture* Renderer::Impl::makeFrameTexture(int access) const {
    SDL_Texture* made = SDL_CreateTexture(renderer, format, access, width(), height());
    if (!made) {
        logFormat(LogLevel::Error, "engine", "frame layer cannot be made: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
    return made;
}

// Goes with each draw handed to SDL. Untextured draws pass null, which counts as a texture of its
// own: image, fill and the same image again make two switches after the first draw.
void Renderer::Impl::counted(SDL_Texture* texture) {
    ++counters.drawCalls;
    if (texture != lastTexture) ++counters.textureSwitches;
    lastTexture = texture;
}

// Grows the box of frame pixels the current stencil may have touched; without a stencil it does
// nothing. Edges are rounded outwards, so 10.3 to 20.2 is noted as 10 to 21 and partly covered
// pixels are included. Values are clamped to the frame before they become ints, which keeps
// far-off coordinates convertible. The clip rectangle is not considered, so the box can be larger
// than what was drawn.
void Renderer::Impl::noteStencilBounds(float minX, float minY, float maxX, float maxY) {
    if (!stencilLevel) return;
    const SDL_Rect frame{0, 0, width(), height()};
    const auto clampX = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(frame.w))); };
    const auto clampY = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(frame.h))); };
    const int x0 = clampX(std::floor(minX)), y0 = clampY(std::floor(minY));
    const SDL_Rect box{x0, y0, clampX(std::ceil(maxX)) - x0, clampY(std::ceil(maxY)) - y0};
    if (box.w <= 0 || box.h <= 0) return;
    std::optional<SDL_Rect>& drawn = stencilLevel->drawn;
    if (drawn) {
        SDL_UnionRect(&*drawn, &box, &*drawn);
    } else {
        drawn = box;
    }
}

void Renderer::drawTexture(const Texture& texture, const Rect& source, const Transform& nodeToWorld,
                           const Rect& quad, Color4B tint, BlendMode blend, bool flipX, bool flipY) {
    Impl& r = *impl_;
    // Dropping alpha 0 here also protects drawTextureNow, which divides by the tint's alpha when
    // it draws a stencil.
    if (tint.a == 0 || r.clippedAway) return;
    if (r.recordingNow()) {
        DrawCommand command{.kind = DrawCommand::Kind::Texture,
                            .texture = RefPtr<Texture>(const_cast<Texture*>(&texture)),
                            .nodeToWorld = nodeToWorld,
                            .source = source,
                            .rect = quad,
                            .tint = tint,
                            .blend = blend,
                            .flipX = flipX,
                            .flipY = flipY};
        // When the command is not held back it has been moved from, so the immediate draw below
        // uses the original arguments.
        if (r.holdBack(std::move(command))) return;
    }
    r.drawTextureNow(texture, source, nodeToWorld, quad, tint, blend, flipX, flipY);
}

// Picks the way to draw an image part. Upright parts go through a prepared copy if the software
// renderer would have to scale and blend them, then through the frame's own blending loop, then
// through SDL's rectangle copy. Turned, mirrored or flipped parts try a prepared copy in software
// and otherwise become two triangles. Each attempt that returns true has finished the draw; false
// passes it on to the next.
void Renderer::Impl::drawTextureNow(const Texture& texture, const Rect& source, const Transform& nodeToWorld,
                                    const Rect& quad, Color4B tint, BlendMode blend, bool flipX, bool flipY) {
    Impl& r = *this;
    SDL_Texture* drawn = nullptr;
    SDL_BlendMode mode = sdlBlend(blend);
    if (r.stencilLevel) {
        // A texel counts where texel · tint alpha / 255 is above the limit.
        drawn = r.stencilFor(texture, std::min(255, r.stencilLevel->limit * 255 / tint.a));
        // The tint's alpha is already part of the threshold, so it must not be applied again. With
        // limit 127 and tint alpha 128 the threshold is 253, so a texel of 254 counts. With tint
        // alpha 100 it is capped at 255, and no texel passes.
        tint = {255, 255, 255, 255};
        mode = SDL_BLENDMODE_BLEND;
    } else {
        drawn = r.textureFor(texture);
        // Copying is much cheaper than blending, and the same for an opaque image.
        if (blend == BlendMode::Alpha && tint.a == 255 && texture.impl().opaque) mode = SDL_BLENDMODE_NONE;
    }
    if (!drawn) return;
    // SDL keeps these settings on the texture from one draw to the next, and drawPrepared changes
    // them while making a copy, so all three are set for each draw.
    SDL_SetTextureBlendMode(drawn, mode);
    SDL_SetTextureColorMod(drawn, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(drawn, tint.a);

    const Transform toFrame = r.view * nodeToWorld;
    const Rect bounds = toFrame.apply(quad);
    const bool upright = isUpright(toFrame) && !flipX && !flipY && fitsRect(bounds);
    // Fractions of a source pixel are cut off here; the triangles at the end use the unrounded
    // source.
    SDL_Rect src{static_cast<int>(source.minX()), static_cast<int>(source.minY()),
                 static_cast<int>(source.size.width), static_cast<int>(source.size.height)};
    if (upright) {
        SDL_Rect dst = pixelRect(bounds);
        // Parts that round to no pixels end here, which also gives cutToVisible the positive sizes
        // it needs.
        if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
        // Opaque images are left out because they are copied and not blended. Stencils are left
        // out because a prepared copy is made from the image itself, not from its thresholded
        // version.
        if (r.kind == RendererKind::Software && (dst.w != src.w || dst.h != src.h) && mode != SDL_BLENDMODE_NONE &&
            !r.stencilLevel) {
            // Bottom left, bottom right and top left, the order drawPrepared expects. Frame y runs
            // downwards, so maxY is the bottom edge.
            const Vec2 corners[3] = {{bounds.minX(), bounds.maxY()}, {bounds.maxX(), bounds.maxY()},
                                     {bounds.minX(), bounds.minY()}};
            if (r.drawPrepared(texture, src, corners, &dst, tint, mode, false, false)) return;
        }
        if (r.kind == RendererKind::Software && (dst.w != src.w || dst.h != src.h)) {
            cutToVisible(src, dst, r.clip.value_or(SDL_Rect{0, 0, r.width(), r.height()}));
            if (dst.w <= 0) return;
        }
        // Noted after the cut, so in software a scaled stencil image adds only its visible part.
        r.noteStencilBounds(static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.x + dst.w),
                            static_cast<float>(dst.y + dst.h));
        if (!r.stencilLevel && r.ownFrame() &&
            r.blendOntoFrame(r.argbPixels(texture), src, dst, tint, mode))
            return;
        r.counted(drawn);
        r.clipDependent = true;
        SDL_RenderCopy(r.renderer, drawn, &src, &dst);
        return;
    }
    if (r.kind == RendererKind::Software && !r.stencilLevel && src.w > 0 && src.h > 0 && fitsRect(bounds)) {
        // The same three corners as above, this time taken through the full transform. Without an
        // upright rectangle drawPrepared works out size, turn and mirroring from them; it refuses
        // skewed or very large parts, which then become triangles.
        const Vec2 corners[3] = {toFrame.apply(Vec2{quad.minX(), quad.minY()}),
                                 toFrame.apply(Vec2{quad.maxX(), quad.minY()}),
                                 toFrame.apply(Vec2{quad.minX(), quad.maxY()})};
        if (r.drawPrepared(texture, src, corners, nullptr, tint, mode, flipX, flipY)) return;
    }
    const float w = static_cast<float>(texture.pixelWidth());
    const float h = static_cast<float>(texture.pixelHeight());
    float u0 = source.minX() / w, u1 = source.maxX() / w;
    // Image rows count from the top while node space has y upwards, so the quad's lower corners
    // take the source's maxY. In an image 128 high, a source from row 32 to 64 gives vTop 0.25 and
    // vBottom 0.5.
    float vTop = source.minY() / h, vBottom = source.maxY() / h;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    // SDL_RenderGeometry takes colour from the vertices and ignores the texture's colour and alpha
    // mods, so the tint is passed again here without being applied twice.
    const std::array<SDL_Vertex, 4> corners = {
        sdlVertex(toFrame, {quad.minX(), quad.minY()}, tint, {u0, vBottom}),
        sdlVertex(toFrame, {quad.maxX(), quad.minY()}, tint, {u1, vBottom}),
        sdlVertex(toFrame, {quad.maxX(), quad.maxY()}, tint, {u1, vTop}),
        sdlVertex(toFrame, {quad.minX(), quad.maxY()}, tint, {u0, vTop}),
    };
    r.noteStencilBounds(bounds.minX(), bounds.minY(), bounds.maxX(), bounds.maxY());
    r.counted(drawn);
    r.clipDependent = true;
    SDL_RenderGeometry(r.renderer, drawn, corners.data(), 4, kQuadIndices, 6);
}

void Renderer::fillRect(const Transform& nodeToWorld, const Rect& rect, Color4B bottom, Color4B top) {
    Impl& r = *impl_;
    // One transparent end is not enough to skip the fill, because a gradient towards the other end
    // still shows.
    if ((bottom.a == 0 && top.a == 0) || r.clippedAway) return;
    if (r.recordingNow()) {
        DrawCommand command{
            .kind = DrawCommand::Kind::Fill, .nodeToWorld = nodeToWorld, .rect = rect, .tint = top, .bottom = bottom};
        if (r.holdBack(std::move(command))) return;
    }
    r.fillRectNow(nodeToWorld, rect, bottom, top);
}

void Renderer::Impl::fillRectNow(const Transform& nodeToWorld, const Rect& rect, Color4B bottom, Color4B top) {
    Impl& r = *this;
    if (r.stencilLevel) {
        bottom = stencilColour(bottom, r.stencilLevel->limit);
        top = stencilColour(top, r.stencilLevel->limit);
        // Returning before the bounds are noted keeps a fill that fails the limit from enlarging
        // the stencil's box.
        if (bottom.a == 0 && top.a == 0) return;
    }
    // Tested after the stencil has replaced the colours, so a fill whose two ends pass the limit
    // is copied without blending.
    const bool opaque = bottom.a == 255 && top.a == 255;
    SDL_SetRenderDrawBlendMode(r.renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const Transform toFrame = r.view * nodeToWorld;
    const Rect bounds = toFrame.apply(rect);
    r.noteStencilBounds(bounds.minX(), bounds.minY(), bounds.maxX(), bounds.maxY());
    const bool plainRect = isUpright(toFrame) && bottom == top && fitsRect(bounds);
    // Must come before the draw is counted and handed to SDL: true means that the fill is already
    // done.
    if (plainRect && !opaque && r.fillTranslucent(pixelRect(bounds), top)) return;
    r.counted(nullptr);
    if (plainRect) {
        const SDL_Rect pixels = pixelRect(bounds);
        SDL_SetRenderDrawColor(r.renderer, top.r, top.g, top.b, top.a);
        SDL_RenderFillRect(r.renderer, &pixels);
        return;
    }
    // The lower corners carry one colour and the upper ones the other, and SDL blends between
    // them: halfway between alpha 0 and 200 it is about 100.
    const std::array<SDL_Vertex, 4> corners = {
        sdlVertex(toFrame, {rect.minX(), rect.minY()}, bottom, {}),
        sdlVertex(toFrame, {rect.maxX(), rect.minY()}, bottom, {}),
        sdlVertex(toFrame, {rect.maxX(), rect.maxY()}, top, {}),
        sdlVertex(toFrame, {rect.minX(), rect.maxY()}, top, {}),
    };
    r.clipDependent = true;
    SDL_RenderGeometry(r.renderer, nullptr, corners.data(), 4, kQuadIndices, 6);
}

void Renderer::drawTriangles(const Texture* texture, const Transform& nodeToWorld,
                             std::span<const Vertex> vertices, std::span<const int> indices,
                             BlendMode blend) {
    Impl& r = *impl_;
    if (vertices.empty() || indices.size() < 3 || r.clippedAway) return;
    // Indices that do not complete a triangle are dropped, so 8 become 6.
    const int count = static_cast<int>(indices.size() - indices.size() % 3);
    for (int i = 0; i < count; ++i) {
        // SDL reads vertices through these indices, so one that is negative or too large would
        // reach outside the array. drawTrianglesNow does not check again and relies on this test.
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size())
            return;  // bad mesh: draw nothing
    }
    if (DrawRecording* into = r.recordingNow()) {
        if (r.holdBack(into->meshCommand(texture, nodeToWorld, vertices, indices.first(count), blend))) return;
    }
    r.drawTrianglesNow(texture, nodeToWorld, vertices, indices.first(count), blend);
}

void Renderer::Impl::drawTrianglesNow(const Texture* texture, const Transform& nodeToWorld,
                                      std::span<const Vertex> vertices, std::span<const int> indices,
                                      BlendMode blend) {
    Impl& r = *this;
    const int count = static_cast<int>(indices.size());
    // The value -1 stands for no stencil, and the tests for limit >= 0 below depend on it.
    const int limit = r.stencilLevel ? r.stencilLevel->limit : -1;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = limit >= 0 ? r.stencilFor(*texture, limit) : r.textureFor(*texture);
        if (!sdlTexture) return;
        SDL_SetTextureBlendMode(sdlTexture, limit >= 0 ? SDL_BLENDMODE_BLEND : sdlBlend(blend));
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(r.renderer, limit >= 0 ? SDL_BLENDMODE_BLEND : sdlBlend(blend));
    }
    const Transform toFrame = r.view * nodeToWorld;
    // The buffer is kept between meshes so that its memory is reused; its contents last only until
    // the next mesh is drawn.
    r.meshVertices.clear();
    // The extremes start the wrong way round so that the first vertex replaces them. Vertices that
    // no index uses count too, which can only make the noted box larger.
    float minX = kLargestRect, minY = kLargestRect, maxX = -kLargestRect, maxY = -kLargestRect;
    bool opaque = true;
    for (const Vertex& v : vertices) {
        const Color4B colour = limit >= 0 ? stencilColour(v.color, limit) : v.color;
        opaque = opaque && colour.a == 255;
        const SDL_Vertex made = sdlVertex(toFrame, v.position, colour, v.texCoord);
        minX = std::min(minX, made.position.x);
        maxX = std::max(maxX, made.position.x);
        minY = std::min(minY, made.position.y);
        maxY = std::max(maxY, made.position.y);
        r.meshVertices.push_back(made);
    }
    // An opaque colour blended is the colour copied; SDL's software renderer blends untextured
    // triangles through a scratch surface of their size each, and copies them in place.
    if (!texture && opaque && (limit >= 0 || blend == BlendMode::Alpha))
        SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_NONE);
    r.noteStencilBounds(minX, minY, maxX, maxY);
    r.counted(sdlTexture);
    r.clipDependent = true;
    // The converted vertices are in the same order as the caller's, so the indices apply
    // unchanged.
    SDL_RenderGeometry(r.renderer, sdlTexture, r.meshVertices.data(), static_cast<int>(r.meshVertices.size()),
                       indices.data(), count);
}

}  // namespace engine
