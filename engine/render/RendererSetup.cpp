// Making renderers for each backend, the frame's placement, and reading the frame back.
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/PixelOps.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRender.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Builds a renderer around an SDL software surface, a hidden GL window or the caller's window,
// then starts, ends and reads back its frames. Each creator fills an Impl step by step, probes the
// blend modes and hands it over; on failure the half-filled Impl is dropped and its destructor
// undoes what was made. A frame runs from beginFrame through the draws to endFrame, which present
// calls itself, while reading the pixels settles held-back draws first. The table of names below
// ties the kinds to SDL's drivers in both directions.
struct KindName {
    RendererKind kind;
    const char* name;  // also SDL's name for its render driver
};
// Parsing, naming and the driver search all go through this table, so a new kind needs a row here
// spelled exactly as SDL spells its driver.
constexpr std::array<KindName, 4> kKindNames = {{{RendererKind::Auto, "auto"},
                                                  {RendererKind::Software, "software"},
                                                  {RendererKind::OpenGL, "opengl"},
                                                  {RendererKind::OpenGLES2, "opengles2"}}};

// Asks SDL which driver it really opened, which matters after an automatic choice. The info starts
// zeroed, so a failed query leaves the name null; that becomes an empty text, which matches no row
// and gives Software.
RendererKind kindOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const std::string_view name = info.name ? info.name : "";
    return parseRendererKind(name).value_or(RendererKind::Software);
}

// Auto leaves the choice to SDL (its order, or SDL_RENDER_DRIVER when set).
SDL_Renderer* openRenderer(SDL_Window* window, RendererKind kind) {
    // Queued draws go to the GPU together when the frame is shown or a layer changes, which
    // costs the game's thread a tenth of handing each over as it comes; SDL queues on its own
    // only for a renderer it picked itself.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Index -1 lets SDL walk its own driver list. Target textures are asked for because the
    // offscreen GL frame is itself one.
    if (kind == RendererKind::Auto) return SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    const char* wanted = rendererKindName(kind);
    // A driver's index depends on how SDL was built, so the wanted one is found by name and its
    // position is then passed on.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, wanted) == 0)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_TARGETTEXTURE);
    }
    // Both callers report SDL_GetError when they get null, so the reason is put there.
    SDL_SetError("this SDL has no \"%s\" renderer", wanted);
    return nullptr;
}

// Why an automatic choice came out the way it did, for the one log line about it.
const char* autoReason(RendererKind chosen) {
    // SDL_GetHint also sees the environment variable of that name; an empty value counts as not
    // set.
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER); hint && *hint)
        return "auto: SDL_RENDER_DRIVER names it";
    return chosen == RendererKind::Software ? "auto: no GPU renderer opened" : "auto: SDL's first renderer that opened";
}

// The clipping blend modes are custom ones, which SDL's software renderer refuses.
void probeCustomBlend(Renderer::Impl& r) {
    // Leaves the source's colour out and multiplies what is already there, colour and alpha alike,
    // by the source's alpha: a source alpha of 51 (51/255 = 0.2) turns 200 into 40.
    r.keepInside = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The complement of the mode above: the same source alpha of 51 keeps 0.8, so 200 becomes 160.
    r.keepOutside = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                               SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                               SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The source colour is added as it is, since it already carries its alpha; only the
    // destination is scaled. Source 51 with alpha 51 over 200 gives 51 + 160 = 211.
    r.premultipliedOver = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                     SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                     SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // SDL reports an unsupported blend mode when it is set on a texture, so a one-pixel texture is
    // enough to find out without drawing.
    SDL_Texture* probe = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
    if (!probe) return;
    // One refused mode turns backend compositing off as a whole, as clipping relies on the set.
    r.customBlend = SDL_SetTextureBlendMode(probe, r.keepInside) == 0 &&
                    SDL_SetTextureBlendMode(probe, r.keepOutside) == 0 &&
                    SDL_SetTextureBlendMode(probe, r.premultipliedOver) == 0;
    SDL_DestroyTexture(probe);
}

}  // namespace

