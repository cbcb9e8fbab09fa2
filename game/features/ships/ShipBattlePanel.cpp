#include "game/features/ships/ShipBattlePanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/WebRequestUtil.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ArenaResults.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/ShipBattleActionButton.h"
#include "game/features/ships/ShipBattleAttackText.h"
#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/ships/ShipBattleUnitDisplay.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/tutorial/TutorialManager.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/OutsideServices.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"
#include "game/util/WidgetHelpers.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::ShipBattlePanel;

namespace
{
// The rewards screen's quest type of a ship battle.
constexpr int32_t kShipBattleQuestType = 2;
// The palette's alert red (208, 68, 68).
constexpr int32_t kAlertColorEntry = 20;

using WidgetHelpers::Alive;

void SetShown(const Ref<ReravUveruv::GameObject>& object, bool visible)
{
    if (Alive(object))
        object->SetActive(visible);
}

template <class C>
void SetShown(const Ref<C>& component, bool visible)
{
    if (Alive(component))
        component->get_gameObject()->SetActive(visible);
}

void ClosePreviewPopup()
{
    if (const Ref<ActionPreviewPopup> popup = UIMgr::get_Instance()->FindPanel<ActionPreviewPopup>(); popup && popup->get_Entered())
        popup->Close();
}

Ref<ShipBattleActionButton> ButtonAt(const ShipBattlePanelBase::ButtonRow& row, int32_t index)
{
    if (!row || index < 0 || index >= int32_t(row->GetLength()))
        return nullptr;
    const Ref<ShipBattleActionButton> button = (*row)[size_t(index)];
    return Alive(button) ? button : nullptr;
}

void PlayMusicIfSilent(const Ref<ScriptRuntime::List<Ref<ReravUveruv::AudioClip>>>& tracks)
{
    if (!tracks || tracks->Count() == 0 || UISoundMgr::IsMusicPlaying())
        return;
    UISoundMgr::PlayMusic((*tracks)[ReravUveruv::Random::Range(0, tracks->Count())], true, true);
}
}

// [SECTION] What both screens share

void ShipBattlePanelBase::EnterCommon(const String& enemyName)
{
    PlayMusicIfSilent(musicTracks);
    const Ref<Character> captain = Account::get_Captain();
    if (Alive(captain ? captainAvatar : nullptr) && captain->crewAvatar)
        captainAvatar->set_ImageRef(captain->crewAvatar->portrait);
    if (Alive(playerDisplay))
    {
        playerDisplay->SetName(captain ? captain->displayName : String(""));
        playerDisplay->Set(battle ? battle->player : nullptr, battle ? battle->config : nullptr);
    }
    if (Alive(enemyDisplay))
    {
        enemyDisplay->SetName(enemyName);
        enemyDisplay->Set(battle ? battle->enemy : nullptr, battle ? battle->config : nullptr);
    }
}

void ShipBattlePanelBase::ClearButtons(const ButtonRow& row)
{
    if (!row)
        return;
    for (int32_t i = 0; i < int32_t(row->GetLength()); ++i)
        if (const Ref<ShipBattleActionButton> button = ButtonAt(row, i))
        {
            if (row.Get() == playerButtons.Get())
                TutorialManager::DeregisterTutorialID(ActionTutorialId(i));
            button->Clear();
            button->get_gameObject()->SetActive(false);
        }
}

// The tutorial's id of the player's action j: "action0" to "action3" under the panel's class.
ScriptRuntime::String ShipBattlePanelBase::ActionTutorialId(int32_t j) const
{
    return ScriptRuntime::String(TutorialManager::FormatTutorialId(GetScriptingClass()->name, "action" + std::to_string(j)));
}

void ShipBattlePanelBase::DropDuel()
{
    ClearButtons(playerButtons);
    ClearButtons(enemyButtons);
    enemyBehavior.reset();
    // Each unit points at the other: both go together.
    if (playerUnit)
        playerUnit->SetEnemy(nullptr);
    if (enemyUnit)
        enemyUnit->SetEnemy(nullptr);
    playerUnit.reset();
    enemyUnit.reset();
    battleLog.reset();
}

