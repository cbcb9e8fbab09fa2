#include "game/features/arena/gauntlet/ContestPanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/arena/gauntlet/GauntletMessages.h"
#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/arena/gauntlet/GauntletScreenParts.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/RewardReveal.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/store/PurchasePopup.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/ImageRef.h"
#include "game/util/WidgetHelpers.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <random>
#include <span>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;

namespace
{
using WidgetHelpers::Alive;
using WidgetHelpers::Show;
using WidgetHelpers::ShowComponent;
using WidgetHelpers::SetImage;
using WidgetHelpers::SetText;
using WidgetHelpers::Wire;
using namespace GauntletScreenParts;
using ScriptLists::At;
using ScriptLists::Each;
using ScriptLists::SizeOf;

constexpr const char* kHealLabel = "gauntlet_heal";
constexpr const char* kReviveLabel = "gauntlet_revive";
constexpr const char* kPostLossLabel = "gauntlet_revive_after_loss";
constexpr const char* kDisabledStatus = "gauntlet_crew_disabled";
constexpr const char* kDebuffedStatus = "gauntlet_crew_debuffed";
constexpr const char* kPlaceholderName = "gauntlet_loot_box";
constexpr const char* kPlaceholderImage = "gauntlet/loot_box_placeholder";
constexpr const char* kRevealClip = "gauntlet_contest_reveal";

void SetColor(const Ref<ReravUveruv::UI::Text>& text, const ReravUveruv::Color& color)
{
    if (Alive(text))
        text->set_color(color);
}

void SetAlpha(const Ref<ReravUveruv::CanvasGroup>& group, float alpha)
{
    if (Alive(group))
        group->set_alpha(alpha);
}

void Fade(const Ref<ReravUveruv::CanvasGroup>& group, float alpha, float seconds)
{
    if (Alive(group))
        Tween::Tweens::Fade(group, alpha, seconds);
}

void SetInteractable(const Ref<ReravUveruv::UI::Button>& button, bool on)
{
    if (Alive(button))
        button->set_interactable(on);
}

void TintSkill(const Ref<SkillDisplay>& display, const ReravUveruv::Color& color)
{
    if (!Alive(display))
        return;
    for (const Ref<Text::LumitextUI>& text : {display->valueText, display->minText, display->maxText, display->nameText})
        if (Alive(text))
            text->set_color(color);
}

bool At(const Ref<ScriptRuntime::Array<bool>>& flags, int32_t index)
{
    return flags && index < int32_t(flags->GetLength()) && (*flags)[index];
}

Ref<ReravUveruv::UI::Button> ButtonOf(const Ref<ItemDisplay>& display) { return Alive(display) ? display->button : nullptr; }

int32_t At(const Ref<ScriptRuntime::Array<int32_t>>& values, int32_t index)
{
    return values && index < int32_t(values->GetLength()) ? (*values)[index] : 0;
}
}

// [SECTION] Roll randomizer

void ContestRollRandomizer::Start()
{
    if (!text)
        text = get_gameObject()->GetComponent<ReravUveruv::UI::Text>();
}

void ContestRollRandomizer::Update()
{
    elapsed += ReravUveruv::Time::get_deltaTime();
    if (elapsed <= kInterval)
        return;
    static std::minstd_rand generator(149);
    SetText(text, std::to_string(std::uniform_int_distribution<int32_t>(0, kMaxShown)(generator)));
    elapsed = 0.0f;
}

// [SECTION] Crew row

