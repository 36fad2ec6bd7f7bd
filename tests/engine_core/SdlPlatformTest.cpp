// The platform services a device gets from SDL, tried on the desktop: content through
// SDL_RWops, the writable directory from SDL, the log through SDL's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/sdl/SdlContentFiles.h"
#include "engine/sdl/SdlPlatform.h"

namespace engine::testing {
namespace {
namespace fs = std::filesystem;

// A scratch content root read through SDL, and FileUtils put back afterwards.
class SdlContent : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // files.
        root_ = fs::temp_directory_path() / ("sl-sdl-content-" + std::to_string(getpid()));
        fs::create_directories(root_ / "res");
        FileUtils::shared().setContentFiles(std::make_shared<SdlContentFiles>());
        FileUtils::shared().setContentRoot(root_.string());
        FileUtils::shared().addSearchPath("res");
    }
    void TearDown() override {
        FileUtils::shared().setContentFiles(nullptr);
        FileUtils::shared().clearSearchPaths();
        FileUtils::shared().setContentRoot(".");
        // Only one test creates locked.json. The overloads taking an error_code report its absence
        // in the others instead of throwing out of the teardown.
        std::error_code ignored;
        fs::permissions(root_ / "locked.json", fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }
    // The name is relative to root_ and its directory must already exist, since a stream creates
    // none. The temporary stream closes at the end of the statement, so the bytes are on file
    // before a test reads them.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    fs::path root_;
};

TEST_F(SdlContent, ReadsWholeFilesAndRefusesWhatCannotBeRead) {
    // The length is given because the text holds a zero byte, where the plain constructor would
    // stop after "PNG": 3 letters, 3 raw bytes and 5 characters of " tail" make 11.
    const std::string binary("PNG\0\x01\xff tail", 11);
    const std::string large(100 * 1024 + 7, 'x');  // more than one read chunk
    write("res/image.png", binary);
    write("big.json", large);
    write("empty.txt", "");
    fs::create_directories(root_ / "folder.json");

    struct Case {
        const char* name;
        std::optional<std::string> expected;
    };
    // An empty file expects an empty string, which differs from nullopt: it was read and had
    // nothing in it. The names are bare, so image.png must be found in res and the others in the
    // root itself.
    std::vector<Case> cases = {
        {"image.png", binary},  // through the search path
        {"big.json", large},
        {"empty.txt", ""},
        {"missing.json", std::nullopt},
        {"folder.json", std::nullopt},  // opens with stdio, but is no file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtils::shared().readAll(c.name), c.expected) << c.name;
        // exists() has to agree with readAll(), so the folder counts as absent too.
        EXPECT_EQ(FileUtils::shared().exists(c.name), c.expected.has_value()) << c.name;
    }
    EXPECT_EQ(FileUtils::shared().fullPathFor("image.png"), (root_ / "res" / "image.png").string());
}

// Root reads every file whatever its mode, so as root the reads are tried by another user
// ("nobody") in a child process; its exit code says what it saw.
TEST_F(SdlContent, AFileTheUserMayNotReadIsRefused) {
    write("open.json", "{}");
    write("locked.json", "{}");
    fs::permissions(root_ / "locked.json", fs::perms::none);
    // 0: refused as it should be; 1: read anyway; 2: the readable file was not read either.
    const auto check = [] {
        FileUtils& files = FileUtils::shared();
        // Tried first, so that a failure to read anything is not taken for a correct refusal. A
        // nullopt also compares unequal to "{}" and gives 2.
        if (files.readAll("open.json") != "{}") return 2;
        return files.readAll("locked.json") || files.exists("locked.json") ? 1 : 0;
    };
    if (geteuid() != 0) {
        EXPECT_EQ(check(), 0);
        return;
    }
    // The child starts with a copy of the parent's memory, so FileUtils is already set up there
    // with the same root and search path.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group changes first: once the user id is no longer root's, the process may not
        // change its group.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
        // _exit skips exit handlers and the fixture's teardown, so the child neither deletes the
        // parent's files nor goes on to run further tests.
        _exit(check());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the child could not become another user";
}

// Puts an environment variable back as it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a literal does.
    const char* name_;
    // nullopt means the variable was not set, so the destructor removes it instead of leaving it
    // empty.
    std::optional<std::string> old_;
};

