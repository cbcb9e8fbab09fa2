#pragma once
// RewardsPanel (layer 3): the result screen of every mission, battle, conflict, dispute, shuttle
// adventure, expedition and arena match. It states success or failure, shows the crew who took part
// with their experience, the XP, currencies and loot in up to four rows, reveals the notable loot in
// the special reward popup, animates mastery stars, and leads on: confirming opens the level-up
// panel when the captain levelled, then runs the caller's continuation.
//
//   RewardsPanel::Build().Crew(crew).Rewards(rewards).OnConfirm(next).Show();
//
// The sequence after Show (crew experience, rows, reveals) is one coroutine with named phases. A tap
// on the panel (Tap) completes the running phase: its tweens jump to their ends and its waits end,
// so the next phase starts from the state the phase would have reached.

#include "game/features/items/results/LevelUpPanel.h"
#include "game/features/missions/MasteryLevel.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleLog.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include "Kits/Tween/Tween.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class ConflictProgress;
class Crew;
class CrewCard;
class CrewXpSlider;
class Quest;
class ReplayableQuest;
class WarpButtons;
class WebSprite;
class MasteryProgress;
class Reward;
class Rewards;
struct ShipStats;

class RewardsPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(RewardsPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 3;
    static constexpr int32_t kDefaultQuestType = 999;
    static constexpr float kCrewStartDelay = 0.5f;
    static constexpr float kCrewFadeSeconds = 0.33f;
    static constexpr float kRowWait = 0.25f;
    static constexpr float kRowFadeSeconds = 0.05f;
    static constexpr float kRevealWait = 2.2f;
    static constexpr float kPlainWait = 0.2f;
    static constexpr float kRevealHold = 1.0f;
    static constexpr float kHandOverDelay = 0.5f;
    static constexpr float kStarInterval = 0.25f;
    static constexpr float kStarColorSeconds = 1.5f;
    static constexpr float kStarPunchSeconds = 0.25f;
    static constexpr float kStarPunchElasticity = 0.2f;
    static constexpr int32_t kRowCount = 4;
    static constexpr float kStatisticsWait = 0.5f;
    static constexpr float kStatisticsBarSeconds = 0.5f;
    static constexpr float kStatisticsResetSeconds = 0.01f;
    static constexpr int32_t kStatisticRows = 4;

    using Action = std::function<void()>;
    using CrewArray = std::vector<ScriptRuntime::Ref<Crew>>;
    using MasteryReplay = std::function<void(int32_t masteryLevel)>;

    enum class Phase
    {
        Idle,
        Starting,
        CrewExperience,
        Rows,
        Reveals,
        Done,
    };
    enum class StarState
    {
        Empty,
        Filled,
        Animated,
    };

    struct Options
    {
        std::optional<CrewArray> crew;
        ScriptRuntime::Ref<Rewards> rewards;
        ScriptRuntime::Ref<Rewards> levelRewards;
        ScriptRuntime::String narrativeText = ScriptRuntime::String("");
        bool success = true;
        bool levelUp = false;
        bool isShuttle = false;
        int32_t fromQuestType = kDefaultQuestType;
        bool dispute = false;
        ScriptRuntime::Ref<ScriptingObject> pvpResults;
        Action onConfirm;
        Action onSecondaryConfirm;
        ScriptRuntime::Ref<MasteryProgress> masteryProgress;
        MasteryReplay masteryCallback;
        ScriptRuntime::Ref<ConflictProgress> conflictProgress;
        std::shared_ptr<std::pair<ShipStats, ShipStats>> battleStats;
        ScriptRuntime::Ref<ScriptingObject> expedition;
        // Handed to the warp buttons to replay at once.
        ScriptRuntime::Ref<ReplayableQuest> warpQuest;
        MasteryLevel warpMastery = MasteryLevel::Normal;
        int32_t warpState = 0;
        Action warpComplete;
    };

    class Builder
    {
    public:
        Builder& Crew(CrewArray crew) { m_Options.crew = std::move(crew); return *this; }
        Builder& Rewards(ScriptRuntime::Ref<Game::Rewards> rewards) { m_Options.rewards = std::move(rewards); return *this; }
        Builder& LevelRewards(ScriptRuntime::Ref<Game::Rewards> rewards) { m_Options.levelRewards = std::move(rewards); return *this; }
        Builder& NarrativeText(ScriptRuntime::String text) { m_Options.narrativeText = std::move(text); return *this; }
        Builder& Success(bool value) { m_Options.success = value; return *this; }
        Builder& LevelUp(bool value) { m_Options.levelUp = value; return *this; }
        Builder& IsShuttle(bool value) { m_Options.isShuttle = value; return *this; }
        Builder& FromQuestType(int32_t type) { m_Options.fromQuestType = type; return *this; }
        Builder& Dispute(bool value) { m_Options.dispute = value; return *this; }
        Builder& PvpResults(ScriptRuntime::Ref<ScriptingObject> results) { m_Options.pvpResults = std::move(results); return *this; }
        Builder& OnConfirm(Action action) { m_Options.onConfirm = std::move(action); return *this; }
        Builder& OnSecondaryConfirm(Action action) { m_Options.onSecondaryConfirm = std::move(action); return *this; }
        Builder& MasteryProgress(ScriptRuntime::Ref<Game::MasteryProgress> progress, MasteryReplay replay)
        {
            m_Options.masteryProgress = std::move(progress);
            m_Options.masteryCallback = std::move(replay);
            return *this;
        }
        Builder& ConflictProgress(ScriptRuntime::Ref<Game::ConflictProgress> progress) { m_Options.conflictProgress = std::move(progress); return *this; }
        Builder& BattleStats(std::shared_ptr<std::pair<ShipStats, ShipStats>> stats) { m_Options.battleStats = std::move(stats); return *this; }
        Builder& Expedition(ScriptRuntime::Ref<ScriptingObject> data) { m_Options.expedition = std::move(data); return *this; }
        Builder& ReWarp(ScriptRuntime::Ref<ReplayableQuest> quest, MasteryLevel mastery, int32_t state, Action onWarpComplete)
        {
            m_Options.warpQuest = std::move(quest);
            m_Options.warpMastery = mastery;
            m_Options.warpState = state;
            m_Options.warpComplete = std::move(onWarpComplete);
            return *this;
        }
        const Options& Values() const { return m_Options; }
        void Show();

    private:
        friend class RewardsPanel;
        explicit Builder(ScriptRuntime::Ref<RewardsPanel> panel) : m_Panel(std::move(panel)) {}
        ScriptRuntime::Ref<RewardsPanel> m_Panel;
        Options m_Options;
    };

    // The scene groups the panel switches on and off.
    class DisplayObjects final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(DisplayObjects, ScriptingObject)
    public:
        ScriptRuntime::Ref<ReravUveruv::GameObject> levelUpHeader, successHeader, failureHeader, levelGroup, featureGroup,
            failureHints, crewGroup, narrativeGroup, masteryGroup, masteryUnlockedGroup, completionGroup, conflictProgressGroup,
            arenaGroup, statisticsGroup, warpContainer, successEffects, failureEffects, levelUpParticles;
        ScriptRuntime::Ref<ReravUveruv::CanvasGroup> row1, row2, row3, row4;
    };

    // One side's battle statistics: its icon and four rows (damage dealt, hull remaining, shields
    // recovered, hit percentage), each a text and a bar.
    class PVPStats final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(PVPStats, ScriptingObject)
    public:
        ScriptRuntime::Ref<WebSprite> icon;
        ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<Text::LumitextUI>>> texts;
        ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Slider>>> bars;
    };
    // A statistic row's bar target of each side and the seconds each bar takes to get there.
    struct BarTarget
    {
        float value[2] = {0, 0};
        float seconds[2] = {0, 0};
    };

    // Scene references; each may be absent.
    ScriptRuntime::Ref<DisplayObjects> display;
    ScriptRuntime::Ref<RewardScrollView> rowView1, rowView2, rowView3, rowView4;
    ScriptRuntime::Ref<Text::LumitextUI> titleText, levelText, narrativeText, failureHintText, masteryNameText, masteryCaptionText,
        conflictDoneText, conflictTotalText, playUnlockedText;
    ScriptRuntime::Ref<ReravUveruv::Transform> crewContainer, featureContainer;
    ScriptRuntime::Ref<CrewCard> crewCardPrefab;
    ScriptRuntime::Ref<CrewXpSlider> xpSliderPrefab;
    ScriptRuntime::Ref<LevelRewardItem> featurePrefab;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> confirmButton, levelUpConfirmButton, secondaryConfirmButton, secondaryLevelButton,
        crewHintButton, storeButton1, storeButton2, playUnlockedButton, skipButton;
    ScriptRuntime::Ref<Text::LumitextUI> secondaryLevelText;
    ScriptRuntime::Ref<Text::LumitextUI> rankText, rankChangeText, rankLabelText, pvpHeaderText, pvpSubheaderText;
    ScriptRuntime::Ref<PVPStats> playerStats, opponentStats;
    ScriptRuntime::Ref<WarpButtons> warpButtons;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> difficultySprite;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::Sprite>>> difficultySprites;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ReravUveruv::UI::Graphic>>> stars;
    ReravUveruv::Color starFilledColor{1.0f, 0.82f, 0.3f, 1.0f};
    ReravUveruv::Color starEmptyColor{0.3f, 0.3f, 0.3f, 1.0f};
    ScriptRuntime::Ref<ReravUveruv::ParticleSystem> successParticles;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> levelUpSound, successSound, failureSound;
    // Panel settings.
    float specialRewardStartDelay = 0.5f;
    bool hideAmounts = false;

    // One-shot: the next Show runs the continuation without showing the panel.
    static bool& skipNext();

    int32_t get_Layer() override { return kLayer; }
    static Builder Build();
    // Currencies first (by their position in the display order), the rest by rarity descending;
    // stable.
    static void SortRewards(std::vector<ScriptRuntime::Ref<Reward>>& rewards);
    static void ShowLevelUpOrNext(const ScriptRuntime::Ref<Rewards>& levelRewards, Action next);
    static Action PlayUnlockedAtMastery(int32_t level, MasteryReplay callback);
    // Star i of n has the threshold 100 (i + 1) / n: filled at or below the before value, animated
    // above it and at or below the after value.
    static std::vector<StarState> StarStates(int32_t count, float before, float after);
    // The loot rows: row 1 the leading currencies (and the XP tile first when xp >= 1), row 2 the
    // rest; a lone currency goes to row 1.
    static std::pair<std::vector<ScriptRuntime::Ref<Reward>>, std::vector<ScriptRuntime::Ref<Reward>>>
    SplitRows(std::vector<ScriptRuntime::Ref<Reward>> loot, const ScriptRuntime::Ref<Reward>& xpTile, int32_t xp);
    static bool LootSkipped(const ScriptRuntime::Ref<Rewards>& rewards);
    // The statistics rows' bars: a count's share of both sides' sum over 0.5 s (0 when both are 0),
    // a percentage's value / 100 over that fraction of 0.5 s.
    static std::array<BarTarget, kStatisticRows> StatisticTargets(const ShipStats& player, const ShipStats& opponent);

    Phase get_Phase() const { return m_Phase; }
    const Options& Shown() const { return m_Options; }
    const ScriptRuntime::Ref<Reward>& XpReward() const { return m_XpReward; }
    const std::vector<ScriptRuntime::Ref<CrewCard>>& CrewCards() const { return m_CrewCards; }
    const std::shared_ptr<Tween::Sequence>& StarSequence() const { return m_StarSequence; }
    // Row 0 .. 3's group and reward row (none when absent).
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> RowGroup(int32_t row) const;
    ScriptRuntime::Ref<RewardScrollView> RowView(int32_t row) const;
    // Completes the running phase.
    void Tap();

    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnConfirm();
    void OnLevelUpConfirm();
    void OnSecondaryConfirm();
    void OnSecondaryLevel();
    void OnPlayUnlocked();
    void OnCrewHint();
    void OnStore();