void GauntletCrewPrefab::SetData(const Ref<ContestCrew>& contestCrew)
{
    data = contestCrew;
    if (!contestCrew)
        return;
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    shownCrew = ScriptRuntime::New<Crew>();
    shownCrew->Init();
    shownCrew->id = kUnownedId;
    shownCrew->level = Crew::kTopLevel;
    shownCrew->equipment = ScriptRuntime::NewArray<int32_t>(Crew::kSlotCount);
    if (const Ref<CrewAvatar> avatar = contestCrew->GetAvatar())
    {
        shownCrew->symbol = avatar->symbol;
        shownCrew->name = avatar->name;
        shownCrew->shortName = avatar->shortName;
        shownCrew->archetypeId = avatar->id;
        shownCrew->portrait = avatar->portrait;
        shownCrew->secondImage = avatar->secondImage;
        shownCrew->fullBodyImage = avatar->fullBodyImage;
        shownCrew->maxRarity = avatar->maxRarity;
    }
    else
        LogScreenError(("gauntlet crew " + contestCrew->symbol.ToUTF8() + " has no avatar"));
    if (Alive(card))
        card->set_crew(shownCrew);
    SetText(critText, Percent(contestCrew->critChance));

    const int32_t skillCount = contestCrew->skills ? int32_t(contestCrew->skills->GetLength()) : 0;
    for (int32_t i = 0; i < SizeOf(skillDisplays); ++i)
    {
        ShowComponent(At(skillDisplays, i), i < skillCount || i == 0);
        if (i < skillCount)
            SetContestSkill(At(skillDisplays, i), (*contestCrew->skills)[i]);
    }

    const bool debuffed = contestCrew->debuff != 0;
    Show(debuffMarker, debuffed);
    for (const Ref<GameObject>& marker : Each(disabledMarkers))
        Show(marker, contestCrew->disabled);
    ShowComponent(toggleButton, contestCrew->disabled);
    Show(reviveArea, contestCrew->disabled);
    SetInteractable(cardButton, !contestCrew->disabled);
    const WeakRef<GauntletCrewPrefab> weak(this);
    const int32_t row = index;
    Wire(cardButton, [weak, row] {
        const Ref<GauntletCrewPrefab> self = weak.Lock();
        if (!Alive(self) || !self->data || self->data->disabled)
            return;
        if (const Ref<ContestData> contest = Contest())
            contest->ChooseCrew(row);
        if (const Ref<ContestPanel> owner = self->panel.Lock(); Alive(owner))
            owner->PopulatePlayerDisplay();
    });
    if (contestCrew->disabled)
        SetText(statusText, LanguageManager::Get(String(kDisabledStatus)).ToUTF8());
    else if (debuffed)
        SetText(statusText, LanguageManager::Get(String(kDebuffedStatus)).ToUTF8());
    else
        SetText(statusText, "");

    if (gauntlet && gauntlet->reviveCost)
        SetText(reviveCostText, LanguageManager::Get(String(kReviveLabel)).ToUTF8() + " " + std::to_string(gauntlet->reviveCost->amount));
    Wire(reviveButton, [weak, row] {
        const Ref<GauntletCrewPrefab> self = weak.Lock();
        if (!Alive(self))
            return;
        if (const Ref<ContestData> contest = Contest())
            contest->ChooseCrew(row);
        if (const Ref<ContestPanel> owner = self->panel.Lock(); Alive(owner))
            owner->Revive();
    });
    Wire(toggleButton, WhileAlive(this, &GauntletCrewPrefab::ToggleDisableDisplay));
}

void GauntletCrewPrefab::ToggleDisableDisplay()
{
    for (const Ref<GameObject>& marker : Each(disabledMarkers))
        if (Alive(marker))
            marker->SetActive(!marker->get_activeSelf());
}

ScriptRuntime::IEnumeratorRef GauntletCrewPrefab::UpdateRefreshTimer()
{
    while (true)
    {
        if (const Ref<Gauntlet> gauntlet = Gauntlet::Active())
            SetText(timerText, gauntlet->crewRefreshTime.FormatSecondsFromNow().ToUTF8());
        co_yield Yielders::Seconds(1.0f);
    }
}

void GauntletCrewPrefab::StartTimer()
{
    StopTimer();
    if (get_gameObject()->get_activeInHierarchy())
        m_Timer = StartCoroutine(UpdateRefreshTimer());
}

void GauntletCrewPrefab::StopTimer()
{
    if (m_Timer)
        StopCoroutine(m_Timer);
    m_Timer = nullptr;
}

// [SECTION] Contest screen

void ContestPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    if (Alive(crewList))
        crewListRest = crewList->get_localPosition();
    if (Alive(player.root))
        playerRest = player.root->get_transform()->get_localPosition();
}

void ContestPanel::Play(const Ref<ReravUveruv::AudioClip>& clip, const char* name)
{
    soundLog.push_back(name);
    if (clip)
        UISoundMgr::PlayClip(clip);
}

void ContestPanel::OpenTopBar(bool open) { ArenaScreenParts::OpenTopBar(topBar, open); }

void ContestPanel::SpawnEffect(const Ref<GameObject>& effect, const Ref<ReravUveruv::Component>& at)
{
    if (!Alive(effect) || !Alive(at))
        return;
    const Ref<GameObject> spawned = ReravUveruv::As<GameObject>(
        ReravUveruv::Object::Instantiate(Ref<ReravUveruv::Object>(effect.Get()), at->get_transform()->get_position(),
                                         ReravUveruv::Quaternion::identity())
            .Get());
    if (!Alive(spawned))
        return;
    spawned->get_transform()->SetParent(get_transform(), true);
    if (Alive(spawned))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(spawned.Get()), kEffectSeconds);
}

void ContestPanel::WireButtons(bool on)
{
    ArenaScreenParts::WireButtons(this,
                                  {{engageButton, &ContestPanel::EngageContest},
                                   {deselectButton, &ContestPanel::DeselectPlayerDisplay},
                                   {continueButton, &ContestPanel::EngageResults},
                                   {claimButton, &ContestPanel::ClaimReward},
                                   {backToGauntletButton, &ContestPanel::ToLeaderboard},
                                   {backToOpponentsButton, &ContestPanel::BackToOpponents},
                                   {healButton, &ContestPanel::Heal},
                                   {postLossReviveButton, &ContestPanel::ReviveAfterLoss},
                                   {ButtonOf(winItemDisplay), &ContestPanel::ShowRewardPreview},
                                   {ButtonOf(lossItemDisplay), &ContestPanel::ShowRewardPreview}},
                                  on);
}