TEST(SdlPlatform, TheWritableDirectoryComesFromSdlUnlessTheHostGivesOne) {
    const fs::path base = fs::temp_directory_path() / ("sl-sdl-pref-" + std::to_string(getpid()));
    // Set before the first call to sdlPrefPath(), because SDL builds its path from this variable
    // on Linux. The user's real data directory stays untouched.
    ScopedEnv xdg("XDG_DATA_HOME", base.string());
    const std::string expected = (base / "shardline").string() + "/";
    EXPECT_EQ(sdlPrefPath(), expected) << "the same place as the desktop's default, so saves carry over";
    EXPECT_TRUE(fs::is_directory(expected));

    // Keeps the sink in place so far, to be put back once both installs are checked.
    const LogSink before = setLogSink({});
    installSdlPlatformServices({.contentRoot = ".", .logThroughSdl = false});
    EXPECT_EQ(FileUtils::shared().writablePath(), expected);
    // Given without a closing slash; the path read back has one.
    const std::string given = (base / "host-data").string();
    installSdlPlatformServices({.contentRoot = ".", .writablePath = given, .logThroughSdl = false});
    EXPECT_EQ(FileUtils::shared().writablePath(), given + "/");

    // FileUtils is shared by the whole process, so what the installs set is undone for later
    // tests.
    FileUtils::shared().setContentFiles(nullptr);
    FileUtils::shared().setWritablePath("");
    setLogSink(before);
    fs::remove_all(base);
}

struct SdlLine {
    int category;
    SDL_LogPriority priority;
    // A copy, as SDL's message pointer need not last beyond the callback.
    std::string message;
};

// SDL hands back the pointer registered with the function, here the test's vector.
void captureSdlLine(void* lines, int category, SDL_LogPriority priority, const char* message) {
    static_cast<std::vector<SdlLine>*>(lines)->push_back({category, priority, message});
}

TEST(SdlPlatform, LogLinesGoThroughSdlAtTheirLevel) {
    SDL_LogOutputFunction oldOutput = nullptr;
    void* oldData = nullptr;
    SDL_LogGetOutputFunction(&oldOutput, &oldData);
    std::vector<SdlLine> lines;
    SDL_LogSetOutputFunction(&captureSdlLine, &lines);
    // Debug, so that the first of the four lines is let through.
    setMinimumLogLevel(LogLevel::Debug);
    const LogSink before = setLogSink(sdlLogSink());

    logLine(LogLevel::Debug, "main", "AppShell: native start hook");
    logFormat(LogLevel::Info, "engine", "%d frames", 3);
    logLine(LogLevel::Warning, "main", "JNI: class not found");
    logLine(LogLevel::Error, "main", "utf-8 \xC3\xA9");

    // Both outputs are restored before the checks: a failing ASSERT leaves the test at once, and
    // SDL would keep a pointer to the destroyed vector.
    setLogSink(before);
    SDL_LogSetOutputFunction(oldOutput, oldData);
    ASSERT_EQ(lines.size(), 4u);
    // The tag and ": " come before the message, so "main" with "JNI: class not found" has two
    // colons; the level travels as the priority, not in the text.
    const std::vector<std::pair<SDL_LogPriority, std::string>> expected = {
        {SDL_LOG_PRIORITY_DEBUG, "main: AppShell: native start hook"},
        {SDL_LOG_PRIORITY_INFO, "engine: 3 frames"},
        {SDL_LOG_PRIORITY_WARN, "main: JNI: class not found"},
        {SDL_LOG_PRIORITY_ERROR, "main: utf-8 \xC3\xA9"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].category, SDL_LOG_CATEGORY_APPLICATION);
        EXPECT_EQ(lines[i].priority, expected[i].first) << i;
        EXPECT_EQ(lines[i].message, expected[i].second);
    }
}

}  // namespace
}  // namespace engine::testing
