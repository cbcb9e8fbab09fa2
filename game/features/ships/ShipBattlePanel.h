#pragma once
// The ship battle screens. ShipBattlePanel fights a battle in real time: after the battle camera's
// intro it builds the two units, runs one frame of the battle every frame (Frame: player unit,
// enemy unit, the enemy's choice, the completion check, the timer, the camera advantage), takes
// the player's taps, floats hit texts, flashes critical hits, sounds the shield alarm, and at the
// end reports the log and the result; the answer's rewards screen follows by the battle's type
// (a quest's rewards, an arena match's results, the mastery progress with its replay). A test
// battle (type 999) never reports. ShipBattleBossPanel lets the
// player watch a fleet boss fight and join it as a fresh duel as often as wanted.
//
//   ShipBattlePanel::Open(battle, questContext);

#include "game/features/ships/BattleLog.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/EnemyBehaviors.h"
#include "game/features/ships/ShipBattleUnit.h"
#include "game/ui/framework/UIPanel.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Kits/Tween/Tween.h"

#include <memory>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class EphemeralResponse;
class NetMsgResponse;
class PvpResults;
class NewShipBattleUnitDisplay;
class QuestContext;
class ShipBattleAbilityPopover;
class ShipBattleActionButton;
class ShipBattleAttackTextManager;
class ShipBattleCrewActor;
class ShipBattleQuest;
class UIPulse;
class WebSprite;

enum class BattlePanelState : int32_t
{
    Loading = 0,
    Ongoing = 1,
    Won = 2,
    Lost = 3,
    TimedOut = 4,
};

// What both battle screens share: the scene references of the two sides and the duel they run.
// What a battle's completion answer shows, by the battle's type: a quest's rewards (types 1 and
// 3, with the mastery progress and its replay for a won type 1), an arena match's rewards and
// results (type 2; without its results object the answer is refused), or no rewards with the
// replay at the battle's level (other types).
struct BattleResultChoice
{
    enum class Kind
    {
        QuestRewards,
        ArenaResults,
        NoRewards,
        MissingResults,
    };
    Kind kind = Kind::NoRewards;
    ScriptRuntime::Ref<EphemeralResponse> answer; // an EphemeralQuestResponse for quest rewards
    ScriptRuntime::Ref<PvpResults> results;
    bool masteryProgress = false;
    bool replay = false;

    static BattleResultChoice For(const ScriptRuntime::Ref<NetMsgResponse>& response, BattleType type, bool won);
};

class ShipBattlePanelBase : public UIPanel
{
    KORVO_SCRIPT_CLASS(ShipBattlePanelBase, UIPanel)
public:
    using ButtonRow = ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<ShipBattleActionButton>>>;
    static constexpr int32_t kLayer = 6;

    // Scene references, each optional.
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ReravUveruv::AudioClip>>> musicTracks;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ShipBattleAbilityPopover> playerAbilityPopover, enemyAbilityPopover;
    ScriptRuntime::Ref<NewShipBattleUnitDisplay> playerDisplay, enemyDisplay;
    ScriptRuntime::Ref<WebSprite> captainAvatar;
    ButtonRow playerButtons, enemyButtons;
    ScriptRuntime::Ref<ShipBattleAttackTextManager> attackTextManager;
    ScriptRuntime::Ref<ReravUveruv::Camera> uiCamera;

    // Run time.
    ScriptRuntime::Ref<Battle> battle;
    std::unique_ptr<BattleLog> battleLog;
    std::unique_ptr<ShipBattleUnit> playerUnit, enemyUnit;
    std::unique_ptr<IBehavior> enemyBehavior;

    int32_t get_Layer() override { return kLayer; }
    void OnActionClick(int32_t index);
    void OnShipHit(BattleWeaponType weapon, bool playerShip, const std::shared_ptr<WeaponHit>& hit);
    // The main camera's screen point of the world point, back into the UI camera's world.
    ReravUveruv::Vector3 WorldToGuiPoint(ReravUveruv::Vector3 world) const;
    void OnCloseClick();
    virtual void Resign();
    void OnDestroy() override;

protected:
    // Music when none plays, the captain's avatar and the two displays set from the unit descriptions.
    void EnterCommon(const ScriptRuntime::String& playerName);
    // The log, the units with the camera's ships, the behaviour, the buttons and the hit texts.
    void BuildDuel();
    // The player unit, the enemy unit and the enemy's choice; false once a unit is gone.
    bool StepDuel();
    void ChooseEnemyAction();
    void SetupDamageText();
    void ClearButtons(const ButtonRow& row);
    ScriptRuntime::String ActionTutorialId(int32_t j) const;
    void InitButtons(ShipBattleUnit& unit, const ButtonRow& row, bool player);
    void ExitCommon();
    // Detaches the buttons from the units before the units go.
    void DropDuel();
    // The world position of the camera ship's model, when it has one.
    bool ModelPosition(bool playerShip, ReravUveruv::Vector3& position) const;
    // The extras of a tap that only the full battle screen has.
    virtual void OnActionStarted(const ActionState&, const ScriptRuntime::Ref<UnitAction>&) {}
    // The extras of a hit that only the full battle screen has.
    virtual void OnHitProcessed(bool, const WeaponHit&) {}
    virtual bool CanTakeHits() const = 0;
    void InstallCameraCallbacks(bool intro);
    void RemoveCameraCallbacks();
    virtual void OnIntroCompleteAction() = 0;
};