void ContestPanel::OnEnter()
{
    UIPanel::OnEnter();
    Start();
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    WireButtons(true);
    if (gauntlet && gauntlet->reviveCost)
        SetText(healCostText, LanguageManager::Get(String(kHealLabel)).ToUTF8() + " " + std::to_string(gauntlet->reviveCost->amount));
    for (int32_t i = 0; i < SizeOf(crewRows); ++i)
        if (const Ref<GauntletCrewPrefab> row = At(crewRows, i); Alive(row))
        {
            row->panel = WeakRef<ContestPanel>(this);
            row->index = i;
        }

    ResetAnimation();
    for (const Ref<ReravUveruv::UI::Text>& header : Each(skillHeaders))
        SetColor(header, headerColor);
    for (Side* side : {&player, &opponent})
    {
        for (int32_t i = 0; i < kSlots; ++i)
        {
            ShowComponent(At(side->rollTexts, i), false);
            Show(At(side->critMarkers, i), false);
            if (Alive(At(side->randomizers, i)))
                At(side->randomizers, i)->set_enabled(false);
        }
        ShowComponent(side->totalText, false);
        if (Alive(side->bar))
            side->bar->set_value(0.0f);
    }
    SetAlpha(revealGroup, 0.0f);
    SetAlpha(winBanner, 1.0f);
    SetAlpha(lossBanner, 0.0f);
    for (const Ref<GameObject>& hidden : {resultFrame, rollingView, claimView, winMark, lossMark, pointsView, debuffView, lossView})
        Show(hidden, false);
    for (const Ref<GameObject>& badge : Each(badges))
        Show(badge, false);
    ShowComponent(backToGauntletButton, false);
    ShowComponent(continueButton, false);
    ShowComponent(postLossReviveButton, false);
    Show(idleHint, true);
    ShowComponent(backToOpponentsButton, true);
    ShowComponent(deselectButton, true);
    SetInteractable(deselectButton, true);
    ShowComponent(engageButton, false);
    SetInteractable(engageButton, false);
    Show(player.root, false);
    OpenTopBar(true);

    if (Alive(crewList))
    {
        crewList->set_localPosition(crewListRest);
        Tween::Tweens::LocalMove(crewList, crewListRest + Vector3(kCrewListSlide, 0, 0), kSlideSeconds);
    }
    if (Alive(player.root))
        player.root->get_transform()->set_localPosition(playerRest);

    results = nullptr;
    rollResults = nullptr;
    playerAhead = false;
    populateContestSkills();
    PopulateOpponentDisplay();
    PopulateCrewList();
    StartCoroutine(RevealSkills());
    StartRefreshTimer();
}

void ContestPanel::OnExit()
{
    UISoundMgr::StopMusic();
    OpenTopBar(false);
    WireButtons(false);
    StopRefreshTimer();
    ReleaseRows();
    StopAllCoroutines();
    UIPanel::OnExit();
}

void ContestPanel::ResetAnimation()
{
    for (const Ref<GameObject>& badge : Each(badges))
        Show(badge, false);
    if (!Alive(revealAnimation))
        return;
    revealAnimation->Play(String(kRevealClip));
    revealAnimation->Sample();
    revealAnimation->Stop();
}

void ContestPanel::populateContestSkills()
{
    const Ref<ContestData> contest = Contest();
    if (!contest)
        return;
    for (int32_t i = 0; i < SizeOf(badges); ++i)
        if (const Ref<GameObject> badge = At(badges, i); Alive(badge))
            if (const Ref<SkillDisplay> display = badge->GetComponent<SkillDisplay>(); Alive(display))
                display->Set(i == 0 ? contest->primarySkill : contest->secondarySkill);
}

void ContestPanel::ShowSkills(Side& side, const Ref<ContestCrew>& crew, bool debuffed)
{
    const Ref<ContestData> contest = Contest();
    const Ref<ContestCrewSkillArray> skills = contest ? contest->GetContestSkillsForCrew(crew, true) : nullptr;
    for (int32_t i = 0; i < SizeOf(side.skills); ++i)
    {
        const Ref<ContestCrewSkill> skill = skills && i < int32_t(skills->GetLength()) ? (*skills)[i] : nullptr;
        SetContestSkill(At(side.skills, i), skill);
        const bool empty = !skill || skill->maxProficiency == 0;
        TintSkill(At(side.skills, i), empty ? greyedColor : debuffed ? debuffColor : normalColor);
    }
}

void ContestPanel::PopulateOpponentDisplay()
{
    const Ref<GauntletOpponent> chosen = Gauntlet::GetChosenOpponent();
    const Ref<ContestCrew> fighter = chosen && chosen->contestData ? chosen->contestData->GetContestCrew() : nullptr;
    if (!fighter)
        return;
    SetText(opponent.critText, Percent(fighter->critChance));
    if (const Ref<CrewAvatar> avatar = fighter->GetAvatar())
    {
        SetText(opponent.nameText, avatar->name.ToUTF8());
        if (Alive(opponent.fullBody))
            opponent.fullBody->set_ImageRef(avatar->fullBodyImage);
    }
    ShowSkills(opponent, fighter, false);
}