void ShipBattlePanelBase::InitButtons(ShipBattleUnit& unit, const ButtonRow& row, bool player)
{
    if (!row)
        return;
    const int32_t count = int32_t(row->GetLength());
    const int32_t n = std::min(int32_t(unit.actions.size()), count);
    const WeakRef<ShipBattlePanelBase> weak(this);
    for (int32_t j = 0; j < count; ++j)
    {
        const Ref<ShipBattleActionButton> button = ButtonAt(row, j);
        if (!button)
            continue;
        if (j >= n)
        {
            button->get_gameObject()->SetActive(false);
            continue;
        }
        button->Set(&unit.actions[size_t(j)], &unit);
        button->get_gameObject()->SetActive(true);
        if (player && button->button)
        {
            // Registered for this battle only; a battle before it may have left the id.
            TutorialManager::DeregisterTutorialID(ActionTutorialId(j));
            TutorialManager::RegisterTutorialID(ActionTutorialId(j), button->button->get_gameObject());
        }
        const Ref<LongPressEventTrigger> trigger = button->get_gameObject()->GetComponent<LongPressEventTrigger>();
        if (!trigger || !trigger->onClick)
            continue;
        trigger->onClick->RemoveAllListeners();
        if (player)
            trigger->onClick->AddListener(ReravUveruv::KorvoAction<>::From([weak, j] {
                if (const Ref<ShipBattlePanelBase> panel = weak.Lock(); Alive(panel))
                    panel->OnActionClick(j);
            }));
    }
}

bool ShipBattlePanelBase::ModelPosition(bool playerShip, Vector3& position) const
{
    const Ref<BattleShotManager> manager = BattleShotManager::get_Instance();
    if (!manager || !manager->ships[playerShip ? 0 : 1].model)
        return false;
    position = manager->ships[playerShip ? 0 : 1].position;
    return true;
}

void ShipBattlePanelBase::BuildDuel()
{
    battleLog = std::make_unique<BattleLog>();
    const Ref<BattleShotManager> manager = BattleShotManager::get_Instance();
    IShipBattleModel* playerModel = manager ? manager->ships[0].model : nullptr;
    IShipBattleModel* enemyModel = manager ? manager->ships[1].model : nullptr;
    IShipBattleUnitDisplay* playerShown = Alive(playerDisplay) ? static_cast<IShipBattleUnitDisplay*>(playerDisplay.Get()) : nullptr;
    IShipBattleUnitDisplay* enemyShown = Alive(enemyDisplay) ? static_cast<IShipBattleUnitDisplay*>(enemyDisplay.Get()) : nullptr;
    // The buttons hold the old units' states: they let go first.
    ClearButtons(playerButtons);
    ClearButtons(enemyButtons);
    enemyBehavior.reset();
    playerUnit = std::make_unique<ShipBattleUnit>(battle->player, playerModel, battle->config, battleLog->MakeLogger(0), playerShown);
    enemyUnit = std::make_unique<ShipBattleUnit>(battle->enemy, enemyModel, battle->config, battleLog->MakeLogger(1), enemyShown);
    playerUnit->SetEnemy(enemyUnit.get());
    enemyUnit->SetEnemy(playerUnit.get());
    enemyBehavior = BehaviorFactory::Create(battle->behavior, *enemyUnit);
    InitButtons(*playerUnit, playerButtons, true);
    InitButtons(*enemyUnit, enemyButtons, false);
}

void ShipBattlePanelBase::SetupDamageText()
{
    // Under the UI camera; a screen without one keeps the texts under the manager.
    if (Alive(attackTextManager))
        attackTextManager->SetupDamageText(Alive(uiCamera) ? uiCamera->get_transform() : attackTextManager->get_transform());
}

bool ShipBattlePanelBase::StepDuel()
{
    // Each step may end the duel or close the screen: the next one checks.
    if (!playerUnit || !enemyUnit)
        return false;
    playerUnit->Update();
    if (!enemyUnit)
        return false;
    enemyUnit->Update();
    if (!enemyUnit)
        return false;
    ChooseEnemyAction();
    return playerUnit && enemyUnit;
}

void ShipBattlePanelBase::ChooseEnemyAction()
{
    if (!enemyBehavior || !enemyUnit)
        return;
    ActionState* chosen = enemyBehavior->SelectAction();
    if (!chosen || !chosen->Ready())
        return;
    const int32_t index = chosen->Index();
    const Ref<UnitAction> action = chosen->Action();
    enemyUnit->StartAction(index);
    if (const Ref<ShipBattleActionButton> button = ButtonAt(enemyButtons, index))
        button->AnimateEnemyAction();
    if (Alive(enemyAbilityPopover))
        enemyAbilityPopover->Show(action);
}

