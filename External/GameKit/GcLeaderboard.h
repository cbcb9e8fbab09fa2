#pragma once
// Scores and leaderboards: a score report, the top score of a board, leaderboard queries for script
// GcLeaderboard objects (filling their scores, local score, maximum range and title) and the system
// view on its leaderboards page.
//
// The native half of a script query keeps its query and its owner in a binding shared with its
// pending load: disposing of the half (or replacing it by a new query on the same script object)
// clears the binding, so a load still in flight finds no owner and does nothing, and the GameKit
// board its handler holds goes with the handler.

#include "External/GameKit/GameCenter.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace GameCenter
{
namespace GcScore
{
void ReportScore(int64_t value, const std::string& leaderboardID);
void LoadScores(const std::string& leaderboardID);
}

// The score record of a GameKit score (strings made as new script strings).
void GKScoreToManaged(const GKScore& score, GcScoreData& record);

class GcLeaderboard
{
public:
    explicit GcLeaderboard(ScriptingObject* owner = nullptr);
    ~GcLeaderboard(); // the pending load, if any, is detached

    // A plain board, or one for these players (looked up first where GameKit can).
    void Create();
    void Create(const std::vector<std::string>& playerIDs);
    void RegisterManagedSelf(ScriptingObject* owner);
    // Identifier, time scope, player scope, range, then the load; after a pending player lookup,
    // once it has made the board.
    void LoadScores(const std::string& leaderboardID, int from, int count, int userScope, int timeScope);
    bool Loading() const;
    GKLeaderboardRef Query() const;

    static void ShowLeaderboardUI();
    static void ShowLeaderboardUI(const std::string& leaderboardID, int timeScope);

    struct Binding;

private:
    std::shared_ptr<Binding> m_Binding;
};

// Runs the board's load; bound: results go to the owner of the binding.
void PerformLoadScores(const GKLeaderboardRef& leaderboard, const std::shared_ptr<GcLeaderboard::Binding>& binding,
                       bool bound);
// Local score, maximum range and title, in that order.
void PopulateManagedFields(const GKLeaderboard& leaderboard, ScriptingObject* owner);

class LeaderboardWrapper : public GKGameCenterControllerDelegate, public std::enable_shared_from_this<LeaderboardWrapper>
{
public:
    // The id and the time scope are not applied to the view.
    void showLeaderboardUI(const std::string& leaderboardID, int timeScope);
    void gameCenterViewControllerDidFinish(GKGameCenterViewController& controller) override;
    std::shared_ptr<GKGameCenterViewController> m_LeaderboardController;
};
std::shared_ptr<LeaderboardWrapper> OpenLeaderboardWrapper();
void ResetLeaderboardsForTests();
}