void ContestPanel::PopulateCrewList()
{
    const Ref<ContestData> contest = Contest();
    for (int32_t i = 0; i < SizeOf(crewRows); ++i)
    {
        const Ref<GauntletCrewPrefab> row = At(crewRows, i);
        if (!Alive(row))
            continue;
        const Ref<ContestCrew> crew = contest && contest->crew && i < int32_t(contest->crew->GetLength()) ? (*contest->crew)[i] : nullptr;
        if (!crew)
            continue;
        row->SetData(crew);
        row->StartTimer();
        SetText(row->debuffText, std::to_string(crew->debuff / 4));
        for (const Ref<SkillDisplay>& display : Each(row->skillDisplays))
            TintSkill(display, crew->debuff > 0 ? debuffColor : normalColor);
    }
}

void ContestPanel::PopulatePlayerDisplay()
{
    const Ref<ContestData> contest = Contest();
    const Ref<ContestCrew> chosen = contest ? contest->GetChosenCrew() : nullptr;
    if (!chosen)
        return;
    Show(player.root, true);
    SetAlpha(player.group, 1.0f);
    Show(idleHint, false);
    ShowComponent(engageButton, true);
    SetInteractable(engageButton, true);
    if (Alive(crewList))
        Tween::Tweens::LocalMove(crewList, crewListRest - Vector3(kCrewListSlide, 0, 0), kSlideSeconds);
    if (Alive(player.root))
        Tween::Tweens::LocalMove(player.root->get_transform(), playerRest + Vector3(kPlayerDisplaySlide, 0, 0), kSlideSeconds);
    SetText(player.critText, Percent(chosen->critChance));
    if (const Ref<CrewAvatar> avatar = chosen->GetAvatar())
    {
        SetText(player.nameText, avatar->name.ToUTF8());
        if (Alive(player.fullBody))
            player.fullBody->set_ImageRef(avatar->fullBodyImage);
    }
    const bool debuffed = chosen->debuff >= 1;
    ShowSkills(player, chosen, debuffed);
    ShowComponent(healButton, debuffed);
    Show(playerDebuffMarker, debuffed);
}

void ContestPanel::DeselectPlayerDisplay()
{
    StopRefreshTimer();
    Show(idleHint, true);
    Show(player.root, false);
    if (Alive(crewList))
        Tween::Tweens::LocalMove(crewList, crewListRest + Vector3(kCrewListSlide, 0, 0), kSlideSeconds);
    if (Alive(player.root))
        Tween::Tweens::LocalMove(player.root->get_transform(), playerRest - Vector3(kPlayerDisplaySlide, 0, 0), kSlideSeconds);
    PopulateCrewList();
}

void ContestPanel::StartRefreshTimer()
{
    StopRefreshTimer();
    m_RefreshTimer = StartCoroutine(UpdateRefreshTimer());
}

void ContestPanel::StopRefreshTimer()
{
    if (m_RefreshTimer)
        StopCoroutine(m_RefreshTimer);
    m_RefreshTimer = nullptr;
}

void ContestPanel::ReleaseRows()
{
    for (const Ref<GauntletCrewPrefab>& row : Each(crewRows))
        if (Alive(row))
        {
            row->StopTimer();
            for (const Ref<ReravUveruv::UI::Button>& button : {row->cardButton, row->reviveButton, row->toggleButton})
                Unwire(button);
        }
}

ScriptRuntime::IEnumeratorRef ContestPanel::UpdateRefreshTimer()
{
    while (true)
    {
        const Ref<Gauntlet> gauntlet = Gauntlet::Active();
        if (gauntlet && gauntlet->crewRefreshTime.get_IsComplete() && gauntlet->state == GauntletState::Running)
        {
            gauntlet->timerReset(Callback(this, &ContestPanel::UpdateRefreshReturn), 1);
        }
        if (gauntlet)
            SetText(timerText, gauntlet->crewRefreshTime.FormatSecondsFromNow().ToUTF8());
        co_yield Yielders::Seconds(1.0f);
    }
}

void ContestPanel::UpdateRefreshReturn()
{
    Lock(false);
    PopulateCrewList();
}

ScriptRuntime::IEnumeratorRef ContestPanel::RevealSkills()
{
    // One step per contest skill (primary, secondary), its badge read after each wait.
    for (int32_t i = 0; i < 2; ++i)
    {
        co_yield Yielders::Seconds(0.2f);
        Play(skillRevealClip, "skill-reveal");
        const Ref<GameObject> badge = At(badges, i);
        Show(badge, true);
        if (Alive(badge))
            SpawnEffect(rollEffect, badge->get_transform());
    }
    co_yield Yielders::Seconds(0.5f);
    Play(revealFinishedClip, "reveal-finished");
    if (contestMusic)
        UISoundMgr::PlayMusic(contestMusic, true, true);
}

void ContestPanel::EngageContest()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    const Ref<ContestData> contest = gauntlet ? gauntlet->contest : nullptr;
    const Ref<GauntletOpponent> chosen = Gauntlet::GetChosenOpponent();
    const Ref<ContestCrew> crew = contest ? contest->GetChosenCrew() : nullptr;
    const Ref<ContestCrew> fighter = chosen && chosen->contestData ? chosen->contestData->GetContestCrew() : nullptr;

    ShowComponent(healButton, false);
    OpenTopBar(false);
    SetInteractable(engageButton, false);
    ShowComponent(engageButton, false);
    ShowComponent(deselectButton, false);
    StopRefreshTimer();
    if (!gauntlet)
        return;
    if (gauntlet->endTime.get_IsComplete())
    {
        UIMgr::get_Instance()->GotoPanel<GauntletPanel>();
        return;
    }
    // Checked before the lock, so a missing opponent or crew member leaves the UI usable.
    if (!chosen || !fighter || !crew)
    {
        LogScreenError((!chosen ? "contest engaged without a chosen opponent" : "contest engaged without a fighter"));
        return;
    }
    Lock(true);
    GauntletClassState::Get().previousStreak = gauntlet->winStreak;
    GauntletMessages::ExecuteCrewContest(gauntlet->gauntletId, crew->id, chosen->id, fighter->id, false,
                                         Member(this, &ContestPanel::ContestResultsReceived), StandardErrorUnlock());
}

