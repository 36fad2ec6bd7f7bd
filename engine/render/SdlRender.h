#pragma once
// Private to engine/render: the SDL objects behind textures and the renderer.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareBlend.h"
#include "engine/render/Texture.h"

namespace engine {

/// Which copy of an image part a prepared copy is: the part's texels, the size it is drawn at
/// (frame pixels), its turn (in 1/kTurns of a circle) and mirroring.
struct PreparedKey {
    static constexpr int kTurns = 64;
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    int width = 0, height = 0;
    int turn = 0;
    bool flipX = false, flipY = false;
    bool operator==(const PreparedKey&) const = default;
};

struct PreparedKeyHash {
    std::size_t operator()(const PreparedKey& k) const;
};

/// The software renderer's scaled and turned copy of an image part, drawn afterwards without
/// scaling (its own scaling loops are several times slower when they also blend or tint).
struct PreparedCopy {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;    // of `texture`: the turned part's bounding box
    std::uint64_t lastUsed = 0;  // the renderer's frame number when last drawn
    // Rectangles of the copy covering every pixel that is not fully transparent, when they
    // leave out enough of it (a ring's hole, a turned part's corners); empty: the whole copy.
    // Blending or adding a transparent pixel leaves the frame as it was, so drawing only these
    // draws the same frame. Worked out when SDL first draws the copy.
    std::vector<SDL_Rect> visible;
    bool visibleKnown = false;
    std::unique_ptr<std::uint32_t[]> pixels;  // width × height ARGB8888, read back once when made
    std::vector<RowSpan> rows;                // of `pixels`, their opaque runs found on the first untinted blend
    bool solidRunsFound = false;
};

struct Texture::Impl {
    /// A copy whose alpha is 0 or 255: texels above `limit` count (the stencil of a clipped group).
    struct Stencil {
        int limit;
        SDL_Texture* texture;
    };

    SDL_Surface* surface = nullptr;  // RGBA32, owned
    bool opaque = false;             // every pixel's alpha is 255: drawn without blending
    // The renderer-side copies, made on first draw by the renderer that draws it.
    Renderer::Impl* owner = nullptr;
    SDL_Texture* uploaded = nullptr;
    std::vector<Stencil> stencils;
    std::unordered_map<PreparedKey, PreparedCopy, PreparedKeyHash> prepared;
    std::vector<std::uint32_t> argb;  // the pixels as ARGB8888, made when the software frame first draws them itself
    std::vector<RowSpan> argbRows;    // of `argb`

