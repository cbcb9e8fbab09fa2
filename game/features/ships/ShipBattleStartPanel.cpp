#include "game/features/ships/ShipBattleStartPanel.h"

#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/arena/ArenaWidgets.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/BattleStations.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/features/ships/ShipBattlePanel.h"
#include "game/features/ships/ShipBattleWidgets.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace StartTexts = Protocol::ShipBattleStart;

namespace
{
template <class T>
bool Present(const Ref<T>& object)
{
    return object && IsLiveObject(object.Get());
}

template <class C>
void WireButton(const Ref<ReravUveruv::UI::Button>& button, const WeakRef<ShipBattleStartPanel>& weak, C call)
{
    if (!Present(button))
        return;
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, call] {
        if (const Ref<ShipBattleStartPanel> panel = weak.Lock(); Present(panel))
            call(*panel);
    }));
}

void ShowText(const Ref<Text::LumitextUI>& text, const String& value)
{
    if (Present(text))
        text->set_text(value);
}
}

// [SECTION] Opening and leaving

void ShipBattleStartPanel::OpenForQuest(const Ref<ShipBattleQuest>& shown, const Ref<QuestContext>& context, bool start, MasteryLevel level)
{
    const Ref<ShipBattleStartPanel> panel = UIMgr::get_Instance()->FindPanel<ShipBattleStartPanel>();
    if (!panel)
        return;
    panel->quest = shown;
    panel->questContext = context;
    panel->autoStart = start;
    panel->mastery = level;
    const bool entered = panel->get_Entered();
    panel->UIPanel::Open();
    // On screen already: its enter does not run again, so a start asked for now goes out here.
    if (entered && start && panel->get_Entered())
        panel->StartBattle();
}

void ShipBattleStartPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    const WeakRef<ShipBattleStartPanel> weak(this);
    WireButton(closeButton, weak, [](ShipBattleStartPanel& panel) { panel.OnClose(); });
    WireButton(nextDifficultyButton, weak, [](ShipBattleStartPanel& panel) { panel.OnDifficultyChange(+1); });
    WireButton(previousDifficultyButton, weak, [](ShipBattleStartPanel& panel) { panel.OnDifficultyChange(-1); });
    if (Present(opponentItem))
        WireButton(opponentItem->button, weak, [](ShipBattleStartPanel& panel) { panel.OnOpponentClick(); });
    WireButton(playerInfoButton, weak, [](ShipBattleStartPanel& panel) { panel.ShowPlayerInfo(); });
    if (Present(battleStations))
        battleStations->changed = ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<ShipBattleStartPanel> panel = weak.Lock(); Present(panel))
                panel->UpdateStats();
        });
    if (difficultySprites)
    {
        levelSprites[0] = difficultySprites->levelOne;
        levelSprites[1] = difficultySprites->levelTwo;
        levelSprites[2] = difficultySprites->levelThree;
    }
}

void ShipBattleStartPanel::OnEnter()
{
    // Entered before the scene's Start ran: the buttons are wired first.
    Start();
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        map->set_open(false);
    for (const Ref<ReravUveruv::CanvasGroup>& group : {mainGroup, sideGroup})
        if (Present(group))
            group->set_alpha(1.0f);
    if (Present(energyBalance))
        energyBalance->UpdateEnergyUI();
    const Ref<Character> captain = Account::get_Captain();
    ship = captain ? captain->get_CurrentShip() : nullptr;
    if (ship)
    {
        if (Present(shipIcon))
            shipIcon->set_ImageRef(ship->icon);
        ShowText(shipName, ship->name);
        ShowText(shipLevel, LanguageManager::Get(String(StartTexts::kLevelFormatKey), ship->level + 1));
        if (Present(shipRarity))
            shipRarity->SetRarity(ship->rarity, ship->rarity);
    }
    if (captain)
    {
        if (Present(captainAvatar))
            captainAvatar->set_crewAvatar(captain->crewAvatar);
        ShowText(captainName, captain->displayName);
    }
    ShowRedAlert(true);
    ResetAnimation();
    ShowText(questTitle, quest ? quest->name : String(""));
    ShowEnergy(bool(quest));
    if (Present(difficultyRoot))
        difficultyRoot->SetActive(true);
    OnDifficultyChange(0);
    UpdateStats();
    if (quest && Present(startButton) && autoStart)
    {
        StartBattle();
        // Starting may have closed the screen.
        if (!IsLiveObject(this) || !get_Entered())
            return;
    }
    if (Present(battleStations))
        battleStations->Init();
}

