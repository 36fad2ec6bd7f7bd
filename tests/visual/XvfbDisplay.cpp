/*
 * Runs an Xvfb child process for the lifetime of one object and learns its display number through
 * a pipe. The constructor forks, the child becomes the server, and the parent reads digits up to a
 * newline. When a step fails the name stays empty, so callers must check it.
 */
#include "tests/visual/XvfbDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

bool XvfbDisplay::available() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / "Xvfb").c_str(), X_OK) == 0) return true;
    }
    return false;
}

XvfbDisplay::XvfbDisplay(int timeoutMs) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        // Xvfb writes the display number it took to the descriptor once it accepts clients;
        // without -noreset it restarts whenever its last client leaves and refuses new ones meanwhile.
        ::close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    if (pid_ < 0) {
        ::close(ready[0]);
        return;
    }
    std::string number;
    // The parent has closed its write end, so a child that exits early gives end of file here
    // instead of using up the timeout.
    pollfd waiting{ready[0], POLLIN, 0};
    char c = 0;
    while (::poll(&waiting, 1, timeoutMs) == 1 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    // Only the newline proves the number complete: a lone 1 cut off from 12 would name another
    // display.
    if (!number.empty() && c == '\n') name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    // Zero or less means that no child was started. Otherwise the wait below reaps the child, so
    // no zombie process is left.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}