    /// Takes the surface (RGBA32) and notes whether it is opaque.
    explicit Impl(SDL_Surface* rgba);
    ~Impl();
    /// Destroys the renderer-side copies (when `destroy`) and forgets them.
    void dropUploads(bool destroy);
};

/// One top-level draw as it was asked for (before any backend's choices), kept to tell whether
/// a frame begins as the one before it did.
struct DrawCommand {
    enum class Kind : std::uint8_t { Texture, Fill, Mesh };
    Kind kind = Kind::Texture;
    RefPtr<Texture> texture;  // held, so the same pointer is the same image (textures never change)
    Transform nodeToWorld;
    Rect source;             // Texture: the image part
    Rect rect;               // Texture: the quad; Fill: the rectangle
    Color4B tint;            // Texture: the tint; Fill: the top colour
    Color4B bottom;          // Fill: the bottom colour
    BlendMode blend = BlendMode::Alpha;
    bool flipX = false, flipY = false;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // Mesh: its share of the frame's lists
};

/// Draws as they were asked for, with the mesh data they refer to.
struct DrawRecording {
    std::vector<DrawCommand> commands;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    void clear();
    /// A mesh's command, its vertices and indices added to these lists (the command is not).
    DrawCommand meshCommand(const Texture* texture, const Transform& nodeToWorld, std::span<const Vertex> vertices,
                            std::span<const int> indices, BlendMode blend);
    /// Whether command `i` of this recording draws what command `j` of `other` does.
    bool sameDraw(std::size_t i, const DrawRecording& other, std::size_t j) const;
    /// Whether both draw the same, command for command.
    bool sameDraws(const DrawRecording& other) const;
};

bool sameTransform(const Transform& x, const Transform& y);

/// Columns [x0, x1) of a band of frame rows; none when x0 >= x1.
struct BandSpan {
    int x0 = 0, x1 = 0;
    bool empty() const { return x0 >= x1; }
    bool operator==(const BandSpan&) const = default;
};

/// Upright and unmirrored in the frame (the view turns y up into y down, so d < 0).
bool uprightInFrame(const Transform& toFrame);
/// Bands of rows (KeptCover::kBandRows each) a frame of this height has.
std::size_t bandsOf(int height);
/// The frame pixels a recorded draw can touch, a pixel more all round: its corners' box, and for
/// a turned or mirrored image (drawn from a copy turned to the nearest step) the box of the
/// circle through its corners.
SDL_Rect reach(const DrawCommand& c, const DrawRecording& recording, const Transform& view);
/// Widens the spans of the bands a box meets to take its columns, widened to whole groups of
/// sixteen pixels (64 bytes, a cache line): copying rows cut within a line costs far more.
void spread(std::vector<BandSpan>& bands, const SDL_Rect& box, int width, int height);
/// `bands` made the frame's bands, spread over where recorded draws [from, to) reach.
void spreadReach(std::vector<BandSpan>& bands, const DrawRecording& recording, std::size_t from, std::size_t to,
                 const Transform& view, int width, int height);
/// The columns either span takes (both, when they are apart), and the ones both take.
BandSpan joined(const BandSpan& x, const BandSpan& y);
BandSpan common(const BandSpan& x, const BandSpan& y);

/// A frame-sized picture the software frame keeps itself: the frame's pixels as it holds them
/// (32-bit words), copied to and from it row by row, so keeping a layer costs no SDL texture, no
/// read-back and no upload, and whatever is drawn into it is drawn on the frame by the own loops.
struct FramePicture {
    std::vector<std::uint32_t> pixels;  // width × height, row after row; empty until first kept
    int width = 0;
    bool empty() const { return pixels.empty(); }
    void drop() {
        pixels = {};
        width = 0;
    }
};

/// The software renderer's kept frame base. While a frame's top-level draws repeat the frame
/// before's, they are held back instead of drawn; the part that has repeated over frames is
/// kept as a picture of the frame, so a frame whose backgrounds, board frame, tray and bars did
/// not change begins with one plain copy of it, and only the rest is drawn.
struct SteadyFrame {
    bool enabled = false;
    DrawRecording previous, current;
    bool recording = false;      // this frame's top-level draws are being recorded (until a clipped group)
    bool holding = false;        // its draws so far repeat the frame before's and are held back
    bool pending = false;        // draws are held back and not drawn yet (nor the frame cleared)
    // The frame is expected to end under the kept cover: every draw is held back until its
    // first clipped group, so the frame can start from the covered base where none reaches.
    bool deferring = false;
    std::size_t held = 0;        // how many: current.commands[0, held)
    std::size_t heldBefore = 0;  // how many repeated in the frame before
    Color4B clear;
    Transform view;
    FramePicture base;  // the frame after the first `baseLength` draws of every frame since it was kept
    std::size_t baseLength = 0;
    bool baseValid = false;
    std::uint64_t baseVersion = 0;  // changes whenever the base is drawn again from its start
    bool baseShown = false;         // this frame began as the base
    // The frame after the first `rootLength` draws, kept when the base was last drawn from the
    // clear frame: a base cut short by a draw that changed is drawn again from here.
    FramePicture root;
    std::size_t rootLength = 0;
    bool rootValid = false;
    std::vector<BandSpan> grown;    // where the draws the base grew by reach, by band of rows
    // This frame's draws of the base that are not the frame before's (let through while the rest
    // of it comes again), and the parts of the frame where the base is mended for them.
    static constexpr std::size_t kMostChanges = 8;
    std::vector<std::size_t> changed;
    std::vector<SDL_Rect> mended;
};

/// The software renderer's kept cover: the kept frame base with the content of an inverted
/// clipped group (a dim with holes in it) drawn over it. Where nothing was drawn over the base
/// in a frame, the frame under such a group is the base, so the covered base shows there
/// instead of drawing the content again (see KeptCover.cpp).
struct KeptCover {
    static constexpr int kBandRows = 32;  // the frame is looked at in bands of this many rows
    FramePicture layer;
    DrawRecording content;        // what `layer` has drawn over the base
    std::uint64_t baseVersion = 0;  // the base it covers (until drawn again from its start)
    bool valid = false;
    std::vector<BandSpan> stale;  // per band of rows: where `layer` is not the covered base
    std::vector<BandSpan> reached;  // per band of rows: where this frame drew over the base
    DrawRecording lastContent;    // the content such a group drew last
    bool expected = false;        // the last frame's first clipped group was drawn with the layer
    SDL_Rect lastArea{};          // that group's extent
    // The frame started from the layer outside `fromBase` (per band of rows: where the frame
    // started from the base instead), on the way to such a group.
    bool started = false;
    std::vector<BandSpan> fromBase;
    bool frameRecorded = false;   // this frame's first clipped group began with every draw before it recorded
};

/// One clipped group being drawn; kept across frames so its layers and buffers are reused.
struct ClipLevel {
    enum class Phase { Stencil, Content };
    Phase phase = Phase::Stencil;
    bool inverted = false;
    int limit = 0;               // a stencil pixel counts where its alpha is above this
    std::optional<SDL_Rect> drawn;  // the stencil's drawn area in frame pixels
    SDL_Rect area{};             // where the group can change the frame (set when the content starts)
    SDL_Texture* mask = nullptr;     // frame-sized target holding the stencil
    SDL_Texture* content = nullptr;  // backend compositing: frame-sized target for the content
    // CPU compositing: the part of `mask` still holding an old stencil, the pixels under the
    // group and after it, and the texture that writes the result back.
    SDL_Rect maskDirty{};
    std::vector<std::uint8_t> maskPixels, under, after;
    SDL_Texture* patch = nullptr;
    // Software renderer: the phase's draws held back until it ends (the stencil, or the content
    // of a group whose cover may be kept); `heldWhole` until a nested group cuts them short.
    DrawRecording held;
    bool holding = false;
    bool heldWhole = true;
    // The stencil `mask` holds, and how it was drawn: while a frame's stencil draws the same
    // the same way, the mask and its pixels are used again.
    DrawRecording maskDraws;
    bool maskKept = false;
    int maskLimit = 0;
    std::optional<SDL_Rect> maskClip;
    Transform maskView;
    std::optional<SDL_Rect> maskDrawn;
    bool maskPixelsKept = false;  // `maskPixels` holds the kept mask's pixels of `maskPixelsArea`
    SDL_Rect maskPixelsArea{};
    // Kept cover: per band of frame rows, the columns where the stencil holds every row of the
    // band (an inverted group's content never shows there), worked out from `maskPixels`, the
    // rest of the extent in rectangles and their mask pixels one after the other; and whether
    // this frame's content was left undrawn there (then `under` holds the rectangles' pixels).
    std::vector<BandSpan> hidden;
    std::vector<SDL_Rect> around;
    std::vector<std::uint8_t> aroundMask;
    bool hiddenKnown = false;
    bool hiddenLeftOut = false;
};

struct Renderer::Impl {
    RendererKind kind = RendererKind::Software;  // the backend actually drawing (never Auto)
    std::string choice;                          // the backend and why it was chosen
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* frameSurface = nullptr;  // software offscreen frame
    SDL_Window* hiddenWindow = nullptr;   // GL offscreen: the window owning the GL context
    SDL_Texture* frameTarget = nullptr;   // GL offscreen frame; null: the renderer's own output
    bool windowed = false;
    bool videoStarted = false;            // this renderer started SDL's video subsystem
    SDL_Rect area{};                      // the frame within the renderer's output
    // The pixel layout of layers and uploaded images. The software renderer blends, tints and
    // scales ARGB8888 onto ARGB8888 in its own loops and falls back to a far slower generic
    // path for other layouts, so it draws in that one.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    // Clipped groups composited by blend modes, when the backend has them.
    bool customBlend = false;
    SDL_BlendMode keepInside{}, keepOutside{}, premultipliedOver{};