void ShipBattleStartPanel::OnClose()
{
    const Ref<QuestContext> context = questContext;
    Close();
    if (context)
        context->OnCancel();
}

void ShipBattleStartPanel::OnEscapePressed()
{
    if (Present(battleStations) && Present(battleStations->picker) && battleStations->picker->get_Entered())
    {
        battleStations->CloseCrewSelect();
        return;
    }
    UIPanel::OnEscapePressed();
}

void ShipBattleStartPanel::OnExit()
{
    if (Present(shipIcon))
        shipIcon->set_ImageRef(nullptr);
    ShowText(captainName, String(""));
    if (Present(captainAvatar))
        captainAvatar->set_crewAvatar(nullptr);
    ship = nullptr;
    if (Present(opponentItem))
        opponentItem->SetPvp(nullptr);
    if (Present(introAnimation))
        introAnimation->Stop();
    quest = nullptr;
    battle = nullptr;
    autoStart = false;
    if (Present(battleStations))
        battleStations->Cleanup();
    ShowRedAlert(false);
}

// [SECTION] Difficulty, cost and stats

Ref<Mastery> ShipBattleStartPanel::CurrentMastery() const
{
    const int32_t level = int32_t(mastery);
    if (!quest || !quest->masteryLevels || level < 0 || level >= int32_t(quest->masteryLevels->GetLength()))
        return nullptr;
    return (*quest->masteryLevels)[size_t(level)];
}

void ShipBattleStartPanel::OnDifficultyChange(int32_t delta)
{
    mastery = MasteryUtils::AdjacentMastery(mastery, delta);
    const int32_t level = int32_t(mastery);
    ShowText(difficultyName, MasteryUtils::ToLocalizedName(mastery));
    if (Present(difficultyImage))
        difficultyImage->set_sprite(levelSprites[level]);
    const bool locked = CurrentDifficultyLocked();
    if (Present(lockedIndicator))
        lockedIndicator->SetActive(locked);
    UpdateOpponents();
    if (Present(startButton))
    {
        const Ref<ImageRef> icon = ImageRef::New(String(StartTexts::kEnergyIcon));
        const String label = LanguageManager::Get(String(StartTexts::kStartLabelKey));
        const String expected(std::to_string(ExpectedEnergyCost()));
        const Ref<Character> captain = Account::get_Captain();
        if (captain && captain->stimPack && captain->stimPack->get_IsActive())
            startButton->SetAnimated(label, String(std::to_string(NormalEnergyCost())), expected, icon);
        else
            startButton->SetManual(label, expected, icon);
        // Nothing starts without a quest.
        if (Present(startButton->button))
            startButton->button->set_interactable(!locked && quest);
    }
}

bool ShipBattleStartPanel::CurrentDifficultyLocked() const
{
    const Ref<Mastery> entry = CurrentMastery();
    return (entry && entry->flag) || MasteryUtils::LevelLocked(mastery);
}

int32_t ShipBattleStartPanel::ExpectedEnergyCost() const
{
    const Ref<Mastery> entry = CurrentMastery();
    return entry ? entry->get_EnergyCostWithDiscount() : 0;
}

int32_t ShipBattleStartPanel::NormalEnergyCost() const
{
    const Ref<Mastery> entry = CurrentMastery();
    return entry ? entry->get_EnergyCostWithoutDiscount() : 0;
}

Ref<Cost> ShipBattleStartPanel::ExpectedCost() const
{
    const Ref<Cost> cost = ScriptRuntime::New<Cost>();
    cost->amount = ExpectedEnergyCost();
    cost->currency = kEnergyCurrency;
    return cost;
}

void ShipBattleStartPanel::UpdateOpponents()
{
    // The selected mastery level's opponent; the card is cleared without one.
    if (!Present(opponentItem))
        return;
    const Ref<Mastery> level = CurrentMastery();
    opponentItem->SetQuest(level ? level->opponent : nullptr);
}

void ShipBattleStartPanel::UpdateStats()
{
    if (!ship)
        return;
    const struct
    {
        Ref<BattleStat> widget;
        int32_t type;
        int32_t value;
        bool levelled;
    } stats[] = {{shieldsStat, 1, ship->shields, false},
                 {hullStat, 2, ship->hull, false},
                 {attackStat, 3, ship->attack, true},
                 {accuracyStat, 5, ship->accuracy, true},
                 {evasionStat, 4, ship->evasion, true}};
    for (const auto& stat : stats)
        if (Present(stat.widget))
            stat.widget->Set(ShipStatType(stat.type), stat.value, stat.levelled, stat.levelled);
}