void ShipBattlePanelBase::OnActionClick(int32_t index)
{
    if (!playerUnit || index < 0 || size_t(index) >= playerUnit->actions.size())
        return;
    const ActionState& state = playerUnit->actions[size_t(index)];
    if (!state.Ready())
        return;
    const Ref<UnitAction> action = battle && battle->player && battle->player->actions && index < int32_t(battle->player->actions->GetLength())
                                       ? (*battle->player->actions)[size_t(index)]
                                       : state.Action();
    const int32_t statType = action ? int32_t(action->bonusType) : -1;
    if (Alive(playerDisplay))
        playerDisplay->FreezeStat(statType);
    playerUnit->StartAction(index);
    // The unit's callbacks may have closed the screen.
    if (!playerUnit)
        return;
    if (const Ref<ShipBattleActionButton> button = ButtonAt(playerButtons, index))
    {
        Vector3 target = button->get_transform()->get_position();
        if (Alive(playerDisplay))
            if (const Ref<BattleStat> label = playerDisplay->DisplayForStat(statType); Alive(label))
                target = label->get_transform()->get_position();
        const WeakRef<NewShipBattleUnitDisplay> display(playerDisplay.Get());
        button->AnimateStats(target, [display, statType] {
            if (const Ref<NewShipBattleUnitDisplay> shown = display.Lock(); Alive(shown))
                shown->ThawStat(statType);
        });
    }
    else if (Alive(playerDisplay))
        playerDisplay->ThawStat(statType);
    if (playerUnit)
        OnActionStarted(playerUnit->actions[size_t(index)], action);
}

void ShipBattlePanelBase::OnShipHit(BattleWeaponType, bool playerShip, const std::shared_ptr<WeaponHit>& hit)
{
    if (!CanTakeHits() || !hit)
        return;
    ShipBattleUnit* target = playerShip ? playerUnit.get() : enemyUnit.get();
    if (!target || !target->ProcessHit(hit))
        return;
    Vector3 position;
    if (ModelPosition(playerShip, position) && Alive(attackTextManager))
        attackTextManager->GenerateTextFromHit(hit, WorldToGuiPoint(position));
    OnHitProcessed(playerShip, *hit);
}

Vector3 ShipBattlePanelBase::WorldToGuiPoint(Vector3 world) const
{
    const Ref<ReravUveruv::Camera> main = ReravUveruv::Camera::get_main();
    if (!Alive(main) || !Alive(uiCamera))
        return world;
    return uiCamera->ScreenToWorldPoint(main->WorldToScreenPoint(world));
}

void ShipBattlePanelBase::OnCloseClick()
{
    const WeakRef<ShipBattlePanelBase> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Texts::kResignTitleKey))
        ->TMessage(String(Texts::kResignMessageKey))
        ->OnConfirm(ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<ShipBattlePanelBase> panel = weak.Lock(); Alive(panel))
                panel->Resign();
        }))
        ->Show();
}

void ShipBattlePanelBase::Resign()
{
    if (battle && battle->type != BattleType::Test)
        ShipBattleMessages::Resign(CallbackDelegate::From([](Ref<NetMsgResponse>) {}),
                                   ErrorPanel::StandardErrorCallback());
    Close();
}

void ShipBattlePanelBase::InstallCameraCallbacks(bool intro)
{
    const Ref<BattleShotManager> manager = BattleShotManager::get_Instance();
    if (!manager)
        return;
    const WeakRef<ShipBattlePanelBase> weak(this);
    manager->hitHandler = [weak](BattleWeaponType weapon, bool playerShip, const std::shared_ptr<WeaponHit>& hit) {
        if (const Ref<ShipBattlePanelBase> panel = weak.Lock(); Alive(panel))
            panel->OnShipHit(weapon, playerShip, hit);
    };
    auto done = [weak] {
        if (const Ref<ShipBattlePanelBase> panel = weak.Lock(); Alive(panel))
            panel->OnIntroCompleteAction();
    };
    if (intro)
        manager->SetIntroComplete(done);
    else
        manager->introComplete = done;
}

void ShipBattlePanelBase::RemoveCameraCallbacks()
{
    if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
    {
        manager->hitHandler = nullptr;
        manager->ClearIntroComplete();
    }
}

void ShipBattlePanelBase::ExitCommon()
{
    if (UISoundMgr::get_exists())
        UISoundMgr::StopMusic();
    if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
        manager->Cleanup();
    BattleShotManager::UnloadSetup(battle);
    ClosePreviewPopup();
    if (Alive(attackTextManager))
        attackTextManager->RemoveDamageText();
    if (Alive(captainAvatar))
        captainAvatar->set_ImageRef(nullptr);
    DropDuel();
    if (Alive(playerDisplay))
        playerDisplay->Clear();
    if (Alive(enemyDisplay))
        enemyDisplay->Clear();
    battle = nullptr;
    StopAllCoroutines();
}

void ShipBattlePanelBase::OnDestroy()
{
    DropDuel();
    UIPanel::OnDestroy();
}

