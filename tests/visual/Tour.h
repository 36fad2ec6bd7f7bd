#pragma once
// The screen tour: the app started headless at three screen shapes, stopping at every screen
// and dialog as a player meets them (loading, home, a game under way, pause, revive offer,
// ad-loading overlay, result, rating, leaderboard and nickname).

#include <functional>
#include <string>

#include "engine/headless/HeadlessHost.h"
#include "engine/render/Renderer.h"

/// Called at every stop with the picture's name ("phone_720x1280_3_game") and the host
/// holding the frame; false when the picture could not be kept.
using TourStop = std::function<bool(const std::string& name, engine::HeadlessHost& host)>;

/// Runs the tour at every shape with frames of `scale` frame pixels per screen pixel drawn by
/// `renderer`; false (and a line on stderr) when a screen could not be made or a stop failed.
/// The content root and writable path must be set.
bool runScreenTour(float scale, engine::RendererKind renderer, const TourStop& stop);