// The match is exact and case-sensitive: "opengl" is found, "OpenGL" gives nothing.
std::optional<RendererKind> parseRendererKind(std::string_view text) {
    for (const KindName& k : kKindNames)
        if (text == k.name) return k.kind;
    return std::nullopt;
}

const char* rendererKindName(RendererKind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "software";
}

// Teardown order matters: recorded draws let go of their textures first, then the uploads are
// dropped, then the renderer goes, and only after it the surface or hidden window it draws
// through. The null checks let a partly built Impl from a failed creator pass through here too.
Renderer::Impl::~Impl() {
    // Releases the textures recorded draws hold while the uploads are known.
    steady.previous.clear();
    steady.current.clear();
    cover.content.clear();
    cover.lastContent.clear();
    for (auto& level : levels) {
        level->held.clear();
        level->maskDraws.clear();
    }
    for (Texture::Impl* upload : uploads) upload->dropUploads(false);  // destroyed with the SDL renderer
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frameSurface);
    if (hiddenWindow) SDL_DestroyWindow(hiddenWindow);
    // SDL counts subsystem starts, so this gives back just the one made for the hidden window and
    // leaves the program's own use of video running.
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Renderer> Renderer::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        logFormat(LogLevel::Error, "engine", "renderer size %dx%d is not usable", width, height);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->format = SDL_PIXELFORMAT_ARGB8888;
    // This surface is the frame itself: the software renderer draws straight into its memory, so
    // Impl keeps it until the renderer is destroyed.
    impl->frameSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, impl->format);
    impl->renderer = impl->frameSurface ? SDL_CreateSoftwareRenderer(impl->frameSurface) : nullptr;
    if (!impl->renderer) {
        logFormat(LogLevel::Error, "engine", "software renderer cannot be made: %s", SDL_GetError());
        return nullptr;
    }
    impl->area = {0, 0, width, height};
    impl->choice = "software, offscreen";
    // Turns on the kept frame base, so beginFrame skips its own clear and leaves that to
    // startSteadyFrame.
    impl->steady.enabled = true;
    probeCustomBlend(*impl);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Falls back to the plain software frame and records why, as in "software, offscreen (auto: no GPU
// renderer opened)". Null if that cannot be made either; create has logged it by then.
std::unique_ptr<Renderer> Renderer::softwareInstead(int width, int height, const std::string& why) {
    std::unique_ptr<Renderer> made = create(width, height);
    if (made) made->impl().choice = "software, offscreen (" + why + ")";
    return made;
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height, RendererKind kind) {
    if (kind == RendererKind::Software) return create(width, height);
    if (width <= 0 || height <= 0) return create(width, height);  // logs the size
    auto impl = std::make_unique<Impl>();
    impl->videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // A GL context needs a window; it stays hidden and the frame is a render target.
    impl->hiddenWindow = impl->videoStarted ? SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL)
                                            : nullptr;
    // Each step runs only if the one before it worked, so SDL's error text still describes the
    // step that failed.
    impl->renderer = impl->hiddenWindow ? openRenderer(impl->hiddenWindow, kind) : nullptr;
    // A named GL kind opens that driver or none, so this branch serves the automatic choice.
    if (impl->renderer && kindOf(impl->renderer) == RendererKind::Software) {
        impl.reset();  // SDL's own choice was software: the plain offscreen frame does it best
        return softwareInstead(width, height, autoReason(RendererKind::Software));
    }
    if (impl->renderer) {
        impl->kind = kindOf(impl->renderer);
        impl->area = {0, 0, width, height};
        impl->frameTarget = impl->makeFrameTexture(SDL_TEXTUREACCESS_TARGET);
    }
    // One test covers a missing video system, window, renderer or frame texture, since each of
    // them leaves the target null.
    if (!impl->frameTarget) {
        // Copied before the reset below, because tearing down SDL objects may replace the error
        // text.
        const std::string why = SDL_GetError();
        // Only Auto may end up on software; a caller who named a backend gets null rather than a
        // different one.
        if (kind == RendererKind::Auto) {
            impl.reset();
            return softwareInstead(width, height, "auto: no GPU renderer opened: " + why);
        }
        logFormat(LogLevel::Error, "engine", "%s renderer cannot be made: %s", rendererKindName(kind), why.c_str());
        return nullptr;
    }
    impl->choice = formatString("%s, offscreen (%s)", rendererKindName(impl->kind),
                                kind == RendererKind::Auto ? autoReason(impl->kind) : "asked for");
    probeCustomBlend(*impl);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// The window stays the caller's: it is not stored as the hidden window, so the destructor leaves