// [SECTION] ShipBattlePanel

void ShipBattlePanel::Open(const Ref<Battle>& fought, const Ref<QuestContext>& context)
{
    const Ref<ShipBattlePanel> panel = UIMgr::get_Instance()->FindPanel<ShipBattlePanel>();
    if (!panel)
        return;
    panel->battle = fought;
    panel->questContext = context;
    panel->UIPanel::Open();
}

Ref<Battle> ShipBattlePanel::ActiveBattle()
{
    const Ref<ShipBattlePanel> panel = UIMgr::get_Instance()->FindPanel<ShipBattlePanel>();
    return panel ? panel->battle : nullptr;
}

bool ShipBattlePanel::IsActionReady(int32_t index) const
{
    return get_Entered() && playerUnit && index >= 0 && size_t(index) < playerUnit->actions.size() &&
           playerUnit->actions[size_t(index)].Ready();
}

void ShipBattlePanel::Start()
{
    if (m_Started || !Alive(closeButton))
        return;
    m_Started = true;
    const WeakRef<ShipBattlePanel> weak(this);
    closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<ShipBattlePanel> panel = weak.Lock(); Alive(panel))
            panel->OnCloseClick();
    }));
}

void ShipBattlePanel::OnEnter()
{
    if (!battle)
        return;
    const Ref<Character> captain = Account::get_Captain();
    quest = nullptr;
    if (captain)
        quest = ReravUveruv::As<ShipBattleQuest>(captain->FindQuestById(battle->questId).Get());
    if (Alive(enemyPortrait))
        enemyPortrait->set_ImageRef(battle->enemyImage);
    EnterCommon(battle->enemyName);
    state = BattlePanelState::Loading;
    m_LogBytes.clear();
    if (Alive(timerText))
        timerText->set_text(String(""));
    ClearButtons(playerButtons);
    ClearButtons(enemyButtons);
    SetShown(playerDisplay, false);
    SetShown(enemyDisplay, false);
    SetShown(closeButton, false);
    if (Alive(alertOverlay))
        alertOverlay->set_alpha(0);
    UIMgr::SetUILocked(true);
    StartCoroutine(Load());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ShipBattlePanel::Load()
{
    if (!battle->setupLoaded && BattleShotManager::get_Exists())
        co_yield StartCoroutine(BattleShotManager::LoadSetup(battle));
    UIMgr::SetUILocked(false);
    if (BattleShotManager::get_Exists())
        InstallCameraCallbacks(true);
    else
        OnIntroComplete(); // no camera, no intro
}

void ShipBattlePanel::OnIntroComplete()
{
    if (!battle || state != BattlePanelState::Loading)
        return;
    if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
        manager->ClearIntroComplete();
    SetShown(playerDisplay, true);
    SetShown(enemyDisplay, true);
    SetShown(closeButton, true);
    BuildDuel();
    InitTimer();
    advantage = CalculateAdvantage();
    SetupDamageText();
    state = BattlePanelState::Ongoing;
}

void ShipBattlePanel::Update()
{
    if (get_Entered() && state == BattlePanelState::Ongoing)
        Frame();
}

void ShipBattlePanel::Frame()
{
    if (state != BattlePanelState::Ongoing || !StepDuel())
        return;
    CheckForComplete();
    if (state != BattlePanelState::Ongoing)
        return;
    UpdateTimer();
    if (state != BattlePanelState::Ongoing)
        return;
    CheckForNewShot();
}

void ShipBattlePanel::CheckForComplete()
{
    if (playerUnit->Hull() <= 0)
        Complete(BattlePanelState::Lost);
    else if (enemyUnit->Hull() <= 0)
        Complete(BattlePanelState::Won);
}

void ShipBattlePanel::InitTimer()
{
    endTime = ReravUveruv::Time::get_time() + float(battle->timeLimit);
    secondsRemaining = battle->timeLimit;
    if (Alive(timerPulse))
        timerPulse->StopImmediate();
    if (Alive(timerText))
        timerText->set_color(Color(1, 1, 1, 1));
    DisplayTimer();
}

void ShipBattlePanel::DisplayTimer()
{
    if (Alive(timerText))
        timerText->set_text(m_TimerNumber.Decimal(secondsRemaining));
    const bool pulsing = Alive(timerPulse) && timerPulse->IsPlaying();
    if (battle && secondsRemaining < battle->timeLimit / 3 && !pulsing)
    {
        if (Alive(timerText))
            timerText->set_color(UIColor::Get(kAlertColorEntry));
        if (Alive(timerPulse))
            timerPulse->StartPulse();
    }
}

void ShipBattlePanel::UpdateTimer()
{
    const int32_t s = int32_t(std::ceil(endTime - ReravUveruv::Time::get_time()));
    if (s == secondsRemaining)
        return;
    secondsRemaining = s;
    DisplayTimer();
    if (s <= 0)
        Complete(BattlePanelState::TimedOut);
}

CombatAdvantage ShipBattlePanel::CalculateAdvantage() const
{
    if (!battle || battle->fleetBattle || !playerUnit || !enemyUnit)
        return CombatAdvantage::None;
    const int32_t critBoost = int32_t(UnitStatus::CritBoost);
    const bool enemyExposed = enemyUnit->Shields() < 1 || playerUnit->HasStatus(critBoost);
    const bool playerExposed = playerUnit->Shields() < 1 || enemyUnit->HasStatus(critBoost);
    if (enemyExposed && playerExposed)
        return CombatAdvantage::Both;
    if (enemyExposed)
        return CombatAdvantage::Player;
    if (playerExposed)
        return CombatAdvantage::Enemy;
    return CombatAdvantage::None;
}

void ShipBattlePanel::CheckForNewShot()
{
    const CombatAdvantage now = CalculateAdvantage();
    if (now == advantage)
        return;
    if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
        manager->ChangeAdvantage(now);
    advantage = now;
}

void ShipBattlePanel::OnActionStarted(const ActionState& started, const Ref<UnitAction>& action)
{
    if (!action)
        return;
    if (action->crewId > 0)
        if (const Ref<Character> captain = Account::get_Captain())
            if (const Ref<Crew> crew = captain->FindCrew(action->crewId))
            {
                if (Alive(crewActor))
                    crewActor->PlayCrewAction(crew->portrait, LanguageManager::Get(String(Texts::kCrewActionLineKey)));
                crew->PlayVOClip(String(Texts::kCrewActionVoice));
            }
    if (Alive(playerAbilityPopover))
        playerAbilityPopover->Show(action);
    if (started.ShouldCutCamera())
        if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
            manager->StartCombatShot(CalculateAdvantage());
    if (const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance())
        tutorial->FireEvent({{Texts::kEventKey, Texts::kActionEventName},
                             {Texts::kQuestKey, std::to_string(battle ? battle->questId : 0)},
                             {Texts::kIndexKey, std::to_string(started.Index())}});
    CustomEvent(this, String(Texts::kAnalyticsName))
        .Category(String(Texts::kAnalyticsCategory))
        .Subcategory(String(std::to_string(battle ? battle->secondaryId : 0).c_str()))
        .Value(action->symbol)
        .Send();
}

void ShipBattlePanel::OnHitProcessed(bool playerShip, const WeaponHit& hit)
{
    if (hit.isCritical)
        CritAnim(playerShip ? playerCritFlash : enemyCritFlash, playerShip);
    if (!playerShip || !playerUnit)
        return;
    const int32_t shields = playerUnit->Shields();
    if (shields == 0 && lastPlayerShields != 0)
        ShieldsDownAlarm();
    lastPlayerShields = shields;
}

void ShipBattlePanel::CritAnim(const Ref<ReravUveruv::UI::Image>& image, bool shake)
{
    if (shake && Alive(shakeRoot))
        Tween::Tweens::ShakePosition(shakeRoot, Vector3(kCritShakeStrength, kCritShakeStrength, kCritShakeStrength), kCritShakeSeconds,
                                     kCritShakeVibrato, kCritShakeRandomness);
    if (!Alive(image))
        return;
    // Earlier flashes are left to run out.
    currentSequence = Tween::Sequence::Create();
    currentSequence->Append(Tween::Tweens::Fade(image, 1.0f, kFlashIn));
    currentSequence->AppendInterval(kFlashHold);
    currentSequence->Append(Tween::Tweens::Fade(image, 0.0f, kFlashOut));
}

void ShipBattlePanel::ShieldsDownAlarm()
{
    ++alarms;
    if (shieldsDownClip)
        UISoundMgr::PlayPitchedClip(shieldsDownClip, kAlarmPitch);
    if (Alive(shakeRoot))
        Tween::Tweens::ShakePosition(shakeRoot, Vector3(kAlarmShakeStrength, kAlarmShakeStrength, kAlarmShakeStrength), kAlarmShakeSeconds,
                                     kAlarmShakeVibrato, kAlarmShakeRandomness);
    if (!Alive(alertOverlay))
        return;
    currentSequence = Tween::Sequence::Create();
    for (int i = 0; i < 3; ++i)
        currentSequence->Append(Tween::Tweens::Fade(alertOverlay, ReravUveruv::Random::Range(0.0f, 1.0f), kAlarmFadeSeconds));
    currentSequence->Append(Tween::Tweens::Fade(alertOverlay, 0.0f, kAlarmFadeOutSeconds));
}

void ShipBattlePanel::Complete(BattlePanelState result)
{
    state = result;
    SetShown(playerDisplay, false);
    SetShown(enemyDisplay, false);
    SetShown(closeButton, false);
    ClearButtons(playerButtons);
    ClearButtons(enemyButtons);
    StartCoroutine(PlayAvatarDialogues());
    if (Alive(timerText))
        timerText->set_text(String(""));
    if (playerUnit && enemyUnit)
    {
        statistics.player = playerUnit->CollectStats();
        statistics.enemy = enemyUnit->CollectStats();
    }
    if (battleLog)
    {
        battleLog->Complete();
        m_LogBytes = battleLog->Build();
    }
    if (battle && battle->type != BattleType::Test)
        StartCoroutine(SendCompleteInABit());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ShipBattlePanel::PlayAvatarDialogues()
{
    co_yield Yielders::Seconds(kDialogueDelay);
    const Ref<ScriptRuntime::List<String>> lines =
        state == BattlePanelState::Won ? victoryLines : (state == BattlePanelState::Lost ? defeatLines : nullptr);
    if (lines && lines->Count() > 0 && Alive(dialogueActor))
        dialogueActor->PlayCrewAction(nullptr, (*lines)[ReravUveruv::Random::Range(0, lines->Count())]);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ShipBattlePanel::SendCompleteInABit()
{
    co_yield Yielders::Seconds(kCompletionDelay);
    SendComplete();
}

const char* ShipBattlePanel::ResultForState(BattlePanelState result)
{
    switch (result)
    {
    case BattlePanelState::Won:
        return Texts::kResultWon;
    case BattlePanelState::Lost:
        return Texts::kResultLost;
    case BattlePanelState::TimedOut:
        return Texts::kResultTimedOut;
    default:
        return Texts::kResultOther;
    }
}

void ShipBattlePanel::SendComplete()
{
    if (!battle)
        return;
    UIMgr::SetUILocked(true);
    const WeakRef<ShipBattlePanel> weak(this);
    const Ref<QuestContext> context = questContext;
    const Ref<Battle> fought = battle;
    const int32_t used = state == BattlePanelState::TimedOut ? battle->timeLimit : battle->timeLimit - secondsRemaining;
    ShipBattleMessages::Complete(
        String(ResultForState(state)), m_LogBytes, used,
        CallbackDelegate::From([weak, context, fought](Ref<NetMsgResponse> response) {
            UIMgr::SetUILocked(false);
            const Ref<ShipBattlePanel> panel = weak.Lock();
            const bool open = Alive(panel);
            const BattlePanelState result = open ? panel->state : BattlePanelState::Loading;
            const BattleStatistics statistics = open ? panel->statistics : BattleStatistics();
            const Ref<QuestContext> after = open && panel->questContext ? panel->questContext : context;
            if (open)
                panel->Close();
            OnCompleteSuccess(response, fought, result, statistics, after);
        }),
        CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
            if (const Ref<ShipBattlePanel> panel = weak.Lock(); Alive(panel))
                panel->OnCompleteError(response);
            else
                ErrorPanel::DoStandardErrorUnlockUI(response);
        }));
}

void ShipBattlePanel::OnCompleteError(const Ref<NetMsgResponse>& response)
{
    const int32_t status = response && response->www ? WebRequestUtil::GetStatusCode(response->www) : 0;
    if (status == 403)
    {
        ErrorPanel::DoStandardErrorUnlockUI(response);
        Close();
        return;
    }
    const WeakRef<ShipBattlePanel> weak(this);
    ErrorPanel::DoStandardErrorUnlockUI(response, ScriptRuntime::Delegate<void()>::From([weak] {
                                            if (const Ref<ShipBattlePanel> panel = weak.Lock(); Alive(panel))
                                                panel->SendComplete();
                                        }));
}

BattleResultChoice BattleResultChoice::For(const Ref<NetMsgResponse>& response, BattleType type, bool won)
{
    BattleResultChoice choice;
    switch (type)
    {
    case BattleType::PlainQuest:
    case BattleType::MasteryQuest:
    {
        const Ref<EphemeralQuestResponse> answer = ScriptRuntime::New<EphemeralQuestResponse>();
        if (response)
            response->DeserializeInto(answer.Get());
        choice.kind = Kind::QuestRewards;
        choice.answer = answer;
        choice.masteryProgress = choice.replay = type == BattleType::MasteryQuest && won;
        break;
    }
    case BattleType::ArenaMatch:
    {
        const Json::Value data = response ? response->GetObjectByKey(Texts::kResultsMember) : Json::Value();
        if (!data.IsDict())
        {
            choice.kind = Kind::MissingResults;
            break;
        }
        choice.kind = Kind::ArenaResults;
        choice.answer = ScriptRuntime::New<EphemeralResponse>();
        response->DeserializeInto(choice.answer.Get());
        choice.results = ScriptRuntime::New<PvpResults>();
        JsonSerializable::Deserialize(choice.results.Get(), data, 0);
        break;
    }
    default:
        choice.replay = true;
        break;
    }
    return choice;
}

void ShipBattlePanel::OnCompleteSuccess(const Ref<NetMsgResponse>& response, const Ref<Battle>& fought, BattlePanelState result,
                                        const BattleStatistics& statistics, const Ref<QuestContext>& context)
{
    if (!fought)
        return;
    const BattleResultChoice choice = BattleResultChoice::For(response, fought->type, result == BattlePanelState::Won);
    if (choice.kind == BattleResultChoice::Kind::MissingResults)
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(Texts::kMissingResults).Get()));
        ErrorPanel::DoStandardErrorUnlockUI(response);
        return;
    }
    const auto resume = [context] {
        if (context)
            context->Resume();
    };
    const auto replayAt = [fought, context](int32_t level) { ReplayAtMastery(fought, context, MasteryLevel(level)); };
    std::vector<Ref<Crew>> crew;
    if (const Ref<Character> captain = Account::get_Captain(); captain && captain->roster)
        for (const Ref<Crew>& member : captain->roster->crew)
            if (member)
                crew.push_back(member);
    RewardsPanel::Builder rewards = RewardsPanel::Build();
    rewards.Success(result == BattlePanelState::Won)
        .Crew(std::move(crew))
        .FromQuestType(kShipBattleQuestType)
        .BattleStats(std::make_shared<std::pair<ShipStats, ShipStats>>(statistics.player, statistics.enemy))
        .OnConfirm(resume);
    if (choice.answer)
        rewards.Rewards(choice.answer->rewards);
    if (const Ref<EphemeralQuestResponse> quest = ReravUveruv::As<EphemeralQuestResponse>(choice.answer.Get()))
    {
        rewards.LevelRewards(quest->questRewards);
        if (quest->rewards && !quest->rewards->note.IsNull())
            rewards.NarrativeText(quest->rewards->note);
        if (choice.masteryProgress)
            rewards.MasteryProgress(quest->masteryProgress, replayAt);
    }
    if (choice.kind == BattleResultChoice::Kind::ArenaResults)
    {
        const Ref<Character> captain = Account::get_Captain();
        const Ref<Division> division = captain ? captain->FindPvpDivision(choice.results->divisionId) : nullptr;
        rewards.PvpResults(choice.results).OnConfirm([division] { ArenaScreens::OpenMatch(division); });
    }
    if (choice.replay)
    {
        const int32_t level = int32_t(fought->mastery);
        rewards.OnSecondaryConfirm([replayAt, level] { replayAt(level); });
    }
    rewards.Show();
}

