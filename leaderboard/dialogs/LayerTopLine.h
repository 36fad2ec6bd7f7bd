#pragma once
// The weekly leaderboard dialog over the result screen: the player's own row above a scrolling
// list of 31 ranked rows. It fills itself at once from memory, downloads the ranking anew each
// time it opens and refreshes in its per-frame step when a download or a rename has succeeded.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/net/HttpClient.h"
#include "leaderboard/TopLineStanding.h"
#include "screens/base/LayerBase.h"

class LayerTopLine : public LayerBase, public TopLineStanding {
public:
    static constexpr const char* kSceneFile = "Scene_Top_Line.csb";
    static constexpr const char* kRowFile = "res/Node_Top_Item.csb";
    static constexpr const char* kNameUpdatedNotice = "res/Node_Add_Success.csb";
    static constexpr const char* kBoardUpdatedNotice = "res/Node_Add_GetSuccess.csb";
    static constexpr const char* kBoardFailedNotice = "res/Node_Notice_BoardFailed.csb";
    static constexpr const char* kScoreFailedNotice = "res/Node_Notice_ScoreFailed.csb";
    static constexpr const char* kNameFailedNotice = "res/Node_Notice_NameFailed.csb";
    static constexpr const char* kOfflineNotice = "res/Node_Notice_Offline.csb";
    static constexpr int kRowCount = 31;

    /// Set by this screen's download handler when a reply was accepted; cleared when used.
    static bool isLoadingBoardSuccesed;
    /// Set by the nickname dialog's rename handler on success; cleared when used.
    static bool isUpdateNameSuccesed;
    /// Failure notices handlers left for the next frame, each once; cleared when shown and
    /// when the dialog opens, so a stale failure never greets a fresh download.
    static std::vector<const char*> pendingFailureNotices;

    /// Leaves the notice for a failed request: `notice` when the server answered, the
    /// unreachable notice when no answer came at all (which then stands for all of them).
    static void reportFailure(const engine::HttpResponse& response, const char* notice);

    /// Resubmits the latest result-screen score when it is not confirmed yet, else sends its
    /// proof again when that is still held.
    LayerTopLine();
    static engine::RefPtr<LayerTopLine> create();
    /// Loads the scene, fills the own row and the 31 rows, shows the banner, starts the
    /// per-frame step and the download. False (logged) when the scene file cannot be loaded.
    bool init() override;
    /// Picks up a successful rename, then an accepted download.
    void update(float dt) override;

    /// Runs when the close button closes the dialog (the result screen brings its ad back).
    void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

    /// "Button_1": closes the dialog on ended.
    void menuCloseCallback(engine::Node* sender, touchType type) override;
    /// "ScrollView_top": the click sound when a touch begins.
    void scrollTopCallback(engine::Node* sender, touchType type);
    /// The own row's "Button_0": opens the nickname dialog on ended.
    void menuUpdatenameCallback(engine::Node* sender, touchType type);
    /// Hides the banner and opens the nickname dialog over this screen.
    void ShowUpdateNameLayer();
    /// Banner back at the bottom.
    static void ShowBannerCallback();

    /// The weekly download with this screen's handler, after clearing `isLoadingBoardSuccesed`.
    static void loadLeaderScore();
    /// Applies an accepted reply (an own score of -1 changes nothing) and sets
    /// `isLoadingBoardSuccesed`.
    static void LoadLeaderScoreCallback(engine::HttpClient& client, const engine::HttpResponse& response);
    /// The weekly submission with this screen's handler.
    static void commitScore(int32_t score);
    /// Sets the result screen's confirmation flag from the reply test; a confirmation sends the
    /// held proof.
    static void commitScoreCallback(engine::HttpClient& client, const engine::HttpResponse& response);

    /// Test-only: the class-wide values back to their start values.
    static void resetForTests();

    /// The player's own row, "ProjectNode_Me" (null until set up).
    engine::Node* ownRow() const { return meRow; }
    /// The 31 rows in rank order (row i has tag i + 1).
    const std::vector<engine::RefPtr<engine::Node>>& rows() const { return rowNodes; }

private:
    void fillOwnRow(bool withFlag);

    engine::Node* meRow = nullptr;
    std::vector<engine::RefPtr<engine::Node>> rowNodes;
    void createRows(engine::Node* scrollView);
    void showNotice(const char* file, float dy = 0);
    void applyRename();
    void applyDownload();

    std::function<void()> onClosed_;
};