void ShipBattleStartPanel::ShowEnergy(bool on)
{
    if (Present(startButton) && Present(startButton->currencyIcon))
        if (const Ref<ReravUveruv::UI::Image> image = startButton->currencyIcon->get_ImageCom(); Present(image))
            image->set_color(on ? ReravUveruv::Color(1, 1, 1, 1) : ReravUveruv::Color(1, 1, 1, 0));
    if (Present(energyBalance))
        energyBalance->get_gameObject()->SetActive(on);
}

void ShipBattleStartPanel::ShowRedAlert(bool on)
{
    if (Present(redAlert))
        redAlert->SetActive(on);
}

void ShipBattleStartPanel::ResetAnimation()
{
    if (!Present(introAnimation))
        return;
    introAnimation->Play(String(StartTexts::kStartClip));
    introAnimation->Sample();
    introAnimation->Stop();
}

void ShipBattleStartPanel::ShowPlayerInfo()
{
    if (ship)
        ItemInfoPopup::ShowShip(ship);
}

bool ShipBattleStartPanel::HasFullBattleStations()
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Ship> current = captain ? captain->get_CurrentShip() : nullptr;
    const int32_t stations = current && current->battleStations ? int32_t(current->battleStations->GetLength()) : 0;
    const int32_t crew = captain && captain->roster ? captain->roster->get_CrewCount() : 0;
    return crew >= stations;
}

// [SECTION] Starting

void ShipBattleStartPanel::OnOpponentClick()
{
    const WeakRef<ShipBattleStartPanel> weak(this);
    PurchasePopupPanel::Build()
        .Cost(ExpectedCost())
        .OnCompletion([weak] {
            if (const Ref<ShipBattleStartPanel> panel = weak.Lock(); Present(panel))
                panel->StartAfterStationsCheck();
        })
        .Show();
}

void ShipBattleStartPanel::StartAfterStationsCheck()
{
    if (HasFullBattleStations())
    {
        StartBattle();
        return;
    }
    const WeakRef<ShipBattleStartPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->TTitle(String(StartTexts::kStationsWarningTitleKey))
        ->TMessage(String(StartTexts::kStationsWarningMessageKey))
        ->UseBigConfirm(false)
        ->CancelText(LanguageManager::Get(String(StartTexts::kStationsWarningCancelKey)))
        ->ConfirmText(LanguageManager::Get(String(StartTexts::kStationsWarningConfirmKey)))
        ->OnConfirm(ScriptRuntime::Delegate<void()>::From([weak] {
            if (const Ref<ShipBattleStartPanel> panel = weak.Lock(); Present(panel))
                panel->StartBattle();
        }))
        ->Show();
}

void ShipBattleStartPanel::StartBattle()
{
    // Nothing would ever unlock the UI again without a start request.
    if (!quest)
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(StartTexts::kNoQuest).Get()));
        return;
    }
    const WeakRef<ShipBattleStartPanel> weak(this);
    ShipBattleMessages::StartForQuest(quest->id, int32_t(mastery), CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                          if (const Ref<ShipBattleStartPanel> panel = weak.Lock(); Present(panel))
                                              panel->OnShipBattleStart(response);
                                          else
                                              UIMgr::SetUILocked(false);
                                      }),
                                      CallbackDelegate::From([weak](Ref<NetMsgResponse> response) {
                                          if (const Ref<ShipBattleStartPanel> panel = weak.Lock(); Present(panel))
                                              panel->OnShipBattleError(response);
                                          else
                                              ErrorPanel::DoStandardErrorUnlockUI(response);
                                      }));
    m_MainFade = Present(mainGroup) ? Tween::Tweens::Fade(mainGroup, 0.0f, kFadeSeconds) : nullptr;
    if (Present(battleStations))
        battleStations->CloseCrewSelect();
    m_PlayedTrack = nullptr;
    if (battleMusic && battleMusic->Count() > 0)
    {
        m_PlayedTrack = (*battleMusic)[ReravUveruv::Random::Range(0, battleMusic->Count())];
        UISoundMgr::PlayMusic(m_PlayedTrack, true, true);
    }
    if (Present(introAnimation))
    {
        introAnimation->Play(String(StartTexts::kStartClip));
        introAnimation->PlayQueued(String(StartTexts::kFollowUpClip));
    }
    m_SideFade = Present(sideGroup) ? Tween::Tweens::Fade(sideGroup, 0.0f, kFadeSeconds) : nullptr;
    if (startSound)
        UISoundMgr::PlayClip(startSound);
    UIMgr::get_Instance()->LockUIQuiet();
}