void ShipBattlePanel::ReplayAtMastery(const Ref<Battle>& fought, const Ref<QuestContext>& context, MasteryLevel level)
{
    if (!fought)
        return;
    UIMgr::SetUILocked(true);
    ShipBattleMessages::ReplayDescription(fought->questId, CallbackDelegate::From([context, level](Ref<NetMsgResponse> response) {
                                              UIMgr::SetUILocked(false);
                                              const Ref<ShipBattleQuest> replayed = ScriptRuntime::New<ShipBattleQuest>();
                                              if (response)
                                                  response->DeserializeInto(replayed.Get());
                                              ShipBattleStartPanel::OpenForQuest(replayed, context, false, level);
                                          }),
                                          ErrorPanel::StandardErrorUnlockCallback());
}

void ShipBattlePanel::Resign()
{
    if (battle && battle->type != BattleType::Test)
    {
        const Ref<QuestContext> context = questContext;
        ShipBattleMessages::Resign(CallbackDelegate::From([context](Ref<NetMsgResponse>) {
                                       if (context)
                                           context->OnCancel();
                                   }),
                                   ErrorPanel::StandardErrorCallback());
    }
    Close();
}

void ShipBattlePanel::OnExit()
{
    ExitCommon();
    if (Alive(enemyPortrait))
        enemyPortrait->set_ImageRef(nullptr);
    questContext = nullptr;
}

