// The desktop program run as a child process, headless: what it prints by default and with
// --verbose, and that --data-dir is where its state goes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;  ///< what it wrote to stderr and stdout
};

class DesktopProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() /
                   ("sl_desktop_program_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }

    // Runs the program with `arguments` (already quoted) and the given environment prefix.
    ProgramRun run(const std::string& arguments, const std::string& environment = "SDL_AUDIODRIVER=dummy") const {
        const fs::path output = scratch_ / "output.txt";
        const std::string command = "env " + environment + " " SL_RUN_WRAPPER " " SL_SHARDLINE_BINARY " " + arguments + " >" +
                                    output.string() + " 2>&1";
        ProgramRun result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(output);
        for (std::string line; std::getline(in, line);) result.lines.push_back(line);
        return result;
    }
    static int countStartingWith(const ProgramRun& r, const std::string& prefix) {
        int count = 0;
        for (const std::string& line : r.lines) count += line.starts_with(prefix) ? 1 : 0;
        return count;
    }
    static std::string joined(const ProgramRun& r) {
        std::ostringstream all;
        for (const std::string& line : r.lines) all << line << '\n';
        return all.str();
    }

    fs::path scratch_;
};

// The loading screen, the home screen and its sign-in: enough for the game to log and store.
constexpr const char* kFrames = " --headless --frames 300 ";

TEST_F(DesktopProgramTest, PrintsOnlyWarningsAndErrorsUnlessVerbose) {
    struct Case {
        const char* options;
        bool chatty;
    };
    for (const Case& c : {Case{"", false}, Case{"--verbose", true}}) {
        const ProgramRun r = run(std::string(kFrames) + "--data-dir " + (scratch_ / "data").string() + " " + c.options);
        ASSERT_EQ(r.status, 0) << joined(r);
        const int chatter = countStartingWith(r, "I/") + countStartingWith(r, "D/");
        if (c.chatty)
            EXPECT_GT(chatter, 0) << "--verbose shows information lines";
        else
            EXPECT_EQ(chatter, 0) << joined(r);
    }
}

// Without a forced driver SDL probes the machine's sound devices; when none opens, the player
// reads one line about it, not the sound library's own errors.
TEST_F(DesktopProgramTest, AMissingSoundDeviceIsOneLineAtMost) {
    const ProgramRun r = run(std::string(kFrames) + "--data-dir " + (scratch_ / "data").string(), "-u SDL_AUDIODRIVER");
    ASSERT_EQ(r.status, 0) << joined(r);
    EXPECT_EQ(countStartingWith(r, "ALSA"), 0) << joined(r);
    EXPECT_LE(r.lines.size(), 1u) << joined(r);
}

TEST_F(DesktopProgramTest, StateGoesToTheDataDirectoryGiven) {
    const fs::path data = scratch_ / "fresh" / "nested";
    const fs::path home = scratch_ / "home";
    fs::create_directories(home);
    // Home and XDG point elsewhere: nothing may land there.
    const ProgramRun r = run(std::string(kFrames) + "--data-dir " + data.string(),
                      "SDL_AUDIODRIVER=dummy HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "xdg").string());
    ASSERT_EQ(r.status, 0) << joined(r);
    ASSERT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::exists(data / "sdk_device_id")) << "the stand-in SDK's device id is kept there";
    EXPECT_FALSE(fs::exists(home / "xdg")) << "the user's data directory stays untouched";
    EXPECT_FALSE(fs::exists(home / ".local"));
}

TEST_F(DesktopProgramTest, BadOptionsGetTheUsage) {
    for (const char* options : {"--data-dir", "--data-dir ''", "--frames -1 --headless", "--ad"}) {
        const ProgramRun r = run(options);
        EXPECT_EQ(r.status, 2) << options;
        EXPECT_EQ(countStartingWith(r, "usage: shardline"), 1) << options << "\n" << joined(r);
    }
}

}  // namespace
