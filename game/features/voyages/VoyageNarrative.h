#pragma once
// The running-voyage screen's playback of the narrative log: each fetched batch becomes small UI
// commands on the screen's queue (crew slides beside the new line, skill-check effects, a hazard's
// suspense countdown, then the HP, reward and state updates the batch caused). The screen owns one
// playback, fills its widgets and hooks, and forwards its entry and exit.
//
//   m_Playback = VoyageNarrativePlayback::Create(this);
//   m_Playback->widgets.hpBar = HpBar;
//   m_Playback->SetupUIForState = [this] { SetupUIForState(); };
//   service->add_NarrativeEvent(m_Playback->NarrativeHandler());

#include "game/features/voyages/VoyageService.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/ui/framework/UICommandQueue.h"

#include "ReravUveruv.UI/Slider.h"

#include "Runtime/ScriptApi/Audio.h"

#include <functional>
#include <memory>

namespace Game
{
class AbstractVirtualList;
class RewardScrollView;

// The screen's widgets the playback drives; any may be missing.
struct VoyagePlaybackWidgets
{
    ScriptRuntime::Ref<AbstractVirtualList> logList;
    ScriptRuntime::Ref<ReravUveruv::GameObject> recallButton;
    ScriptRuntime::Ref<VoyageInfoPrefab> voyageInfo;
    ScriptRuntime::Ref<Text::LumitextUI> hpText;
    ScriptRuntime::Ref<ReravUveruv::UI::Slider> hpBar, dilemmaSlider, countdownBar;
    ScriptRuntime::Ref<ReravUveruv::GameObject> crewSlideA, crewSlideB, restFrameA, restFrameB;
    ScriptRuntime::Ref<WebSprite> crewPortraitA, crewPortraitB;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> passOverlay;
    ScriptRuntime::Ref<ReravUveruv::Transform> shakeTarget, shipImage;
    ScriptRuntime::Ref<ReravUveruv::GameObject> failEffectPrefab;
    ScriptRuntime::Ref<ReravUveruv::AudioClip> slideInClip, slideOutClip;
    ScriptRuntime::Ref<RewardScrollView> rewardRow;
};

class VoyageNarrativePlayback final : public std::enable_shared_from_this<VoyageNarrativePlayback>
{
public:
    // Timings, seconds.
    static constexpr float kSlideHoldSeconds = 5.0f;
    static constexpr float kSecondSlideDelay = 0.5f;
    static constexpr float kSkillCheckSeconds = 2.0f;
    static constexpr float kPassHoldSeconds = 2.0f, kPassFadeSeconds = 3.0f;
    static constexpr float kFailSeconds = 1.5f, kFailShakeSeconds = 3.0f;
    static constexpr float kFailShakeStrength = 30.0f, kFailShakeRandomness = 90.0f;
    static constexpr int32_t kFailShakeVibrato = 90;
    static constexpr double kHpScale = 1000.0;
    static constexpr float kHpPunchSeconds = 0.5f, kHpPunchElasticity = 1.0f;
    static constexpr int32_t kHpPunchVibrato = 3;
    static ReravUveruv::Vector3 HpPunch() { return ReravUveruv::Vector3(1.4f, 1.4f, 1.4f); }
    static constexpr float kRewardHoldSeconds = 1.0f;
    static ReravUveruv::Vector3 RewardVector() { return ReravUveruv::Vector3(0.5f, 0.5f, 0.5f); }
    static constexpr int32_t kSpecialRarity = 2; // above it the reveal plays its particles

    // The host runs the queue and every coroutine (the running-voyage screen).
    static std::shared_ptr<VoyageNarrativePlayback> Create(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host);
    explicit VoyageNarrativePlayback(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host);
    ~VoyageNarrativePlayback();

    VoyagePlaybackWidgets widgets;
    // Seconds until the next entry is expected; the screen lowers it each frame, without a floor.
    float NextEventTimer = 0;
    int32_t LastHp = 0;
    VoyageState LastState = VoyageState::None;
    ScriptRuntime::Ref<NarrativeEvents> EntryLog;
    // Runs once at the next entry (RunReturnAction), then is emptied.
    std::function<void()> ReturnAction;
    // The screen's hooks: open the dilemma screen; lay the screen out for the voyage's state.
    std::function<void()> OpenDilemma;
    std::function<void()> SetupUIForState;

    UICommandQueueProcessor& CommandQueue() { return m_Queue; }
    // A handler of the service's NarrativeEvent that holds this playback weakly.
    NarrativeEventHandler NarrativeHandler();