private:
    void SetupPanel(Options options);
    void HideAll();
    void SetupMasteryInfo();
    void SetupSecondaryLevelButton();
    void SetupPvpInfo();
    void SetupWarpButtons();
    ScriptRuntime::IEnumeratorRef AnimateStatistics(uint32_t generation);
    void AnimateCrew();
    void FadeAndFill(int32_t row, std::vector<ScriptRuntime::Ref<Reward>> rewards);
    void RevealNext(const ScriptRuntime::Ref<Reward>& reward);
    void PlaySound(const ScriptRuntime::Ref<ReravUveruv::AudioClip>& clip);
    void CompletePhaseTweens();
    ScriptRuntime::IEnumeratorRef Sequence(uint32_t generation);
    ScriptRuntime::IEnumeratorRef Wait(float seconds);
    ScriptRuntime::IEnumeratorRef MasteryUnlocked(int32_t level, uint32_t generation);
    static void AfterDelay(float seconds, Action action);

    Options m_Options;
    Action m_OnConfirm, m_OnSecondaryConfirm;
    bool m_IsShuttle = false;
    Phase m_Phase = Phase::Idle;
    bool m_PhaseSkipped = false;
    uint32_t m_Generation = 0;
    ScriptRuntime::Ref<Reward> m_XpReward;
    std::vector<ScriptRuntime::Ref<CrewCard>> m_CrewCards;
    std::vector<Tween::TweenRef> m_PhaseTweens;
    std::vector<ScriptRuntime::Ref<ItemDisplay>> m_RowTiles;
    std::shared_ptr<Tween::Sequence> m_StarSequence;
};

void RegisterRewardsPanelClasses(ScriptRuntime::ImageBuilder& image);
}
