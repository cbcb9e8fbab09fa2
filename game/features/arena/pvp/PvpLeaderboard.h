#pragma once
// The ranking page of the divisions panel for one division: the leaderboard with its two tabs (the
// top of the division, the page around the player) and the reward tiers with the player's current
// tier highlighted. The top page outlives a clear and is fetched again only when more than 70 s
// old; the page around the player is fetched once per opening. Answers for another division than
// the bound one are dropped.

#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PvpRecords.h"
#include "game/ui/framework/VirtualLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Text.h"

#include <array>
#include <vector>

namespace Game
{
class NetMsgResponse;
class RewardScrollView;
class WebSprite;

// One leaderboard row.
class LeaderboardListItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LeaderboardListItem, ReravUveruv::ViroZizuvadez)
public:
    static constexpr const char* kRankPrefix = "#";

    ScriptRuntime::Ref<ReravUveruv::UI::Text> rankText, levelText, nameText;
    ScriptRuntime::Ref<WebSprite> avatar;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inspectButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> background;
    ScriptRuntime::Ref<Arena::LeaderboardEntry> entry;
    int32_t divisionId = 0;

    // Ranks 0 to 4 (rank 4 the normal colour), the captain's row and the normal row.
    static const std::array<ReravUveruv::Color, 5>& RankColors();
    static ReravUveruv::Color OwnRowColor();
    static ReravUveruv::Color NormalRowColor();

    void Start();
    void Set(const ScriptRuntime::Ref<Arena::LeaderboardEntry>& shown, int32_t division);
    void InspectDefender();
    void Hide();
};

class LeaderboardSource final : public IListSource
{
public:
    LeaderboardSource(ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Arena::LeaderboardEntry>>> rows, int32_t division)
        : entries(std::move(rows)), divisionId(division)
    {
    }
    int32_t get_Count() override { return entries ? int32_t(entries->GetLength()) : 0; }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) override;

    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Arena::LeaderboardEntry>>> entries;
    int32_t divisionId;
};

class PvpLeaderboard final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PvpLeaderboard, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<AbstractVirtualList> list, secondList;
    std::vector<ScriptRuntime::Ref<ReravUveruv::UI::Button>> tabs; // 0 the division, 1 your rankings
    ScriptRuntime::Ref<ReravUveruv::UI::Button> fleetButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> yourRankText, divisionNameText;
    ScriptRuntime::Ref<WebSprite> divisionImage;
    ScriptRuntime::Ref<ReravUveruv::GameObject> backButton; // the divisions panel's
    ReravUveruv::Color selectedTabColor{1, 0.8f, 0.2f, 1}, normalTabColor{1, 1, 1, 1};

    ScriptRuntime::Ref<Division> division;
    ScriptRuntime::Ref<PVPLeaderboard> divisionBoard; // kept across Clear
    ScriptRuntime::Ref<PVPLeaderboard> yourBoard;
    int32_t mode = 0;

    void Start();
    void OnDestroy() { RemoveListeners(); }
    void Open(const ScriptRuntime::Ref<Division>& shown);
    void Clear();
    void UpdateRankings();
    void RemoveListeners();
    void FetchLeaderboard();
    void OnLeaderboardSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void ShowDivision();
    void ShowYourRankings();
    void OnYourRankingsSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    bool SetMode(int32_t shown);
    void UpdateYourRankTab();
    static int32_t FindSelfIndex(const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Arena::LeaderboardEntry>>>& entries);
    void SetPvpRankings(const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Arena::LeaderboardEntry>>>& entries, bool centerOnSelf);
    void SetTabColor(int32_t selected);

private:
    // The answer's page when it belongs to the bound division, else null.
    ScriptRuntime::Ref<PVPLeaderboard> PageFor(const ScriptRuntime::Ref<NetMsgResponse>& response) const;
};

// One reward tier row.
class PvpRewardListItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PvpRewardListItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> percentText, rangeText;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> background;
    ScriptRuntime::Ref<RewardScrollView> rewardRow;
    bool current = false; // as the last Set showed it

    static ReravUveruv::Color CurrentColor();
    static ReravUveruv::Color NormalColor();

    void Set(const ScriptRuntime::Ref<RewardTier>& tier, int32_t size, bool isCurrent, int32_t firstRank);
    void Hide();
};

class PvpRewards final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PvpRewards, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<AbstractVirtualList> list;
    ScriptRuntime::Ref<Division> division;

    void OnDestroy() { RemoveListeners(); }
    void Open(const ScriptRuntime::Ref<Division>& shown);
    void PopulateRewardTiers();
    int32_t FindCurrentRewardIndex() const;
    int32_t get_Count();
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);
    void Clear();
    void RemoveListeners();
};

// A tier's cut-off: the worst rank it covers within the division's reward size.
int32_t TierCutOff(const ScriptRuntime::Ref<RewardTier>& tier, int32_t size);

void RegisterPvpLeaderboardClasses(ScriptRuntime::ImageBuilder& image);
}
