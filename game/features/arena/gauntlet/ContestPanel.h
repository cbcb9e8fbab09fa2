#pragma once
// The crew contest screen: the player's five contest crew, the chosen opponent's fighter, the
// engage request, the reveal of the twelve rolls and the outcome (points and loot box after a win,
// the debuff, the next streak reward, the paid revive after a loss), with paid revives of lost
// crew and healing of debuffed ones.
//
//   Gauntlet::ChooseOpponent(id); UIMgr::get_Instance()->GotoPanel<ContestPanel>();
//
// The server rolls; the screen shows what it sent. Every request locks the UI, and every answer
// or failure unlocks it.

#include "game/features/arena/gauntlet/ContestData.h"
#include "game/ui/framework/UIPanel.h"
#include "game/util/ScriptLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Game
{
class ContestPanel;
class Cost;
class CrewCard;
class GauntletLootBoxParticle;
class ItemDisplay;
class NetMsgResponse;
class SkillDisplay;
class WebSprite;

// A roll text that shows a random number from 0 to 149, a new one each time more than 0.05 s
// have gathered, while enabled.
class ContestRollRandomizer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ContestRollRandomizer, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kInterval = 0.05f;
    static constexpr int32_t kMaxShown = 149;

    ScriptRuntime::Ref<ReravUveruv::UI::Text> text;
    float elapsed = 0.0f;

    void Start();
    void Update();
};

// One contestant of the points view: name, picture and level.
class GauntletContestantDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletContestantDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Text> nameText, levelText;
    ScriptRuntime::Ref<WebSprite> image;
};

// The parts of the gauntlet's defend-info popup; it has no behaviour of its own.
class GauntletDefendInfo final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletDefendInfo, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> messageText;
};

// The points view's two contestants and the two numbers of the result.
class ContestResultsDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ContestResultsDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<GauntletContestantDisplay> player, opponent;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> numberA, numberB;
};

// One contest crew member's row.
class GauntletCrewPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletCrewPrefab, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kUnownedId = -1;

    ScriptRuntime::Ref<CrewCard> card;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> cardButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> critText, statusText, timerText, debuffText;
    ScriptLists::ArrayOf<ScriptRuntime::Ref<SkillDisplay>> skillDisplays; // three
    ScriptRuntime::Ref<ReravUveruv::GameObject> debuffMarker, reviveArea;
    ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::GameObject>> disabledMarkers;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> toggleButton, reviveButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> reviveCostText;

    ScriptRuntime::WeakRef<ContestPanel> panel;
    int32_t index = 0;

    // The crew member shown on the card (unowned: id -1, level 100, four empty slots).
    ScriptRuntime::Ref<Crew> shownCrew;
    ScriptRuntime::Ref<ContestCrew> data;

    void SetData(const ScriptRuntime::Ref<ContestCrew>& contestCrew);
    void ToggleDisableDisplay();
    ScriptRuntime::IEnumeratorRef UpdateRefreshTimer();
    void StartTimer();
    void StopTimer();

private:
    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Timer;
};

class ContestPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(ContestPanel, UIPanel)
public:
    static constexpr int32_t kSlots = 6;
    static constexpr float kCrewListSlide = 736.0f;
    static constexpr float kPlayerDisplaySlide = 250.0f;
    static constexpr float kSlideSeconds = 0.5f;
    // The reveal's waits.
    static constexpr float kRevealStartWait = 0.5f, kRandomizeWait = 1.5f, kSlotWait = 0.5f, kTotalsWait = 1.5f;
    // The placeholder reward of a win without loot.
    static constexpr int32_t kPlaceholderType = 2, kPlaceholderRarity = 3;
    // How long a spawned effect lives before it is destroyed.
    static constexpr float kEffectSeconds = 2.0f;

    // One side of the contest: the fighter's display.
    struct Side
    {
        ScriptRuntime::Ref<ReravUveruv::GameObject> root;
        ScriptRuntime::Ref<ReravUveruv::CanvasGroup> group;
        ScriptRuntime::Ref<WebSprite> fullBody; // the fighter's full-body image
        ScriptRuntime::Ref<ReravUveruv::UI::Text> nameText, critText, totalText;
        ScriptLists::ArrayOf<ScriptRuntime::Ref<SkillDisplay>> skills; // two
        // One per roll, kSlots of each.
        ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::UI::Text>> rollTexts;
        ScriptLists::ArrayOf<ScriptRuntime::Ref<ContestRollRandomizer>> randomizers;
        ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::GameObject>> critMarkers;
        ScriptRuntime::Ref<ReravUveruv::UI::Slider> bar;
        ScriptRuntime::Ref<ReravUveruv::Animation> hitAnimation; // replayed when the other side hits critically
    };

    // Looks.
    ReravUveruv::Color normalColor{1, 1, 1, 1}, greyedColor{0.5f, 0.5f, 0.5f, 1}, debuffColor{1, 0.3f, 0.3f, 1};
    ReravUveruv::Color rollingColor{0.6f, 0.6f, 0.6f, 1}, finalColor{1, 1, 1, 1};
    // Crew list and displays.
    ScriptLists::ArrayOf<ScriptRuntime::Ref<GauntletCrewPrefab>> crewRows;
    ScriptRuntime::Ref<ReravUveruv::Transform> crewList;
    Side player, opponent;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> timerText, debuffText, streakText, lossStreakText, pointsText, scoreText;
    ScriptRuntime::Ref<ContestResultsDisplay> resultsDisplay;
    // Views.
    ScriptRuntime::Ref<ReravUveruv::GameObject> idleHint, rollingView, claimView, pointsView, resultFrame, debuffView, lossView,
        winMark, lossMark, playerDebuffMarker;
    ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::GameObject>> badges; // the contest's two skills
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> revealGroup, winBanner, lossBanner;
    // The loss view's background: the palette's first colour, tweened to the loss colour after a loss.
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> lossBackground;
    ReravUveruv::Color firstColor{1, 1, 1, 0}, lossColor{0.6f, 0.1f, 0.1f, 0.8f}, highlightColor{1, 0.85f, 0.2f, 1};
    // The effects spawned at the rolls, the totals, the claim button and a revived crew member.
    ScriptRuntime::Ref<ReravUveruv::GameObject> rollEffect, totalsEffect, claimEffect, reviveEffect;
    // Buttons.
    ScriptRuntime::Ref<ReravUveruv::UI::Button> engageButton, deselectButton, continueButton, claimButton, backToGauntletButton,
        backToOpponentsButton, healButton, postLossReviveButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> healCostText, postLossCostText;
    // The reveal's animation (its clip rewound on entry) and the two contest skill headers.
    ScriptRuntime::Ref<ReravUveruv::Animation> revealAnimation;
    ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::UI::Text>> skillHeaders; // two
    ReravUveruv::Color headerColor{1, 1, 1, 1};
    std::array<ReravUveruv::Color, 2> contestHeaderColors{ReravUveruv::Color(1, 0.8f, 0.2f, 1), ReravUveruv::Color(0.2f, 0.8f, 1, 1)};
    // The top bar (a TopHudBar), the streak rewards and the won loot box.
    ScriptRuntime::Ref<ReravUveruv::Component> topBar;
    ScriptRuntime::Ref<ItemDisplay> winItemDisplay, lossItemDisplay, resultsItemDisplay;
    ScriptRuntime::Ref<GauntletLootBoxParticle> lootParticle; // the claim view's
    ScriptRuntime::Ref<Text::LumitextUI> winItemLabel, lossItemLabel;
    // Sounds and music.
    ScriptRuntime::Ref<ReravUveruv::AudioClip> skillRevealClip, revealFinishedClip, engageClip, hitClip, critClip, totalsClip, winClip,
        lossClip, claimClip, contestMusic, winMusic;

    // Set by the reveal.
    bool playerAhead = false;
    ScriptRuntime::Ref<CrewContestResults> results;
    ScriptRuntime::Ref<RollResults> rollResults;
    // The hit and critical-hit sounds played, in order (the UI sound manager's clips are assets).
    std::vector<std::string> soundLog;

    int32_t get_Layer() override { return 6; }

    void Start();
    void OnEnter() override;
    void OnExit() override;

    void populateContestSkills();
    void PopulateOpponentDisplay();
    void PopulateCrewList();
    void PopulatePlayerDisplay();
    void DeselectPlayerDisplay();

    void EngageContest();
    void ContestResultsReceived(ScriptRuntime::Ref<NetMsgResponse> response);
    ScriptRuntime::IEnumeratorRef BeginContest();
    void UpdateSlider(int32_t index);
    void UpdateTotal(int32_t index);

    void EngageResults();
    void ContinueFromPointGains();
    ScriptRuntime::IEnumeratorRef ShowDebuff();
    void ClaimReward();

    void ReviveAfterLoss();
    void OnReviveAfterLossReturn(ScriptRuntime::Ref<NetMsgResponse> response);
    void Revive();
    void OnReviveReturn(ScriptRuntime::Ref<NetMsgResponse> response);
    void Heal();
    void OnHealReturn(ScriptRuntime::Ref<NetMsgResponse> response);

    ScriptRuntime::IEnumeratorRef RevealSkills();
    ScriptRuntime::IEnumeratorRef UpdateRefreshTimer();
    void UpdateRefreshReturn();
    void ShowRewardPreview();
    void ResetAnimation();
    void ToLeaderboard();
    void BackToOpponents();

    // The rest positions Start remembered.
    ReravUveruv::Vector3 crewListRest, playerRest;

private:
    void StartRefreshTimer();
    void StopRefreshTimer();
    // Stops the rows' timers and removes their button listeners.
    void ReleaseRows();
    void ShowSkills(Side& side, const ScriptRuntime::Ref<ContestCrew>& crew, bool debuffed);
    // Confirms the cost and sends the revive of the chosen crew member.
    void BuyRevive(ScriptRuntime::String message, ScriptRuntime::Ref<Cost> cost, bool preserveStreak,
                   void (ContestPanel::*onSuccess)(ScriptRuntime::Ref<NetMsgResponse>));
    void WireButtons(bool on);
    // Plays the clip when the screen has it, and notes the sound.
    void Play(const ScriptRuntime::Ref<ReravUveruv::AudioClip>& clip, const char* name);
    void OpenTopBar(bool open);
    // An instance of the effect at the target's place, on the screen, destroyed kEffectSeconds later.
    void SpawnEffect(const ScriptRuntime::Ref<ReravUveruv::GameObject>& effect, const ScriptRuntime::Ref<ReravUveruv::Component>& at);

    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_RefreshTimer;
    bool m_Started = false;
};

void RegisterContestPanelClasses(ScriptRuntime::ImageBuilder& image);
}
