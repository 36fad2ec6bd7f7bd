/*
 * Isolates each data test from the real files and from the tests before it. SetUp makes a
 * temporary directory, points the shared FileUtils at two folders in it, diverts the log into
 * logLines_ and then resets uiData; TearDown puts the log sink back, resets uiData again and
 * deletes the directory. FileUtils, the log sink and uiData are shared by the whole process, so
 * tests on this fixture must run one after another within it.
 */
#pragma once
// A private content root and writable directory per test, the player state reset to its
// load-time values, and the log captured.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/uiData.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace datatest {

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
        // mutable buffer, and afterwards `pattern` holds the real directory name.
        std::string pattern = (std::filesystem::temp_directory_path() / "sl_data_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "content" / "data");
        std::filesystem::create_directories(root_ / "rw");
        auto& files = engine::FileUtils::shared();
        files.setContentRoot((root_ / "content").string());
        files.clearSearchPaths();
        files.setWritablePath((root_ / "rw").string());
        // The sink captures `this`, so TearDown has to replace it before the fixture is destroyed.
        // The text arrives as a view and is copied into a string to outlast the call.
        previousSink_ = engine::setLogSink([this](engine::LogLevel, std::string_view, std::string_view text) {
            logLines_.emplace_back(text);
        });
        // Done after the paths are set, so that the next getInstance builds uiData from this
        // test's directories.
        uiData::resetForTests();
    }

    void TearDown() override {
        engine::setLogSink(std::move(previousSink_));
        uiData::resetForTests();
        std::error_code ignored;
        // The error_code overload doesn't throw, so a directory that can't be deleted doesn't fail
        // the test.
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path contentFile(const std::string& name) const { return root_ / "content" / name; }
    std::filesystem::path writableFile(const std::string& name) const { return root_ / "rw" / name; }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        // Binary mode and the explicit length keep zero bytes and line ends exactly as given,
        // which the record tests depend on.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Compares whole lines, so callers must give the exact text; part of a message doesn't match.
    bool logged(const std::string& text) const {
        for (const auto& line : logLines_) {
            if (line == text) return true;
        }
        return false;
    }

    std::filesystem::path root_;
    std::vector<std::string> logLines_;

private:
    engine::LogSink previousSink_;
};

}  // namespace datatest
