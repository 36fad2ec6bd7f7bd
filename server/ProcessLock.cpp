#include "server/ProcessLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lbserver {

std::unique_ptr<ProcessLock> ProcessLock::acquire(const std::string& databasePath, std::string& error) {
    const std::string path = databasePath + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create the lock file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        char holder[32] = {};
        const ssize_t got = pread(fd, holder, sizeof holder - 1, 0);
        close(fd);
        error = why == EWOULDBLOCK
                    ? "another server process (pid " + std::string(holder, got > 0 ? static_cast<size_t>(got) : 0) +
                          ") is using the database " + databasePath + "; one process per database file"
                    : "cannot lock " + path + ": " + std::strerror(why);
        return nullptr;
    }
    // The holder's pid, for the message a second process prints.
    const std::string pid = std::to_string(getpid());
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the pid; only the message of a second process is poorer.
    }
    return std::unique_ptr<ProcessLock>(new ProcessLock(fd));
}

ProcessLock::~ProcessLock() {
    close(fd_);
}

}  // namespace lbserver