class ShipBattlePanel final : public ShipBattlePanelBase
{
    KORVO_SCRIPT_CLASS(ShipBattlePanel, ShipBattlePanelBase)
public:
    static constexpr float kDialogueDelay = 3.5f;
    static constexpr float kCompletionDelay = 5.5f;
    static constexpr float kFlashIn = 0.05f, kFlashHold = 0.2f, kFlashOut = 1.0f;
    static constexpr float kCritShakeSeconds = 0.2f, kCritShakeStrength = 5.0f, kCritShakeRandomness = 10.0f;
    static constexpr int32_t kCritShakeVibrato = 1;
    static constexpr float kAlarmPitch = 0.5f, kAlarmShakeSeconds = 1.0f, kAlarmShakeStrength = 30.0f,
                           kAlarmShakeRandomness = 90.0f;
    static constexpr int32_t kAlarmShakeVibrato = 10;
    static constexpr float kAlarmFadeSeconds = 0.3f, kAlarmFadeOutSeconds = 0.5f;

    // Scene references, each optional.
    ScriptRuntime::Ref<ReravUveruv::AudioClip> shieldsDownClip;
    ScriptRuntime::Ref<ReravUveruv::Transform> shakeRoot;
    ScriptRuntime::Ref<WebSprite> enemyPortrait;
    ScriptRuntime::Ref<ShipBattleCrewActor> crewActor, dialogueActor;
    ScriptRuntime::Ref<ReravUveruv::UI::Image> playerCritFlash, enemyCritFlash;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> alertOverlay;
    ScriptRuntime::Ref<Text::LumitextUI> timerText;
    ScriptRuntime::Ref<UIPulse> timerPulse;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> victoryLines, defeatLines;

    // Run time.
    ScriptRuntime::Ref<QuestContext> questContext;
    BattlePanelState state = BattlePanelState::Loading;
    ScriptRuntime::Ref<ShipBattleQuest> quest;
    BattleStatistics statistics;
    CombatAdvantage advantage = CombatAdvantage::None;
    float endTime = 0;
    int32_t secondsRemaining = 0;
    std::shared_ptr<Tween::Sequence> currentSequence;
    // The player's shields after the last hit on the player; kept from battle to battle.
    int32_t lastPlayerShields = 0;
    // How often the shield alarm sounded (the clip may be absent).
    int32_t alarms = 0;

    static void Open(const ScriptRuntime::Ref<Battle>& battle, const ScriptRuntime::Ref<QuestContext>& context);
    static ScriptRuntime::Ref<Battle> ActiveBattle();
    bool IsActionReady(int32_t index) const;
    bool IsOngoing() const { return state == BattlePanelState::Ongoing; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnIntroComplete();
    void Update();
    // One frame of the battle, in order: player unit, enemy unit, the enemy's choice, the
    // completion check, the timer, the camera advantage. Only while ongoing.
    void Frame();
    void Complete(BattlePanelState result);
    CombatAdvantage CalculateAdvantage() const;
    void Resign() override;
    // The completion request's result text of a state.
    static const char* ResultForState(BattlePanelState state);
    void SendComplete();
    // The report's answer, after the panel closed: the rewards screen for the battle's type.
    static void OnCompleteSuccess(const ScriptRuntime::Ref<NetMsgResponse>& response, const ScriptRuntime::Ref<Battle>& battle,
                                  BattlePanelState state, const BattleStatistics& statistics, const ScriptRuntime::Ref<QuestContext>& context);
    // Opens the start screen on the battle's quest again, at the mastery level.
    static void ReplayAtMastery(const ScriptRuntime::Ref<Battle>& battle, const ScriptRuntime::Ref<QuestContext>& context, MasteryLevel mastery);

protected:
    void OnActionStarted(const ActionState& state, const ScriptRuntime::Ref<UnitAction>& action) override;
    void OnHitProcessed(bool playerShip, const WeaponHit& hit) override;
    bool CanTakeHits() const override { return state == BattlePanelState::Ongoing; }
    void OnIntroCompleteAction() override { OnIntroComplete(); }

private:
    ScriptRuntime::IEnumeratorRef Load();
    ScriptRuntime::IEnumeratorRef PlayAvatarDialogues();
    ScriptRuntime::IEnumeratorRef SendCompleteInABit();
    void OnCompleteError(const ScriptRuntime::Ref<NetMsgResponse>& response);
    void CheckForComplete();
    void InitTimer();
    void DisplayTimer();
    void UpdateTimer();
    void CheckForNewShot();
    void CritAnim(const ScriptRuntime::Ref<ReravUveruv::UI::Image>& image, bool shake);
    void ShieldsDownAlarm();

    std::vector<uint8_t> m_LogBytes; // built once at the end; a retry resends them
    ChangingNumberText m_TimerNumber;

public:
    const std::vector<uint8_t>& LogBytes() const { return m_LogBytes; }

private:
    bool m_Started = false;
};

class ShipBattleBossPanel final : public ShipBattlePanelBase
{
    KORVO_SCRIPT_CLASS(ShipBattleBossPanel, ShipBattlePanelBase)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> joinButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> battleRoot;
    bool active = false;

    static void Open(const ScriptRuntime::Ref<Battle>& battle);
    void OnEnter() override;
    void OnExit() override;
    void DoJoinBattle();
    void OnIntroComplete();
    void Update();
    void CheckForComplete();
    void Resign() override;

protected:
    bool CanTakeHits() const override { return active; }
    void OnActionStarted(const ActionState& state, const ScriptRuntime::Ref<UnitAction>& action) override;
    void OnIntroCompleteAction() override { OnIntroComplete(); }

private:
    ScriptRuntime::IEnumeratorRef Load();
    bool m_ListenersAdded = false;
};

void RegisterShipBattlePanelClasses(ScriptRuntime::ImageBuilder& image);
}
