#pragma once
// The arena's entry screen: the player's divisions, each with its tier image and colour, the
// player's rank, the reward the player would get now, and the ways to its match panel and its
// ranking page; and the time left in the arena period.
//
//   UIMgr::get_Instance()->GotoPanel<PvpDivisionsPanel>();
//
// Items are bound on every entry and unbound on exit, so a division holds the listeners of one
// item at most.

#include "game/features/arena/ArenaRecords.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Animation.h"

#include <vector>

namespace Game
{
class ItemDisplay;
class PvpLeaderboard;
class PvpRewards;
class WebSprite;

class PvpDivisionItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PvpDivisionItem, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> nameText, descriptionText, rankText, rewardLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> colorGraphic;
    ScriptRuntime::Ref<WebSprite> divisionImage;
    ScriptRuntime::Ref<ReravUveruv::GameObject> lockObject;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> opponentsButton, leaderboardButton;
    ScriptRuntime::Ref<ItemDisplay> rewardDisplay;
    ScriptRuntime::Ref<ReravUveruv::Animation> unlockAnimation;
    ReravUveruv::Color normalTextColor{1, 1, 1, 1}, disabledTextColor{0.5f, 0.5f, 0.5f, 1};

    ScriptRuntime::Ref<Division> division;
    int32_t unlockAnimationsPlayed = 0;

    void Start();
    // Unbinds, so the division keeps no listener of a destroyed item.
    void OnDestroy() { Set(nullptr); }
    void Set(const ScriptRuntime::Ref<Division>& shown);
    void UpdateRewardDisplay();
    void UpdateRankText();
    void FetchRank();
    void OnRankRanged();
    void OnOpponentsClick();
    void OnLeaderboardClick();
};

class PvpDivisionsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(PvpDivisionsPanel, UIPanel)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton, backButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> titleText, periodLabel, periodText;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<PvpDivisionItem>>> items; // null: none
    ScriptRuntime::Ref<PvpLeaderboard> leaderboard;
    ScriptRuntime::Ref<PvpRewards> rewards;
    ScriptRuntime::Ref<ReravUveruv::GameObject> mainEventScreen, rankingPage;

    int32_t get_Layer() override { return 6; }

    void Start();
    void OnDestroy() override
    {
        Tick(false);
        UIPanel::OnDestroy();
    }
    void OnEnter() override;
    void OnExit() override;
    void SetDivisionInfo();
    void OpenMainDivisionsPage();
    void PopulateDivisions();
    void ClearDivisions();
    void UpdateDurationTime();
    static void OpenLeaderboard(const ScriptRuntime::Ref<Division>& division);

private:
    void Tick(bool on);
    bool m_Started = false;
    bool m_Ticking = false;
};

void RegisterPvpDivisionsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