// [SECTION] ShipBattleBossPanel

void ShipBattleBossPanel::Open(const Ref<Battle>& fought)
{
    const Ref<ShipBattleBossPanel> panel = UIMgr::get_Instance()->FindPanel<ShipBattleBossPanel>();
    if (!panel)
        return;
    panel->battle = fought;
    panel->UIPanel::Open();
}

void ShipBattleBossPanel::OnEnter()
{
    if (!battle)
        return;
    EnterCommon(battle->enemyName);
    active = false;
    ClearButtons(playerButtons);
    ClearButtons(enemyButtons);
    SetShown(battleRoot, false);
    UIMgr::SetUILocked(true);
    StartCoroutine(Load());
    SetShown(joinButton, true);
    if (m_ListenersAdded)
        return;
    m_ListenersAdded = true;
    const WeakRef<ShipBattleBossPanel> weak(this);
    if (Alive(joinButton))
        joinButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ShipBattleBossPanel> panel = weak.Lock(); Alive(panel))
                panel->DoJoinBattle();
        }));
    if (Alive(closeButton))
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<ShipBattleBossPanel> panel = weak.Lock(); Alive(panel))
                panel->OnCloseClick();
        }));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ShipBattleBossPanel::Load()
{
    if (!battle->setupLoaded && BattleShotManager::get_Exists())
        co_yield StartCoroutine(BattleShotManager::LoadSetup(battle));
    UIMgr::SetUILocked(false);
}