void ShipBattleStartPanel::OnShipBattleStart(const Ref<NetMsgResponse>& response)
{
    const Ref<Battle> started = ScriptRuntime::New<Battle>();
    const Json::Value data = response ? response->GetObjectByKey(StartTexts::kBattleMember) : Json::Value();
    if (!data.IsDict() || !JsonSerializable::Deserialize(started.Get(), data, 0) || !started->player || !started->enemy)
    {
        OnShipBattleError(response);
        return;
    }
    battle = started;
    StartCoroutine(LoadBattle());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ShipBattleStartPanel::LoadBattle()
{
    while (Present(introAnimation) && introAnimation->IsPlaying(String(StartTexts::kStartClip)))
        co_yield nullptr;
    const Ref<Battle> loading = battle;
    if (!loading)
        co_return;
    if (BattleShotManager::get_Exists())
        co_yield StartCoroutine(BattleShotManager::LoadSetup(loading));
    loading->setupLoaded = true;
    UIMgr::SetUILocked(false);
    const Ref<QuestContext> context = questContext;
    ShipBattlePanel::Open(loading, context);
    Close();
}

void ShipBattleStartPanel::OnShipBattleError(const Ref<NetMsgResponse>& response)
{
    ResetAnimation();
    ErrorPanel::DoStandardErrorUnlockUI(response);
}

void RegisterShipBattleStartPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DifficultyLevelSprites>("", "DifficultyLevelSprites")
        .Field("levelOne", &DifficultyLevelSprites::levelOne)
        .Field("levelTwo", &DifficultyLevelSprites::levelTwo)
        .Field("levelThree", &DifficultyLevelSprites::levelThree);
    image.Class<ShipBattleStartPanel>("", "ShipBattleStartPanel")
        .Field("closeButton", &ShipBattleStartPanel::closeButton)
        .Field("mainGroup", &ShipBattleStartPanel::mainGroup)
        .Field("sideGroup", &ShipBattleStartPanel::sideGroup)
        .Field("shipIcon", &ShipBattleStartPanel::shipIcon)
        .Field("captainAvatar", &ShipBattleStartPanel::captainAvatar)
        .Field("captainName", &ShipBattleStartPanel::captainName)
        .Field("shieldsStat", &ShipBattleStartPanel::shieldsStat)
        .Field("hullStat", &ShipBattleStartPanel::hullStat)
        .Field("attackStat", &ShipBattleStartPanel::attackStat)
        .Field("accuracyStat", &ShipBattleStartPanel::accuracyStat)
        .Field("evasionStat", &ShipBattleStartPanel::evasionStat)
        .Field("playerInfoButton", &ShipBattleStartPanel::playerInfoButton)
        .Field("shipName", &ShipBattleStartPanel::shipName)
        .Field("shipLevel", &ShipBattleStartPanel::shipLevel)
        .Field("shipRarity", &ShipBattleStartPanel::shipRarity)
        .Field("startButton", &ShipBattleStartPanel::startButton)
        .Field("energyBalance", &ShipBattleStartPanel::energyBalance)
        .Field("questTitle", &ShipBattleStartPanel::questTitle)
        .Field("difficultyRoot", &ShipBattleStartPanel::difficultyRoot)
        .Field("nextDifficultyButton", &ShipBattleStartPanel::nextDifficultyButton)
        .Field("previousDifficultyButton", &ShipBattleStartPanel::previousDifficultyButton)
        .Field("difficultyName", &ShipBattleStartPanel::difficultyName)
        .Field("difficultyImage", &ShipBattleStartPanel::difficultyImage)
        .Field("difficultySprites", &ShipBattleStartPanel::difficultySprites)
        .Field("lockedIndicator", &ShipBattleStartPanel::lockedIndicator)
        .Field("opponentItem", &ShipBattleStartPanel::opponentItem)
        .Field("introAnimation", &ShipBattleStartPanel::introAnimation)
        .Field("startSound", &ShipBattleStartPanel::startSound)
        .Field("battleStations", &ShipBattleStartPanel::battleStations)
        .Field("redAlert", &ShipBattleStartPanel::redAlert)
        .Method<&ShipBattleStartPanel::Start>("Start")
        .Method<&ShipBattleStartPanel::OnOpponentClick>("OnOpponentClick");
}
}