void ContestPanel::ContestResultsReceived(Ref<NetMsgResponse> response)
{
    results = CrewContestResults::Receive(response);
    Lock(false);
    if (!results)
        return;
    rollResults = ScriptRuntime::New<RollResults>();
    rollResults->Take(results);
    ShowComponent(backToOpponentsButton, false);
    StartCoroutine(BeginContest());
}

ScriptRuntime::IEnumeratorRef ContestPanel::BeginContest()
{
    if (Alive(revealAnimation))
        revealAnimation->Play(String(kRevealClip));
    Fade(revealGroup, 1.0f, 0.5f);
    for (int32_t i = 0; i < std::min(SizeOf(skillHeaders), int32_t(contestHeaderColors.size())); ++i)
        if (const Ref<ReravUveruv::UI::Text> header = At(skillHeaders, i); Alive(header))
            Tween::Tweens::Color(header, contestHeaderColors[size_t(i)], 1.0f);
    Show(rollingView, true);
    soundLog.push_back("engage");
    if (engageClip)
        UISoundMgr::PlayClipPitchedLooped(engageClip, 0.5f, 1.2f, 5.0f);
    co_yield Yielders::Seconds(kRevealStartWait);

    for (int32_t i = 0; i < kSlots; ++i)
        for (Side* side : {&player, &opponent})
        {
            ShowComponent(At(side->rollTexts, i), true);
            SetColor(At(side->rollTexts, i), rollingColor);
            if (Alive(At(side->randomizers, i)))
                At(side->randomizers, i)->set_enabled(true);
        }
    co_yield Yielders::Seconds(kRandomizeWait);

    for (int32_t i = 0; i < kSlots; ++i)
    {
        if (!results)
            co_return;
        for (Side* side : {&player, &opponent})
        {
            SpawnEffect(rollEffect, At(side->rollTexts, i));
            if (Alive(At(side->randomizers, i)))
                At(side->randomizers, i)->set_enabled(false);
            SetColor(At(side->rollTexts, i), finalColor);
        }
        SetText(At(player.rollTexts, i), std::to_string(At(results->playerRolls, i)));
        SetText(At(opponent.rollTexts, i), std::to_string(At(results->opponentRolls, i)));
        const bool opponentCrit = At(results->opponentCrits, i);
        const bool playerCrit = At(results->playerCrits, i);
        if (opponentCrit)
        {
            Show(At(opponent.critMarkers, i), true);
            if (Alive(player.root))
                Tween::Tweens::PunchPosition(player.root->get_transform(), Vector3(-100, 0, 0), 0.25f);
            Replay(player.hitAnimation);
        }
        if (playerCrit)
        {
            Show(At(player.critMarkers, i), true);
            if (Alive(opponent.root))
                Tween::Tweens::PunchPosition(opponent.root->get_transform(), Vector3(100, 0, 0), 0.25f);
            Replay(opponent.hitAnimation);
        }
        UpdateSlider(i);
        if (opponentCrit || playerCrit)
            Play(critClip, "crit");
        else
            Play(hitClip, "hit");
        co_yield Yielders::Seconds(kSlotWait);
    }

    UpdateTotal(kSlots - 1);
    ShowComponent(player.totalText, true);
    ShowComponent(opponent.totalText, true);
    Play(totalsClip, "totals");
    SpawnEffect(totalsEffect, player.totalText);
    SpawnEffect(totalsEffect, opponent.totalText);
    co_yield Yielders::Seconds(kTotalsWait);

    Show(playerAhead ? winMark : lossMark, true);
    Fade(playerAhead ? winBanner : lossBanner, 0.3f, 0.3f);
    ShowComponent(continueButton, true);
}

void ContestPanel::UpdateSlider(int32_t index)
{
    if (!rollResults)
        return;
    const Ref<ScriptRuntime::Array<float>> sizes = rollResults->getVerticalBarSizes(index + 1);
    if (!sizes || int32_t(sizes->GetLength()) < 4)
        return;
    if (Alive(player.bar))
        Tween::Tweens::Value(player.bar, (*sizes)[2], 0.25f);
    if (Alive(opponent.bar))
        Tween::Tweens::Value(opponent.bar, (*sizes)[3], 0.25f);
}

void ContestPanel::UpdateTotal(int32_t index)
{
    int64_t own = 0, their = 0;
    for (int32_t i = 0; results && i <= index && i < kSlots; ++i)
    {
        own += At(results->playerRolls, i);
        their += At(results->opponentRolls, i);
    }
    SetText(player.totalText, std::to_string(own));
    SetText(opponent.totalText, std::to_string(their));
    playerAhead = own > their;
}

