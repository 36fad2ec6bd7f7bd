#pragma once
// Playing the game scene by keys on the desktop: choose one of the three pieces, move it cell
// by cell over the board with the landing shadow and line preview showing, drop it or put it
// back. Every step is a touch along the same path a finger takes, so the scene's own drag
// and drop decide everything and the mouse keeps working alongside.

#include <cstdint>
#include <optional>

#include "engine/core/KeyboardListener.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "puzzle/rules/Board.h"

class LayerMain;

/// Keys: 1, 2, 3 take that slot's piece (Tab the next one), the arrows move it a cell,
/// Enter or Space drops it, Backspace or Delete puts it back. Only while the game is the
/// front-most layer (no dialog over it).
class KeyboardPlay {
public:
    explicit KeyboardPlay(LayerMain& game);
    ~KeyboardPlay();
    KeyboardPlay(const KeyboardPlay&) = delete;
    KeyboardPlay& operator=(const KeyboardPlay&) = delete;

    /// The slot whose piece the keys hold, if any.
    std::optional<int32_t> heldSlot() const { return held_; }
    /// Where the held piece's cell (0, 0) stands.
    rules::CellPos cursor() const { return cursor_; }

private:
    void onKey(engine::KeyCode key);
    void take(int32_t slot);
    void move(int32_t dRow, int32_t dCol);
    void drop();
    void putBack();
    std::optional<int32_t> nextSlot() const;
    const rules::Shape* heldShape() const;

    LayerMain& game_;
    engine::RefPtr<engine::KeyboardListener> listener_;
    std::optional<int32_t> held_;
    rules::CellPos cursor_{};
    engine::Vec2 finger_{};
};