void ShipBattleBossPanel::DoJoinBattle()
{
    if (!battle)
        return;
    SetShown(joinButton, false);
    InstallCameraCallbacks(false);
    if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
        manager->JoinFleetBattle();
    OnIntroComplete();
}

void ShipBattleBossPanel::OnIntroComplete()
{
    if (!battle)
        return;
    active = true;
    SetShown(battleRoot, true);
    if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
        manager->ClearIntroComplete();
    BuildDuel();
    SetupDamageText();
}

void ShipBattleBossPanel::Update()
{
    if (get_Entered() && active && StepDuel())
        CheckForComplete();
}

void ShipBattleBossPanel::CheckForComplete()
{
    if (playerUnit->Hull() >= 1 && enemyUnit->Hull() >= 1)
        return;
    if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
        manager->Observe();
    RemoveCameraCallbacks();
    active = false;
    SetShown(joinButton, true);
    SetShown(battleRoot, false);
}

void ShipBattleBossPanel::OnActionStarted(const ActionState&, const Ref<UnitAction>& action)
{
    if (!action)
        return;
    if (action->crewId > 0)
        if (const Ref<Character> captain = Account::get_Captain())
            if (const Ref<Crew> crew = captain->FindCrew(action->crewId))
                crew->PlayVOClip(String(Texts::kCrewActionVoice));
    if (Alive(playerAbilityPopover))
        playerAbilityPopover->Show(action);
}

