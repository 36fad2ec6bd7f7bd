#pragma once
// The scene the desktop program shows when no game is linked in: a small, live sample of
// the engine (sprites, actions, text, a button).

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"

namespace engine {

/// A board of gem sprites flying in, a pulsing gem, a title, and a button that drops one
/// more gem per tap and counts them. The back key shows a note.
class DemoScene : public Scene {
public:
    static RefPtr<DemoScene> create();
    bool init() override;

    /// Gems dropped by the button so far.
    int droppedCount() const { return dropped_; }
    /// Where the button's centre is, in design points.
    Vec2 buttonCentre() const;
    const Label* counterLabel() const { return counter_.get(); }
    const Label* noteLabel() const { return note_.get(); }

private:
    void addBoard();
    void addButton();
    void dropGem();

    RefPtr<Node> board_;
    RefPtr<Node> button_;
    RefPtr<Label> counter_;
    RefPtr<Label> note_;
    int dropped_ = 0;
};

/// The application used when the game library registered no start hook.
class DemoApplication : public Application {
public:
    bool launch() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
};

}  // namespace engine
