/*
 * Sets up one run of the game inside a test process, taps its play button, and carries the results
 * back to the parent over a pipe. The launch writes to process-wide singletons (uiData, FileUtils,
 * Director), so each run belongs in its own forked child. The child builds a Launch, presses play
 * and sends framed messages; the parent reads to the end of the pipe.
 */
#include "tests/resume/Launch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "data/Tools.h"
#include "data/uiData.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "screens/LayerMainUI.h"

namespace resumetest {

Launch::Launch(const std::filesystem::path& records, uint32_t launchSeed) {
    uiData::resetForTests();
    sdk_->setAnswer("getRemoteConfigBoolean", "(Ljava/lang/String;)Z", true);
    sdk_->setAnswer("getRemoteConfigInt", "(Ljava/lang/String;)I", 600);
    sdk_->setAnswer("hasRewardAd", "()Z", true);
    sdk_->setOnCall([](const SdkCall& call) {
        if (call.method == "showRewardAd") FakeSdk::deliverRewardFromSdkThread(true, 1);
    });
    stage_.emplace(engine::Size{720, 1280}, 0.25f);
    engine::FileUtils::shared().setWritablePath(records.string() + "/");
    Tools::seedRandom(launchSeed);
    uiData::getInstance();
    // Set after getInstance(), so that whatever state the instance starts with cannot put the
    // tutorial step back.
    uiData::teachIndex = 3;
    engine::Director::shared().replaceScene(LayerMainUI::createScene());
    stepUndrawn();
}

void Launch::stepUndrawn() {
    // Frames are not drawn: launches are many, and drawing is most of a headless frame's cost.
    engine::Director& director = engine::Director::shared();
    director.setRenderer(nullptr);
    director.step(engine::HeadlessHost::kStep);
    director.setRenderer(&stage_->host().renderer());
}

LayerMain* Launch::pressPlay() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    auto* home = scene && !scene->children().empty() ? dynamic_cast<LayerMainUI*>(scene->children().front().get())
                                                      : nullptr;
    engine::Node* button = home ? home->uiRoot->getChildByName("Button_1") : nullptr;
    if (!button) return nullptr;
    const engine::Size size = button->contentSize();
    const engine::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
    stage_->host().touchDown(centre);
    // Press and release fall in separate frames, so the button sees a touch begin and later end.
    stepUndrawn();
    stage_->host().touchUp(centre);
    stepUndrawn();
    scene = engine::Director::shared().runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children()) {
        if (auto* game = dynamic_cast<LayerMain*>(child.get())) return game;
    }
    return nullptr;
}

// A failed pipe returns -1 and leaves `child` untouched. A failed fork sets `child` to -1 and
// still returns a read end, which is already at its end. The caller closes the read end and reaps
// the child.
int forkReporting(pid_t& child, const std::function<void(int reports)>& body) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    child = fork();
    if (child == 0) {
        close(ends[0]);
        body(ends[1]);
        _exit(0);
    }
    // While the parent still held a write end, readMessages() would never see the end of the pipe.
    close(ends[1]);
    return ends[0];
}

void sendMessage(int fd, const std::string& bytes) {
    const auto size = static_cast<uint32_t>(bytes.size());
    std::string framed(reinterpret_cast<const char*>(&size), sizeof size);
    framed += bytes;
    size_t done = 0;
    while (done < framed.size()) {
        const ssize_t n = write(fd, framed.data() + done, framed.size() - done);
        // Giving up here leaves a cut message, which the reader recognises by its size and drops.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::vector<std::string> readMessages(int fd) {
    std::string all;
    char chunk[65536];
    ssize_t n = 0;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
    std::vector<std::string> messages;
    size_t at = 0;
    // With 10 bytes received and a first size of 3, 7 are consumed; the 3 left cannot hold a size,
    // so parsing stops.
    while (at + 4 <= all.size()) {
        uint32_t size = 0;
        std::memcpy(&size, all.data() + at, 4);
        if (at + 4 + size > all.size()) break;
        messages.push_back(all.substr(at + 4, size));
        at += 4 + size;
    }
    return messages;
}

ScratchRoot::ScratchRoot() {
    if (const char* before = std::getenv("TMPDIR")) previousTmp_ = before;
    // Memory-backed when there is one: what is tested is a process ending, not a disk.
    std::error_code noShm;
    // Chosen before TMPDIR is overwritten, since temp_directory_path() reads that variable.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", noShm) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "sl_resume_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    setenv("TMPDIR", path_.c_str(), 1);
}

ScratchRoot::~ScratchRoot() {
    if (previousTmp_) {
        setenv("TMPDIR", previousTmp_->c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace resumetest
