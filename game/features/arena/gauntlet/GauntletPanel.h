#pragma once
// The gauntlet's home screen: it runs the gauntlet's status cycle on entry, then draws the view of
// the gauntlet's state (crew selection and join, entered, running with its leaderboard, the rank
// reward claim with its loot boxes, the rules), with the skill counters of the selection, the rules
// view, the rank reward display and the loot box effect the contest screen shares.
//
//   UIMgr::get_Instance()->GotoPanel<GauntletPanel>();
//
// Entry locks the UI; the status cycle's callback or its error display unlocks it.

#include "game/features/crew/CrewTypes.h"
#include "game/ui/framework/UIPanel.h"
#include "game/util/ScriptLists.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Text.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class AbstractVirtualList;
class Crew;
class CrewAvatarDisplay;
class CrewCard;
class EventRankListitem;
class GauntletPanel;
class ItemDisplay;
class LeaderboardEntry;
class NetMsgResponse;
class Reward;
class SelectCrewPanel;
class SkillDisplay;
class WebSprite;

// The skill counters of the crew selection: how many of the chosen crew have each skill.
class GauntletSkillCount final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletSkillCount, ReravUveruv::ViroZizuvadez)
public:
    // The skill each count text stands for, in order.
    static constexpr std::array<Skill, 6> kSkills = {Skill(1), Skill(2), Skill(3), Skill(4), Skill(6), Skill(5)};
    static constexpr float kPunchSeconds = 0.5f;

    ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::UI::Text>> countTexts; // by kSkills
    ScriptRuntime::WeakRef<GauntletPanel> panel;
    ReravUveruv::Color presentColor{1, 1, 1, 1}, absentColor{0.5f, 0.5f, 0.5f, 1}, warningColor{1, 0.3f, 0.2f, 1};

    // The chosen crew of the five slots (a null entry is an empty slot).
    void SetCrew(const std::vector<ScriptRuntime::Ref<Crew>>& slots);
    void UpdateCount(const ScriptRuntime::Ref<ReravUveruv::UI::Text>& text, const std::vector<ScriptRuntime::Ref<Crew>>& slots, Skill skill);
};

// The rules view: the rank reward items and the jackpot crew member.
class GauntletInfoState final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletInfoState, ReravUveruv::ViroZizuvadez)
public:
    struct RewardItem
    {
        ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
        ScriptRuntime::Ref<WebSprite> image;
    };
    ScriptLists::ArrayOf<RewardItem> rewardItems;
    ScriptLists::ArrayOf<ScriptRuntime::Ref<WebSprite>> fixedImages; // two
    ScriptRuntime::Ref<ItemDisplay> jackpotItem;
    ScriptRuntime::Ref<WebSprite> jackpotImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> jackpotName;
    bool rewardPreview = true;
    ScriptRuntime::WeakRef<GauntletPanel> panel;

    // The image names the items and fixed images were given by the last Draw, in order.
    std::vector<std::string> shownImages;

    void Draw();
    void Cleanup();
};

// The loot box effect: hidden for kind 1; larger and denser, in the kind's colour, for others.
class GauntletLootBoxParticle final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletLootBoxParticle, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kSizePerKind = 2.5f;
    static constexpr int32_t kParticlesPerKind = 3;

    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> sizeSystem;  // its initial size follows the kind
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> countSystem; // its particle count follows the kind
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> graphic;
    ScriptRuntime::Ref<ReravUveruv::Behaviour> animator;
    ScriptLists::ArrayOf<ReravUveruv::Color> colors; // by kind - 1

    // What the last SetRarity applied (the particle system keeps no readable copy).
    float startSize = 0.0f;
    int32_t maxParticles = 0;

    void SetRarity(int32_t kind);
};

// The rank reward claim after a gauntlet ended, and the opening of its loot boxes one by one.
class GauntletRewardDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletRewardDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> claimView, lootView;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> rankText, scoreText, messageText, nameText, countText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> claimButton, openButton;
    ScriptRuntime::Ref<ItemDisplay> lootItem;
    ScriptRuntime::Ref<GauntletLootBoxParticle> particle;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> claimClip, rewardMusic;

    ScriptRuntime::WeakRef<GauntletPanel> panel;
    std::vector<ScriptRuntime::Ref<Reward>> loot; // still to open
    int32_t lootBoxKind = 1;

    void ReadyForClaim(const ScriptRuntime::Ref<GauntletPanel>& owner, int32_t rank, int32_t score, bool fanfare);
    void ClaimRankRewards();
    void OnClaimRankRewards(ScriptRuntime::Ref<NetMsgResponse> response);
    void DisplayLootBox();
    void OpenLoot();
    void NextLootBox();

private:
    void ResetPanel();
};

class GauntletPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(GauntletPanel, UIPanel)
public:
    static constexpr int32_t kSlotCount = 5;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kOwnRowAlpha = 0.5f, kOtherRowAlpha = 0.2f;

    struct CrewSlot
    {
        ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
        ScriptRuntime::Ref<CrewCard> card;
        ScriptRuntime::Ref<ReravUveruv::UI::Text> critText;
        ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::UI::Text>> traitTexts; // each under its own parent
        ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::GameObject>> skillMarkers; // one per card skill display
        ScriptRuntime::Ref<ReravUveruv::GameObject> emptyView, crewView;
        ScriptRuntime::Ref<ReravUveruv::Animation> animation;
    };
    // The trait texts of one view.
    struct TraitTexts
    {
        ScriptLists::ArrayOf<ScriptRuntime::Ref<ReravUveruv::UI::Text>> texts;
    };

    ScriptLists::ArrayOf<CrewSlot> slots; // kSlotCount of them
    std::array<ScriptRuntime::Ref<Crew>, kSlotCount> seated; // by slot, or none
    ScriptRuntime::Ref<GauntletSkillCount> skillCount;
    ScriptRuntime::Ref<GauntletInfoState> infoState;
    ScriptRuntime::Ref<GauntletRewardDisplay> rewardDisplay;
    // Views.
    ScriptRuntime::Ref<ReravUveruv::GameObject> selectionView, infoView, joinMomentView, runningView, enteredView, closedView, mainFrame,
        statusRoot, rulesPanel, defendInfoPopup, notFullHint;
    ScriptRuntime::Ref<ReravUveruv::Behaviour> layout; // switched off and on after each draw
    // The featured skill and the bonus traits: one pair for the join view, one for the running view.
    ScriptLists::ArrayOf<ScriptRuntime::Ref<SkillDisplay>> featuredSkills; // the join view's, the running view's
    ScriptLists::ArrayOf<TraitTexts> traitTexts;                         // the same two views'
    // The slot at the index; none outside the slots.
    CrewSlot* Slot(int32_t index) const;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> rankText, scoreText, streakText, openCountdownText, endCountdownText;
    // The leaderboard.
    ScriptRuntime::Ref<AbstractVirtualList> leaderboardList;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> topToggle;
    ScriptRuntime::Ref<ItemDisplay> streakItem;
    ScriptRuntime::Ref<Text::LumitextUI> streakLabel;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> leaderboardRankText, leaderboardScoreText;
    // Buttons.
    ScriptRuntime::Ref<ReravUveruv::UI::Button> rulesButton, rulesCloseButton, joinButton, closeButton, selectButton, infoButton,
        joinMomentCloseButton, opponentsButton, defendInfoButton, streakItemButton;
    ScriptRuntime::Ref<WebSprite> headerImage;
    // The crew picker and the group it slides in.
    ScriptRuntime::Ref<SelectCrewPanel> crewPicker;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> crewPickerGroup;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> joinMusic, joinClip;

    int32_t selectedSlot = -1;
    // Sounds and music started, in order.
    std::vector<std::string> soundLog;

    int32_t get_Layer() override { return 6; }

    void OnEnter() override;
    void OnExit() override;
    void ProcessStatus();
    ScriptRuntime::IEnumeratorRef UpdateRefreshTimer();
    void _updateRefreshTimer();
    void TimerExpiredReturn();
    void ResetPanel();

    void Draw();
    void SetupCrewSlot(int32_t index);
    void SetCurrentGauntletInfo();
    void ResetSelectedCrew();

    void ShowSelectionPanel(int32_t slot);
    bool ValidateCrew(const ScriptRuntime::Ref<Crew>& crew) const;
    void DecorateCard(const ScriptRuntime::Ref<CrewCard>& card);
    void SelectCrew(const ScriptRuntime::Ref<Crew>& crew);
    bool IsFull() const;
    std::array<int32_t, kSlotCount> GetCrewIds() const;
    // The seated crew, slot by slot.
    std::vector<ScriptRuntime::Ref<Crew>> SeatedCrew() const;

    void ShowSelectState();
    void ShowInfoState();
    void ShowInfoRules();
    void HideInfoRules();
    void DInfoClose();

    void JoinGauntlet();
    void OnJoin(ScriptRuntime::Ref<NetMsgResponse> response);
    void CloseJoinMoment();
    void CloseJoinMomentReturn(ScriptRuntime::Ref<NetMsgResponse> response);
    void GoToOpponentPanel();

    void UpdateLeaderBoard();
    void PopulateLeaderboard();
    // The virtual list's source.
    int32_t get_Count();
    ScriptRuntime::Ref<ReravUveruv::GameObject> PrefabAt(int32_t) { return nullptr; }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index);
    // Fills one event rank row from a leaderboard entry: its avatar's item display at rarity 1, the
    // loot box and quantity of the entry's bracket (hidden without one), avatar, name, rank, score
    // and the background white, brighter on the captain's own row.
    static void FillRow(const ScriptRuntime::Ref<EventRankListitem>& row, const ScriptRuntime::Ref<LeaderboardEntry>& entry,
                        int32_t captainId, const std::function<void()>& onReward);

    void ShowRewardPreview();
    // Plays the clip when set, and notes the sound.
    void Play(const ScriptRuntime::Ref<ReravUveruv::AudioClip>& clip, const char* name);

private:
    void WireButtons(bool on);
    void ShowCountdowns(bool open, bool end);
    void Relayout();

    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Timer;
};

void RegisterGauntletPanelClasses(ScriptRuntime::ImageBuilder& image);
}