// it alone, and it must outlive the renderer. Unlike the offscreen path, an automatic choice of
// software is kept and draws into the window.
std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, RendererKind kind, bool vsync) {
    auto impl = std::make_unique<Impl>();
    impl->renderer = openRenderer(window, kind);
    if (!impl->renderer) {
        logFormat(LogLevel::Error, "engine", "%s renderer cannot be made for the window: %s", rendererKindName(kind),
                  SDL_GetError());
        return nullptr;
    }
    impl->kind = kindOf(impl->renderer);
    if (impl->kind == RendererKind::Software) {
        impl->format = SDL_PIXELFORMAT_ARGB8888;
        impl->steady.enabled = true;
    }
    impl->windowed = true;
    if (vsync) SDL_RenderSetVSync(impl->renderer, 1);  // not every backend can; the loop paces itself then
    // Asks for the size in pixels, which on a high-density display is larger than the window's
    // size in points.
    SDL_GetRendererOutputSize(impl->renderer, &impl->area.w, &impl->area.h);
    probeCustomBlend(*impl);
    impl->choice = formatString("%s (%s)", rendererKindName(impl->kind),
                                kind == RendererKind::Auto ? autoReason(impl->kind) : "asked for");
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because the header only declares Impl, and unique_ptr needs the whole type to
// delete it.
Renderer::~Renderer() = default;

int Renderer::width() const {
    return impl_->width();
}

int Renderer::height() const {
    return impl_->height();
}

const char* Renderer::backendName() const {
    return rendererKindName(impl_->kind);
}

const std::string& Renderer::choice() const {
    return impl_->choice;
}

bool Renderer::compositesMasksOnBackend() const {
    return impl_->customBlend;
}

const RenderCounters& Renderer::counters() const {
    return impl_->counters;
}

// Ignored for offscreen frames and empty sizes. Moving a 1280×720 frame keeps its layers; resizing
// it to 1920×1080 drops them all, and the valid flags are cleared along with them so that no later
// frame trusts a copy that is gone.
void Renderer::setFrameArea(int x, int y, int width, int height) {
    Impl& r = *impl_;
    if (!r.windowed || width <= 0 || height <= 0) return;
    if (width != r.area.w || height != r.area.h) {
        // Layers are frame-sized: the next clipped group makes them again, the next frame the base.
        r.steady.base.drop();
        r.steady.baseValid = false;
        r.steady.root.drop();
        r.steady.rootValid = false;
        r.cover.layer.drop();
        r.cover.valid = false;
        for (auto& level : r.levels) {
            // The level entries stay in place; nulling the pointers marks the textures as not made
            // and keeps them from being destroyed twice.
            for (SDL_Texture** t : {&level->mask, &level->content, &level->patch}) {
                if (*t) SDL_DestroyTexture(*t);
                *t = nullptr;
            }
        }
    }
    r.area = {x, y, width, height};
}

void Renderer::present() {
    endFrame();
    if (impl_->windowed) SDL_RenderPresent(impl_->renderer);
}

void Renderer::endFrame() {
    // Must come before the flush, since settling can itself issue draws that then have to be sent.
    impl_->settleSteady();
    SDL_RenderFlush(impl_->renderer);  // queued draws reach the backend with their frame
}

void Renderer::beginFrame(Color4B clear) {
    const Director& director = Director::shared();
    const Size screen = director.frameSize();
    // The director maps design points to screen pixels, and the scaling then maps those to the
    // frame: with a 1920×1080 screen and a 960×540 frame, screen pixel 400 lands on 200. The
    // director's frame size must not be zero.
    beginFrame(clear, Transform::scaling(static_cast<float>(width()) / screen.width,
                                         static_cast<float>(height()) / screen.height) *
                          director.designToPixelTransform());
}

void Renderer::beginFrame(Color4B clear, const Transform& designToFrame) {
    Impl& r = *impl_;
    r.depth = 0;  // groups left open by an interrupted draw are dropped
    ++r.frameNumber;
    r.view = designToFrame;
    r.lastTexture = nullptr;
    r.opaqueFrame = clear.a == 255;
    // The target is switched first because the clip and viewport set below apply to the current
    // target.
    SDL_SetRenderTarget(r.renderer, r.frameTarget);
    r.boundTarget = r.frameTarget;
    SDL_RenderSetClipRect(r.renderer, nullptr);
    // Without blending the clear colour replaces what is there, alpha included; a transparent
    // colour blended in would change nothing.
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_NONE);
    if (r.windowed) {
        // The letterbox bands are black; the frame gets the clear colour.
        SDL_RenderSetViewport(r.renderer, nullptr);
        SDL_SetRenderDrawColor(r.renderer, 0, 0, 0, 255);
        // SDL_RenderClear ignores the viewport and so reaches the whole window, bands included.
        // The viewport is narrowed to the frame only afterwards.
        SDL_RenderClear(r.renderer);
        SDL_RenderSetViewport(r.renderer, &r.area);
    }
    // With a kept frame base the frame is cleared later, and only if it does not start as the base.
    if (!r.steady.enabled) {
        SDL_SetRenderDrawColor(r.renderer, clear.r, clear.g, clear.b, clear.a);
        if (r.windowed) {
            // A filled rectangle respects the viewport; another SDL_RenderClear would paint the
            // bands in the frame's colour.
            SDL_RenderFillRect(r.renderer, nullptr);
        } else {
            SDL_RenderClear(r.renderer);
        }
    }
    r.refreshTarget();
    r.startSteadyFrame(clear);
}