    Transform view;
    RenderCounters counters;
    std::unordered_set<Texture::Impl*> uploads;  // textures holding an SDL_Texture of ours
    SDL_Texture* lastTexture = nullptr;
    SDL_Texture* boundTarget = nullptr;
    std::vector<SDL_Vertex> meshVertices;  // reused for every mesh drawn
    std::uint64_t frameNumber = 0;
    std::int64_t preparedPixels = 0;  // held by the prepared copies of all textures
    std::uint64_t lastPreparedSweep = 0;
    bool opaqueFrame = true;         // this frame was cleared to an opaque colour

    SteadyFrame steady;  // software renderer only
    KeptCover cover;     // software renderer only
    std::vector<std::unique_ptr<ClipLevel>> levels;  // grows to the deepest nesting seen
    int depth = 0;                                   // levels in use, innermost last
    ClipLevel* stencilLevel = nullptr;               // the group whose stencil is being drawn
    std::optional<SDL_Rect> clip;                    // the drawable part of the frame
    bool clippedAway = false;                        // everything drawn now is invisible
    // Set by a draw left to SDL's scaled copies or triangles, whose pixels may come out otherwise
    // when cut to a clip rectangle (the kept base mends its parts only with draws that do not).
    bool clipDependent = false;

    ~Impl();