void ContestPanel::EngageResults()
{
    Show(rollingView, false);
    Fade(revealGroup, 0.0f, 0.3f);
    ShowComponent(continueButton, false);
    for (const Ref<ReravUveruv::UI::Text>& header : Each(skillHeaders))
        if (Alive(header))
            Tween::Tweens::Color(header, headerColor, 1.0f);
    Fade(winBanner, 0.0f, 0.2f);
    Fade(lossBanner, 0.0f, 0.2f);
    for (Side* side : {&player, &opponent})
        for (const Ref<GameObject>& marker : Each(side->critMarkers))
            Show(marker, false);
    if (!playerAhead)
    {
        ContinueFromPointGains();
        return;
    }
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (winMusic)
        UISoundMgr::PlayMusic(winMusic, false, false);
    const Ref<GauntletContestantDisplay> own = Alive(resultsDisplay) ? resultsDisplay->player : nullptr;
    const Ref<GauntletContestantDisplay> their = Alive(resultsDisplay) ? resultsDisplay->opponent : nullptr;
    if (const Ref<Account> account = Account::get_Instance(); account && account->character && Alive(own))
    {
        const Ref<Character>& captain = account->character;
        if (captain->crewAvatar)
            SetImage(own->image, captain->crewAvatar->portrait);
        SetText(own->nameText, captain->displayName.IsNull() ? std::string() : captain->displayName.ToUTF8());
        SetText(own->levelText, std::to_string(captain->level));
    }
    if (const Ref<GauntletOpponent> chosen = Gauntlet::GetChosenOpponent(); chosen && Alive(their))
    {
        if (chosen->avatarImage)
            SetImage(their->image, chosen->avatarImage);
        SetText(their->nameText, chosen->name.IsNull() ? std::string() : chosen->name.ToUTF8());
        SetText(their->levelText, std::to_string(chosen->level));
    }
    if (results && Alive(resultsItemDisplay))
    {
        const Ref<Reward> box = ScriptRuntime::New<Reward>();
        box->rarity = 1;
        box->icon = Gauntlet::LootBox(results->lootBoxKind);
        box->name = Gauntlet::LootBoxName(results->lootBoxKind);
        resultsItemDisplay->Set(box, false, ItemDisplay::ClickAction::From(WhileAlive(this, &ContestPanel::ShowRewardPreview)));
    }
    if (results)
    {
        SetText(pointsText, "+" + std::to_string(results->pointsGained));
        SetColor(pointsText, highlightColor);
        if (Alive(resultsDisplay))
        {
            SetText(resultsDisplay->numberA, std::to_string(results->resultNumberA));
            SetText(resultsDisplay->numberB, std::to_string(results->resultNumberB));
        }
    }
    if (gauntlet)
        SetText(scoreText, std::to_string(gauntlet->score));
    Show(pointsView, true);
}

void ContestPanel::ContinueFromPointGains()
{
    Show(pointsView, false);
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    const Ref<ContestData> contest = gauntlet ? gauntlet->contest : nullptr;
    if (playerAhead)
    {
        Play(winClip, "win");
        if (Alive(lootParticle) && results)
            lootParticle->SetRarity(results->lootBoxKind);
        Show(claimView, true);
        if (gauntlet)
            SetText(streakText, std::to_string(gauntlet->winStreak));
        if (contest)
            contest->DrawStreakReward(winItemDisplay, winItemLabel, 0);
        return;
    }
    Play(lossClip, "loss");
    StartCoroutine(ShowDebuff());
    if (contest)
        contest->DrawStreakReward(lossItemDisplay, lossItemLabel, GauntletClassState::Get().previousStreak);
}

void ContestPanel::ClaimReward()
{
    Ref<Reward> shown = results && results->loot && results->loot->Count() > 0 ? (*results->loot)[0] : nullptr;
    const bool placeholder = !shown;
    if (placeholder)
    {
        shown = ScriptRuntime::New<Reward>();
        shown->type = Reward::Type(kPlaceholderType);
        shown->rarity = kPlaceholderRarity;
        shown->name = LanguageManager::Get(String(kPlaceholderName));
        shown->icon = ImageRef::New(String(kPlaceholderImage));
    }
    RewardReveal::ShowReward(shown, Vector3(0, 0, 0), Vector3(0, 0, 0), 2.0f, String(), !placeholder && shown->rarity > 2);
    if (placeholder)
        SpawnEffect(claimEffect, claimButton);
    Play(claimClip, "claim");
    Show(claimView, false);
    StartCoroutine(ShowDebuff());
}