const Transform& Renderer::designToFrame() const {
    return impl_->view;
}

// Const to the caller, yet it finishes held-back draws, counts the readback and may change the
// bound target. The result is tightly packed, width × 4 bytes a row: 100×50 pixels give 20000
// bytes.
std::vector<std::uint8_t> Renderer::readPixels() const {
    Impl& r = *impl_;
    r.settleSteady();
    ++r.counters.frameReadbacks;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width()) * height() * 4);
    // A clipped group may have left one of its layers bound, so the frame is bound again before
    // reading.
    r.bind(r.frameTarget);
    r.applyClip();
    SDL_RenderReadPixels(r.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width() * 4);
    return pixels;
}

RefPtr<Texture> Renderer::toTexture(float pixelsPerPoint) const {
    std::vector<std::uint8_t> pixels = readPixels();
    // Blending onto a transparent frame leaves colours multiplied by their alpha: white at alpha
    // 128 reads as 128 and is brought back to 255 here.
    unpremultiply(pixels);
    return Texture::fromPixels(width(), height(), pixels.data(), pixelsPerPoint);
}

bool Renderer::savePng(const std::string& path) const {
    std::vector<std::uint8_t> pixels = readPixels();
    // This surface borrows the vector's memory instead of copying it, so the pixels must live
    // until it is freed.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width(), height(), 32, width() * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
    // A screen has no alpha: blending leaves the frame's alpha slightly below opaque.
    SDL_Surface* opaque = frame ? SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    const bool saved = opaque && IMG_SavePNG(opaque, path.c_str()) == 0;
    // SDL_FreeSurface accepts null, so both calls also serve the paths where a surface could not
    // be made.
    SDL_FreeSurface(opaque);
    SDL_FreeSurface(frame);
    if (!saved) {
        logFormat(LogLevel::Error, "engine", "cannot write PNG [%s]: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