    int width() const { return area.w; }
    int height() const { return area.h; }
    /// The SDL texture for `texture` on this renderer, made on first use.
    SDL_Texture* textureFor(const Texture& texture);
    /// The thresholded copy of `texture` used while drawing stencils.
    SDL_Texture* stencilFor(const Texture& texture, int limit);
    /// A frame-sized render target or streaming texture.
    SDL_Texture* makeFrameTexture(int access) const;

    void drawTextureNow(const Texture& texture, const Rect& source, const Transform& nodeToWorld, const Rect& quad,
                        Color4B tint, BlendMode blend, bool flipX, bool flipY);
    void fillRectNow(const Transform& nodeToWorld, const Rect& rect, Color4B bottom, Color4B top);
    void drawTrianglesNow(const Texture* texture, const Transform& nodeToWorld, std::span<const Vertex> vertices,
                          std::span<const int> indices, BlendMode blend);

    /// Kept frame base: starts a frame's recording (after the last frame's bookkeeping).
    void startSteadyFrame(Color4B clear);
    /// Where a draw asked for now is recorded (the kept frame base's, or a clipped group's
    /// phase being held back); null when draws are not recorded now.
    DrawRecording* recordingNow();
    /// Kept frame base: whether draw `i` of this frame, unlike the frame before's, is let through
    /// as a change to the base (noted when it is).
    bool changesInBase(std::size_t i);
    /// Kept frame base: draws the base again where `steady.mended` says, onto the frame started
    /// from the base, and keeps it.
    void mendBase();
    /// Records a draw into `recordingNow()`; true when it is held back (drawn later, or never,
    /// from a kept layer).
    bool holdBack(DrawCommand&& command);
    /// Draws what is held back: the base, extended or redrawn as the repeats say, then the rest;
    /// from the covered base where it can when the frame's first clipped group begins now.
    void settleSteady(bool groupBegins = false);
    /// Ends recording for this frame (a clipped group begins: what follows is not compared).
    void stopSteadyRecording();
    /// Draws recorded commands [from, to) into what is bound.
    void replay(const DrawRecording& recording, std::size_t from, std::size_t to);

    /// Draws what the innermost clipped group holds back (a nested group begins inside it).
    void settleInnermostGroup();
    /// Draws a group's held-back stencil into its mask, unless the mask already holds it.
    void drawHeldStencil(ClipLevel& level);
    /// Software frame only (`ownFrame()` bound): copies `part` (frame pixels) of a picture onto the
    /// frame, after what SDL still holds queued.
    void showPicture(const FramePicture& picture, const SDL_Rect& part);
    /// The same the other way: `part` of the frame into the picture (made frame-sized first).
    void keepPicture(FramePicture& picture, const SDL_Rect& part);
    /// `keepPicture` over each band's span.
    void keepBands(FramePicture& picture, const std::vector<BandSpan>& bands);
    /// Fills the frame with a colour, replacing what it held.
    void clearFrame(Color4B colour);
    /// Kept cover: whether the content of `level`, about to begin, is held back for it.
    bool holdsCover(const ClipLevel& level) const;
    /// Draws a group's held-back content: from the kept cover where the frame is still the
    /// base, drawn again elsewhere; keeps the cover when the same content repeats.
    void drawHeldContent(ClipLevel& level);
    /// Kept cover: the base was extended by this frame's draws [from, to).
    void baseExtended(std::size_t from, std::size_t to);
    /// Kept cover: the base was drawn again, another only within these boxes (frame pixels).
    void baseChanged(const std::vector<SDL_Rect>& where);
    /// Kept cover: starts the frame from the base where the frame's draws since `from` reach, and
    /// from the layer elsewhere; false (nothing drawn) when the layer cannot be used.
    bool startUnderCover(std::size_t from);
    /// Kept cover: the group `level`'s content begins on a frame started under the cover; where
    /// it is not to be kept, or its extent reaches the layer, the frame is made what it would be.
    void settleCoverStart(const ClipLevel& level);
    /// Kept cover: copies the base over where the frame started from the layer.
    void undoCoverStart();
    /// Kept cover: puts the pixels under a group back around where its content was left out.
    void putBackAround(ClipLevel& level);

