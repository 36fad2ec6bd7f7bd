#pragma once
// The one switch the game scene's clear effects read to calm themselves (shake, flash
// strength, zooming banners) for players who ask for reduced motion.

/// Presentation only: nothing here changes a rule, a score or a draw of the deal.
struct MotionSettings {
    bool reducedMotion = false;

    /// The settings the effects read; a settings screen or a saved preference writes them.
    static MotionSettings& shared() {
        static MotionSettings settings;
        return settings;
    }
};
