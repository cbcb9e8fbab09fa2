#pragma once
// The dispute panel (layer 6): a dispute's factions, rewards and resolution buttons, its winner, and
// the quest line of its missions; or a finished dispute from its history, or a single mission's
// quest line. It redraws once per response that changes its subject, after the response is applied.
// The overview popup (layer 8) shows the dispute's intro; the resolution popup (layer 4) its end.
//
//   DisputePanel::Open(dispute, 0, 0); // scroll to the next quest, mastery tab 0

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/UIPanel.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ReravUveruv
{
class ParticleSystem;
namespace UI
{
class Button;
}
}

namespace Game
{
class AeonixDisplay;
class AeonixResolutionItem;
class Dispute;
class DisputeFactionItem;
class ExpeditionTimer;
class Faction;
class FactionData;
class History;
class ItemDisplay;
class Mission;
class Rewards;
class RewardScrollView;
class WebSprite;
namespace Text
{
class LumitextUI;
}

// The dispute requests.
class DisputeMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    static void Accept(int32_t disputeId, Callback onSuccess, Callback onError);
    static void StartResolution(int32_t disputeId, int32_t missionId, Callback onSuccess, Callback onError);
    static void Leaderboard(int32_t disputeId, int32_t second, Callback onSuccess, Callback onError);
};

class DisputePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DisputePanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kScrollDelay = 0.5f;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> factionList;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<DisputeFactionItem>>> factionItems;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<AeonixResolutionItem>>> resolutionItems;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ItemDisplay>>> rewardDisplays;
    ScriptRuntime::Ref<ReravUveruv::GameObject> contestGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> victoryGroup;
    ScriptRuntime::Ref<WebSprite> victoryIcon;
    ScriptRuntime::Ref<Text::LumitextUI> victoryText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> missionGroup;
    ScriptRuntime::Ref<WebSprite> missionImage;
    ScriptRuntime::Ref<Text::LumitextUI> missionDescription;
    ScriptRuntime::Ref<ReravUveruv::GameObject> cadetObjectA, cadetObjectB;
    ScriptRuntime::Ref<ReravUveruv::GameObject> standardObject;
    ScriptRuntime::Ref<ExpeditionTimer> expeditionTimer;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> endExpeditionButton;
    ScriptRuntime::Ref<AeonixDisplay> questLine;

    ScriptRuntime::Ref<Dispute> dispute;
    ScriptRuntime::Ref<Mission> introMission, resolutionMission;
    ScriptRuntime::Ref<History> history;
    ScriptRuntime::Ref<Mission> mission;
    std::map<int32_t, ScriptRuntime::Ref<Mission>> historyMissions;
    bool skipNextConfirm = false;
    int32_t redraws = 0; // UpdateUI runs, for the panel's own checks

    static void Open(ScriptRuntime::Ref<Dispute> d, int32_t scrollTarget, int32_t masteryTab);
    static void Open(ScriptRuntime::Ref<History> h, int32_t scrollTarget, int32_t masteryTab);
    static void Open(ScriptRuntime::Ref<Mission> m, int32_t scrollTarget = 0, int32_t masteryTab = 0);
    // The open panel's next resolution click skips its confirmation.
    static void SkipNextConfirmOnResolve();
    static void OpenMission(int32_t missionId);
    static void OnSendShuttleClick(const ScriptRuntime::Ref<FactionData>& entry);

    int32_t get_Layer() override { return kLayer; }
    void ScrollToQuest(int32_t questId);
    void OpenOverview();
    void UpdateLater();
    void UpdateUI();
    void OnResolveClick(int32_t index);
    void AcceptMission(int32_t missionId);
    void OnEndExpeditionAttemptClick();
    void EndExpeditionAttempt();
    void CloseSelfAndPopup();

    void Start();
    void OnExit() override;

private:
    void DoOpen(int32_t scrollTarget, int32_t masteryTab);
    void UpdateUIForDispute();
    void BuildFactionList();
    void UpdateResolutionButtons();
    void UpdateFactionVictory(const ScriptRuntime::Ref<Faction>& winner);
    void UpdateUIForHistory();
    void UpdateUIForMainStoryMission();
    void UpdateQuestDisplay();
    void Unsubscribe();
    ScriptRuntime::IEnumeratorRef ScrollLater(int32_t questId, uint32_t opening);

    using Action = ScriptRuntime::Delegate<void()>;
    using Callback = DisputeMessages::Callback;
    ScriptRuntime::Delegate<void()> changedHandler;
    bool updateQueued = false;
    uint32_t opening = 0; // a fetch or scroll of an earlier opening is dropped
};

class DisputeOverviewPopUp final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DisputeOverviewPopUp, UIPanel)
public:
    static constexpr int32_t kLayer = 8;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<Text::LumitextUI> descriptionText;
    ScriptRuntime::Ref<WebSprite> introImage;
    ScriptRuntime::Ref<Dispute> dispute;

    static void Open(ScriptRuntime::Ref<Dispute> d);
    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
};

class DisputeResolutionPopup final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DisputeResolutionPopup, UIPanel)
public:
    static constexpr int32_t kLayer = 4;
    static constexpr int32_t kSyntheticKind = 3;
    static constexpr float kFirstWait = 1.0f, kRevealWait = 2.2f, kPlainWait = 0.2f;
    static constexpr char kSyntheticImage[] = "icon_dispute_reward";

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<Text::LumitextUI> titleText, episodeText, messageText;
    ScriptRuntime::Ref<WebSprite> winnerImage;
    ScriptRuntime::Ref<RewardScrollView> rewardRow;
    ScriptRuntime::Ref<ReravUveruv::GameObject> effectObject;
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> effectParticles;
    ScriptRuntime::Delegate<void()> onClose;
    // The waits and reveals of the last special-reward run ("wait 1", "reveal 2"), for the checks.
    std::vector<std::string> steps;

    static ScriptRuntime::Ref<DisputeResolutionPopup> Show(ScriptRuntime::Ref<Dispute> d, ScriptRuntime::Ref<Rewards> rewards,
                                                           ScriptRuntime::Delegate<void()> close);
    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnExit() override;

private:
    ScriptRuntime::IEnumeratorRef AnimateSpecialRewards(ScriptRuntime::Ref<Rewards> rewards);
};

void RegisterDisputePanelClasses(ScriptRuntime::ImageBuilder& image);
// The panel's fields (after the classes they hold).
void RegisterDisputePanelFields();
}