void ShipBattleBossPanel::Resign()
{
    if (battle && battle->type != BattleType::Test)
        ShipBattleMessages::Resign(CallbackDelegate::From([](Ref<NetMsgResponse>) {}),
                                   ErrorPanel::StandardErrorCallback());
    Close();
}

void ShipBattleBossPanel::OnExit()
{
    active = false;
    ExitCommon();
}

void RegisterShipBattlePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipBattlePanelBase>("", "ShipBattlePanelBase")
        .Field("closeButton", &ShipBattlePanelBase::closeButton)
        .Field("playerDisplay", &ShipBattlePanelBase::playerDisplay)
        .Field("enemyDisplay", &ShipBattlePanelBase::enemyDisplay)
        .Field("playerButtons", &ShipBattlePanelBase::playerButtons)
        .Field("enemyButtons", &ShipBattlePanelBase::enemyButtons)
        .Field("attackTextManager", &ShipBattlePanelBase::attackTextManager)
        .Field("uiCamera", &ShipBattlePanelBase::uiCamera);
    image.Class<ShipBattlePanel>("", "ShipBattlePanel")
        .Field("timerText", &ShipBattlePanel::timerText)
        .Field("timerPulse", &ShipBattlePanel::timerPulse)
        .Field("alertOverlay", &ShipBattlePanel::alertOverlay)
        .Method<&ShipBattlePanel::Start>("Start")
        .Method<&ShipBattlePanel::Update>("Update");
    image.Class<ShipBattleBossPanel>("", "ShipBattleBossPanel")
        .Field("joinButton", &ShipBattleBossPanel::joinButton)
        .Field("battleRoot", &ShipBattleBossPanel::battleRoot)
        .Method<&ShipBattleBossPanel::Update>("Update");
}
}
