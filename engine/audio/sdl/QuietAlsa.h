#pragma once
// ALSA's library prints its own errors to stderr while SDL probes for a sound device (a dozen
// lines on a machine without one). This routes them nowhere; the caller reports the outcome.

namespace engine {

/// Installs a silent error handler in the ALSA library SDL will load (the same shared object,
/// so the handler applies to SDL's use). Does nothing where ALSA is not installed.
void silenceAlsaErrors();

}  // namespace engine
