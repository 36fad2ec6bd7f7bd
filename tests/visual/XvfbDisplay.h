#pragma once
// A private X server for tests that need a display (the GL renderers draw through one).

#include <sys/types.h>

#include <string>

/// Starts `Xvfb` on a display it picks itself (so parallel tests never collide) and stops
/// it when destroyed.
class XvfbDisplay {
public:
    /// Whether an Xvfb program is on the PATH.
    static bool available();
    /// Starts the server and waits up to `timeoutMs` for it to be ready.
    explicit XvfbDisplay(int timeoutMs = 10000);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// ":N" once the server is ready; empty when it did not start.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};