ScriptRuntime::IEnumeratorRef ContestPanel::ShowDebuff()
{
    Show(lossView, false);
    Show(debuffView, false);
    ShowComponent(postLossReviveButton, false);
    if (Alive(lossBackground))
        lossBackground->set_color(firstColor);
    Fade(revealGroup, 0.0f, 0.5f);
    const bool won = playerAhead;
    if (won)
        co_yield Yielders::Seconds(2.0f);
    Show(resultFrame, true);
    co_yield Yielders::Seconds(0.5f);
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (won)
    {
        const Ref<ContestData> contest = Contest();
        const Ref<ContestCrew> chosen = contest ? contest->GetChosenCrew() : nullptr;
        SetText(debuffText, std::to_string(chosen ? chosen->debuff / 4 : 0));
        Show(debuffView, true);
        if (Alive(debuffView))
            Tween::Tweens::PunchScale(debuffView->get_transform(), Vector3(1.3f, 1.3f, 1.2f), 0.5f);
    }
    else
    {
        if (gauntlet)
            if (const Ref<Cost> cost = gauntlet->GetPostLossReviveCost())
                SetText(postLossCostText, LanguageManager::Get(String(kPostLossLabel)).ToUTF8() + " " + std::to_string(cost->amount));
        OpenTopBar(true);
        if (Alive(lossBackground))
            Tween::Tweens::Color(lossBackground, lossColor, 0.5f);
        Show(lossView, true);
        ShowComponent(postLossReviveButton, true);
        SetText(lossStreakText, std::to_string(GauntletClassState::Get().previousStreak));
    }
    ShowComponent(backToGauntletButton, true);
}

void ContestPanel::BuyRevive(String message, Ref<Cost> cost, bool preserveStreak, void (ContestPanel::*onSuccess)(Ref<NetMsgResponse>))
{
    const WeakRef<ContestPanel> weak(this);
    PurchasePopupPanel::Build()
        .Message(std::move(message))
        .Cost(std::move(cost))
        .OnCompletion([weak, preserveStreak, onSuccess] {
            const Ref<ContestPanel> self = weak.Lock();
            const Ref<Gauntlet> gauntlet = Gauntlet::Active();
            const Ref<ContestData> contest = gauntlet ? gauntlet->contest : nullptr;
            const Ref<ContestCrew> chosen = contest ? contest->GetChosenCrew() : nullptr;
            if (!Alive(self) || !chosen)
                return;
            Lock(true);
            GauntletMessages::ReviveAfterCrewContestLoss(gauntlet->gauntletId, chosen->id, preserveStreak, Member(self.Get(), onSuccess),
                                                         StandardErrorUnlock());
        })
        .Show();
}

void ContestPanel::ReviveAfterLoss()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet)
        return;
    BuyRevive(LanguageManager::Get(String(kPostLossLabel)), gauntlet->GetPostLossReviveCost(), gauntlet->CanPreserveStreak(),
              &ContestPanel::OnReviveAfterLossReturn);
}

void ContestPanel::OnReviveAfterLossReturn(Ref<NetMsgResponse>)
{
    ShowComponent(postLossReviveButton, false);
    Lock(false);
    Show(lossView, false);
    if (Alive(lossBackground))
        Tween::Tweens::Color(lossBackground, firstColor, 0.5f);
    SpawnEffect(reviveEffect, postLossReviveButton);
}

void ContestPanel::Revive()
{
    if (const Ref<Gauntlet> gauntlet = Gauntlet::Active())
        BuyRevive(LanguageManager::Get(String(kReviveLabel)), gauntlet->reviveCost, false, &ContestPanel::OnReviveReturn);
}

void ContestPanel::OnReviveReturn(Ref<NetMsgResponse>)
{
    Lock(false);
    PopulateCrewList();
}

void ContestPanel::Heal()
{
    if (const Ref<Gauntlet> gauntlet = Gauntlet::Active())
        BuyRevive(LanguageManager::Get(String(kHealLabel)), gauntlet->reviveCost, false, &ContestPanel::OnHealReturn);
}

void ContestPanel::OnHealReturn(Ref<NetMsgResponse>)
{
    Lock(false);
    PopulatePlayerDisplay();
    SpawnEffect(reviveEffect, player.fullBody);
}

void ContestPanel::ShowRewardPreview() { ShowStreakRewardPreview(); }

void ContestPanel::ToLeaderboard() { UIMgr::get_Instance()->GotoPanel<GauntletPanel>(); }

void ContestPanel::BackToOpponents() { UIMgr::get_Instance()->GotoPanel<GauntletOpponentsPanel>(); }

void RegisterContestPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ContestRollRandomizer>("", "ContestRollRandomizer")
        .Field("text", &ContestRollRandomizer::text)
        .Method<&ContestRollRandomizer::Start>("Start")
        .Method<&ContestRollRandomizer::Update>("Update");
    using Row = GauntletCrewPrefab;
    image.Class<Row>("", "GauntletCrewPrefab")
        .Field("card", &Row::card)
        .Field("cardButton", &Row::cardButton)
        .Field("critText", &Row::critText)
        .Field("statusText", &Row::statusText)
        .Field("timerText", &Row::timerText)
        .Field("debuffText", &Row::debuffText)
        .Field("skillDisplays", &Row::skillDisplays)
        .Field("debuffMarker", &Row::debuffMarker)
        .Field("reviveArea", &Row::reviveArea)
        .Field("disabledMarkers", &Row::disabledMarkers)
        .Field("toggleButton", &Row::toggleButton)
        .Field("reviveButton", &Row::reviveButton)
        .Field("reviveCostText", &Row::reviveCostText);
    image.Class<GauntletDefendInfo>("", "GauntletDefendInfo")
        .Field("closeButton", &GauntletDefendInfo::closeButton)
        .Field("messageText", &GauntletDefendInfo::messageText);
    image.Class<GauntletContestantDisplay>("", "GauntletContestantDisplay")
        .Field("nameText", &GauntletContestantDisplay::nameText)
        .Field("levelText", &GauntletContestantDisplay::levelText)
        .Field("image", &GauntletContestantDisplay::image);
    image.Class<ContestResultsDisplay>("", "ContestResultsDisplay")
        .Field("player", &ContestResultsDisplay::player)
        .Field("opponent", &ContestResultsDisplay::opponent)
        .Field("numberA", &ContestResultsDisplay::numberA)
        .Field("numberB", &ContestResultsDisplay::numberB);
    using Side = ContestPanel::Side;
    image.ValueType<Side>("", "ContestSide")
        .Serializable()
        .Field("root", &Side::root)
        .Field("group", &Side::group)
        .Field("fullBody", &Side::fullBody)
        .Field("nameText", &Side::nameText)
        .Field("critText", &Side::critText)
        .Field("totalText", &Side::totalText)
        .Field("skills", &Side::skills)
        .Field("rollTexts", &Side::rollTexts)
        .Field("randomizers", &Side::randomizers)
        .Field("critMarkers", &Side::critMarkers)
        .Field("bar", &Side::bar)
        .Field("hitAnimation", &Side::hitAnimation);
    using P = ContestPanel;
    image.Class<P>("", "ContestPanel")
        .Field("normalColor", &P::normalColor)
        .Field("greyedColor", &P::greyedColor)
        .Field("debuffColor", &P::debuffColor)
        .Field("rollingColor", &P::rollingColor)
        .Field("finalColor", &P::finalColor)
        .Field("crewRows", &P::crewRows)
        .Field("crewList", &P::crewList)
        .Field("player", &P::player)
        .Field("opponent", &P::opponent)
        .Field("timerText", &P::timerText)
        .Field("debuffText", &P::debuffText)
        .Field("streakText", &P::streakText)
        .Field("lossStreakText", &P::lossStreakText)
        .Field("pointsText", &P::pointsText)
        .Field("scoreText", &P::scoreText)
        .Field("resultsDisplay", &P::resultsDisplay)
        .Field("idleHint", &P::idleHint)
        .Field("rollingView", &P::rollingView)
        .Field("claimView", &P::claimView)
        .Field("pointsView", &P::pointsView)
        .Field("resultFrame", &P::resultFrame)
        .Field("debuffView", &P::debuffView)
        .Field("lossView", &P::lossView)
        .Field("winMark", &P::winMark)
        .Field("lossMark", &P::lossMark)
        .Field("playerDebuffMarker", &P::playerDebuffMarker)
        .Field("badges", &P::badges)
        .Field("revealGroup", &P::revealGroup)
        .Field("winBanner", &P::winBanner)
        .Field("lossBanner", &P::lossBanner)
        .Field("lossBackground", &P::lossBackground)
        .Field("firstColor", &P::firstColor)
        .Field("lossColor", &P::lossColor)
        .Field("highlightColor", &P::highlightColor)
        .Field("rollEffect", &P::rollEffect)
        .Field("totalsEffect", &P::totalsEffect)
        .Field("claimEffect", &P::claimEffect)
        .Field("reviveEffect", &P::reviveEffect)
        .Field("engageButton", &P::engageButton)
        .Field("deselectButton", &P::deselectButton)
        .Field("continueButton", &P::continueButton)
        .Field("claimButton", &P::claimButton)
        .Field("backToGauntletButton", &P::backToGauntletButton)
        .Field("backToOpponentsButton", &P::backToOpponentsButton)
        .Field("healButton", &P::healButton)
        .Field("postLossReviveButton", &P::postLossReviveButton)
        .Field("healCostText", &P::healCostText)
        .Field("postLossCostText", &P::postLossCostText)
        .Field("revealAnimation", &P::revealAnimation)
        .Field("skillHeaders", &P::skillHeaders)
        .Field("headerColor", &P::headerColor)
        .Field("topBar", &P::topBar)
        .Field("winItemDisplay", &P::winItemDisplay)
        .Field("lossItemDisplay", &P::lossItemDisplay)
        .Field("resultsItemDisplay", &P::resultsItemDisplay)
        .Field("lootParticle", &P::lootParticle)
        .Field("winItemLabel", &P::winItemLabel)
        .Field("lossItemLabel", &P::lossItemLabel)
        .Field("skillRevealClip", &P::skillRevealClip)
        .Field("revealFinishedClip", &P::revealFinishedClip)
        .Field("engageClip", &P::engageClip)
        .Field("hitClip", &P::hitClip)
        .Field("critClip", &P::critClip)
        .Field("totalsClip", &P::totalsClip)
        .Field("winClip", &P::winClip)
        .Field("lossClip", &P::lossClip)
        .Field("claimClip", &P::claimClip)
        .Field("contestMusic", &P::contestMusic)
        .Field("winMusic", &P::winMusic)
        .Method<&P::Start>("Start")
        .Method<&P::ContinueFromPointGains>("ContinueFromPointGains");
}
}