    void OnNarrativeEvent(ScriptRuntime::Ref<ScriptingObject> sender, ScriptRuntime::Ref<NarrativeEventArgs> args);
    void DisplayNarrativeEvent(const ScriptRuntime::Ref<NarrativeEvent>& entry);
    // The log may be none.
    void KickoffDilemma(const ScriptRuntime::Ref<NarrativeEvent>& entry, const ScriptRuntime::Ref<NarrativeLog>& log);
    // Nothing without a log.
    void UpdateVoyageForEvents(const ScriptRuntime::Ref<Voyage>& voyage, const ScriptRuntime::Ref<NarrativeLog>& log);
    void OnHPChanged(const ScriptRuntime::Ref<Voyage>& voyage);
    void OnNewRewardReceived(ScriptRuntime::Ref<LootList> rewards);
    void OnStateChanged(const ScriptRuntime::Ref<Voyage>& voyage);
    // The HP text, the bar at hp / 1000 and the punch.
    void UpdateHP(int32_t hp);
    void PlayHealthAnim();
    // A countdown of the bar against NextEventTimer; the total is the refresh interval or the
    // timer's value when the command starts.
    void QueueCountdown(bool useConfiguredTotal);
    void RunReturnAction();
    // The dilemma slider from the active voyage.
    void UpdateDilemmaSlider();
    // On the screen's exit: stops the queue and drops it, stops the host's coroutines and every
    // skill-check effect.
    void Stop();

    static LineItemType LineItemTypeFromEncounterType(const ScriptRuntime::String& encounterType)
    {
        return Game::LineItemTypeFromEncounterType(encounterType);
    }
    // The entry whose cell types its text out; none when none.
    static ScriptRuntime::Ref<NarrativeEvent>& TypingEvent();
    static bool ShouldType(const ScriptRuntime::Ref<NarrativeEvent>& entry);
    static float LogRefreshSeconds();
    static float HazardDelayMin();
    static float HazardDelayMax();

    ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> Host() const;
    void Enqueue(std::shared_ptr<UICommand> command);
    // Sees every command as it is queued (tests record the queue with it).
    std::function<void(const std::shared_ptr<UICommand>&)> onEnqueue;

private:
    ScriptRuntime::WeakRef<ReravUveruv::ViroZizuvadez> m_Host;
    UICommandQueueProcessor m_Queue;
};

// The playback's commands, each holding the playback weakly.
namespace VoyageCommands
{
using PlaybackRef = std::weak_ptr<VoyageNarrativePlayback>;
std::shared_ptr<UICommand> SlideCrew(PlaybackRef playback, ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> symbols);
std::shared_ptr<UICommand> LineItem(PlaybackRef playback, ScriptRuntime::Ref<NarrativeEvent> entry);
std::shared_ptr<UICommand> SkillCheckSFX(PlaybackRef playback, ScriptRuntime::Ref<SkillCheck> check);
std::shared_ptr<UICommand> StopAllSkillFX(PlaybackRef playback);
std::shared_ptr<UICommand> PassSkillCheck(PlaybackRef playback);
std::shared_ptr<UICommand> FailSkillCheck(PlaybackRef playback);
std::shared_ptr<UICommand> HazardCountdown(PlaybackRef playback, float delay);
std::shared_ptr<UICommand> Countdown(PlaybackRef playback, bool useConfiguredTotal);
std::shared_ptr<UICommand> UpdateHP(PlaybackRef playback, int32_t hp);
std::shared_ptr<UICommand> UpdateRewards(PlaybackRef playback, ScriptRuntime::Ref<LootList> rewards);
std::shared_ptr<UICommand> SetupUIForState(PlaybackRef playback);
std::shared_ptr<UICommand> OpenDilemma(PlaybackRef playback, ScriptRuntime::Ref<Voyage> voyage, ScriptRuntime::Ref<NarrativeLog> log);
}

// What a command is, for tests that read the queue back.
enum class VoyageCommandKind : int32_t
{
    SlideCrew,
    LineItem,
    SkillCheckSFX,
    StopAllSkillFX,
    PassSkillCheck,
    FailSkillCheck,
    HazardCountdown,
    Countdown,
    UpdateHP,
    UpdateRewards,
    SetupUIForState,
    OpenDilemma,
    Composite,
};

// Implemented by every playback command.
class VoyageCommand : public UICommand
{
public:
    virtual VoyageCommandKind Kind() const = 0;
};

// The commands a playback composite runs at once; none for any other command.
const std::vector<std::shared_ptr<UICommand>>* VoyageCompositeParts(const UICommand& command);
}