    /// Draw-call bookkeeping: counts the call and whether it switched textures.
    void counted(SDL_Texture* texture);
    /// Binds what the clipped groups say is drawn into now, with its clip rectangle.
    void refreshTarget();
    void bind(SDL_Texture* target);
    void applyClip();
    /// Grows the drawn area of the stencil being drawn by a frame-space box.
    void noteStencilBounds(float minX, float minY, float maxX, float maxY);
    /// Software renderer only: draws an image part that is scaled or turned (not skewed) through
    /// its prepared copy, made on first use. `corners` are the part's bottom-left, bottom-right
    /// and top-left corners in frame pixels; `upright` the pixels an unturned part covers. False
    /// when it is not such a draw (left to the caller).
    bool drawPrepared(const Texture& texture, const SDL_Rect& source, const Vec2 corners[3],
                      const SDL_Rect* upright, Color4B tint, SDL_BlendMode mode, bool flipX, bool flipY);
    /// The frame's pixels when the software renderer draws into a surface this renderer may write
    /// itself (its offscreen frame, or the window's surface) and that is what is bound; else null.
    SDL_Surface* ownFrame();
    /// Where frame pixel (x, y) is in `ownFrame()`'s surface.
    std::uint32_t* framePixels(SDL_Surface* frame, int x, int y) const;
    /// The part of `rect` (frame pixels) the clip leaves to be drawn; when there is one, what SDL
    /// still holds queued is drawn first, so that an own loop writing it next keeps the order.
    std::optional<SDL_Rect> shownOnFrame(const SDL_Rect& rect);
    /// An image's ARGB8888 pixels with the spans of its rows.
    struct FramePixelSource {
        const std::uint32_t* pixels;
        int width, height;
        const RowSpan* rows;
    };
    /// Draws the part `source` of an image unscaled at `to` onto the frame with the loops of
    /// SoftwareBlend.h, after what SDL still holds queued; false (nothing drawn) when the frame
    /// is not `ownFrame()` or it is no such draw (left to SDL).
    bool blendOntoFrame(const FramePixelSource& image, const SDL_Rect& source, const SDL_Rect& to, Color4B tint,
                        SDL_BlendMode mode);
    /// The texture's pixels as ARGB8888 with their rows' spans (made on first use; null pixels
    /// when they cannot be made).
    FramePixelSource argbPixels(const Texture& texture);
    /// Software renderer only: blends a translucent colour over `rect` (frame pixels) of
    /// `ownFrame()`; false when it is not such a fill (left to the caller).
    bool fillTranslucent(const SDL_Rect& rect, Color4B colour);
    /// Drops prepared copies not drawn lately once they hold more than their budget.
    void sweepPrepared();
    /// Reads `rect` of the bound target into `out` in `format` (alpha in each pixel's fourth byte).
    void readRect(const SDL_Rect& rect, std::vector<std::uint8_t>& out);
    void readRect(const SDL_Rect& rect, std::uint8_t* out);
};

/// Makes an RGBA32 copy of any surface (the original is left alone); null on failure.
SDL_Surface* convertToRgba(SDL_Surface* surface);

/// Wraps an RGBA32 surface (ownership passes to the texture) as a texture.
RefPtr<Texture> textureFromSurface(SDL_Surface* rgba, float pixelsPerPoint);

}  // namespace engine
