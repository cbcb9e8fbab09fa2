#include "game/features/arena/gauntlet/GauntletPanel.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/features/arena/RankBracketDescription.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/ContestPanel.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/arena/gauntlet/GauntletMessages.h"
#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"
#include "game/features/arena/gauntlet/GauntletScreenParts.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/RewardReveal.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/ImageRef.h"
#include "game/util/WidgetHelpers.h"

#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <algorithm>
#include <iterator>
#include <span>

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
using WidgetHelpers::SetImage;
using WidgetHelpers::SetText;
using WidgetHelpers::Show;
using WidgetHelpers::ShowComponent;
using WidgetHelpers::Wire;
using namespace GauntletScreenParts;
using ScriptLists::At;
using ScriptLists::Each;
using ScriptLists::SizeOf;

constexpr const char* kHeaderImage = "gauntlet/header";
constexpr const char* kOpenCountdownLabel = "gauntlet_opens_in";
constexpr const char* kCountdownSeparator = " ";
constexpr const char* kTraitSeparator = ", ";
constexpr const char* kClaimMessage = "gauntlet_claim_rank_rewards";
constexpr const char* kFanfareMessage = "gauntlet_claim_rank_rewards_fanfare";
constexpr const char* kRulesFirstImage = "gauntlet/rules_reward_1";
constexpr const char* kRulesImagePrefix = "gauntlet/rules_reward_";
constexpr const char* kRulesFixedImages[] = {"gauntlet/rules_contest", "gauntlet/rules_streak"};

String Localised(const char* key) { return LanguageManager::Get(String(key)); }

Ref<Reward> LootBoxReward(int32_t kind)
{
    const Ref<Reward> box = ScriptRuntime::New<Reward>();
    box->rarity = 1;
    box->icon = Gauntlet::LootBox(kind);
    box->name = Gauntlet::LootBoxName(kind);
    return box;
}

}

// [SECTION] Skill counters

void GauntletSkillCount::SetCrew(const std::vector<Ref<Crew>>& slots)
{
    for (size_t i = 0; i < kSkills.size(); ++i)
        UpdateCount(At(countTexts, int32_t(i)), slots, kSkills[i]);
}

void GauntletSkillCount::UpdateCount(const Ref<ReravUveruv::UI::Text>& text, const std::vector<Ref<Crew>>& slots, Skill skill)
{
    int32_t count = 0;
    bool full = !slots.empty();
    for (const Ref<Crew>& crew : slots)
    {
        full = full && crew;
        count += crew && crew->HasSkill(skill);
    }
    if (!Alive(text))
        return;
    SetText(text, std::to_string(count));
    if (count > 0)
        Tween::Tweens::PunchScale(text->get_transform(), Vector3(1.15f, 1.15f, 1.0f), kPunchSeconds, 1, 1.0f);
    text->set_color(count > 0 ? presentColor : absentColor);
    const bool warn = full && count == 0;
    if (warn)
        text->set_color(warningColor);
    if (text->get_transform()->get_childCount() > 0)
        text->get_transform()->GetChild(0)->get_gameObject()->SetActive(warn);
}

// [SECTION] Rules view

void GauntletInfoState::Draw()
{
    shownImages.clear();
    const WeakRef<GauntletPanel> owner = panel;
    const std::span<RewardItem> items = Each(rewardItems);
    for (size_t k = 0; k < items.size(); ++k)
    {
        const RewardItem& item = items[k];
        if (rewardPreview)
            Wire(item.button, [owner] {
                if (const Ref<GauntletPanel> live = owner.Lock(); Alive(live))
                    live->ShowRewardPreview();
            });
        const std::string name = k == 0 ? std::string(kRulesFirstImage) : kRulesImagePrefix + std::to_string(k + 1);
        shownImages.push_back(name);
        SetImage(item.image, ImageRef::New(String(name)));
    }
    for (size_t i = 0; i < std::size(kRulesFixedImages); ++i)
    {
        shownImages.push_back(kRulesFixedImages[i]);
        SetImage(At(fixedImages, int32_t(i)), ImageRef::New(String(kRulesFixedImages[i])));
    }
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    const Ref<CrewAvatar> jackpot = gauntlet ? gauntlet->GetJackPotAvatar() : nullptr;
    if (!jackpot)
        return;
    if (Alive(jackpotItem))
    {
        jackpotItem->rarity = 5;
        SetImage(jackpotItem->icon, jackpot->portrait);
    }
    SetImage(jackpotImage, jackpot->fullBodyImage);
    SetText(jackpotName, jackpot->name.IsNull() ? std::string() : jackpot->name.ToUTF8());
}

void GauntletInfoState::Cleanup()
{
    for (const RewardItem& item : Each(rewardItems))
        Unwire(item.button);
}

// [SECTION] Loot box effect

void GauntletLootBoxParticle::SetRarity(int32_t kind)
{
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(String("GauntletLootBoxParticle rarity " + std::to_string(kind)).Get()));
    if (kind == 1)
    {
        get_gameObject()->SetActive(false);
        if (Alive(animator))
            animator->set_enabled(false);
        ShowComponent(graphic, false);
        startSize = 0.0f;
        maxParticles = 0;
        return;
    }
    startSize = float(kind) * kSizePerKind;
    maxParticles = kind * kParticlesPerKind;
    const bool hasColor = kind >= 1 && kind - 1 < SizeOf(colors);
    const ReravUveruv::Color color = hasColor ? At(colors, kind - 1) : ReravUveruv::Color(1, 1, 1, 1);
    if (Alive(sizeSystem))
    {
        sizeSystem->set_startSize(startSize);
        sizeSystem->set_startColor(color);
    }
    if (Alive(countSystem))
    {
        countSystem->set_maxParticles(maxParticles);
        countSystem->set_startColor(color);
    }
    if (Alive(graphic))
        graphic->set_color(color);
    get_gameObject()->SetActive(true);
    ShowComponent(graphic, true);
    if (Alive(animator))
        animator->set_enabled(true);
}

// [SECTION] Rank rewards

void GauntletRewardDisplay::ReadyForClaim(const Ref<GauntletPanel>& owner, int32_t rank, int32_t score, bool fanfare)
{
    panel = WeakRef<GauntletPanel>(owner.Get());
    SetText(rankText, std::to_string(rank));
    SetText(scoreText, std::to_string(score));
    SetText(messageText, Localised(fanfare ? kFanfareMessage : kClaimMessage).ToUTF8());
    Show(claimView, true);
    Show(lootView, false);
    Wire(claimButton, WhileAlive(this, &GauntletRewardDisplay::ClaimRankRewards));
}

void GauntletRewardDisplay::ClaimRankRewards()
{
    Lock(true);
    Unwire(claimButton);
    GauntletMessages::ClaimRankRewards(Member(this, &GauntletRewardDisplay::OnClaimRankRewards), StandardErrorUnlock());
}

void GauntletRewardDisplay::OnClaimRankRewards(Ref<NetMsgResponse> response)
{
    Lock(false);
    const Ref<EphemeralResponse> ephemeral = ScriptRuntime::New<EphemeralResponse>();
    const Ref<RankBracketDescription> bracket = ScriptRuntime::New<RankBracketDescription>();
    if (response)
    {
        response->DeserializeInto(ephemeral.Get());
        response->DeserializeInto(Protocol::GauntletMember::kRankBracket, bracket.Get());
    }
    lootBoxKind = bracket->lootBoxKind;
    if (const Ref<Character> captain = Account::get_Captain(); captain && captain->gauntlets)
        captain->gauntlets->Clear();
    Show(claimView, false);
    if (const Ref<GauntletPanel> owner = panel.Lock(); Alive(owner))
        owner->Play(claimClip, "claim");
    loot.clear();
    if (ephemeral->HasRewards() && ephemeral->rewards && ephemeral->rewards->loot)
        for (int32_t i = 0; i < ephemeral->rewards->loot->Count(); ++i)
            if (const Ref<Reward> reward = (*ephemeral->rewards->loot)[i])
                loot.push_back(reward);
    if (loot.empty())
        ResetPanel();
    else
        DisplayLootBox();
}

void GauntletRewardDisplay::DisplayLootBox()
{
    Wire(openButton, WhileAlive(this, &GauntletRewardDisplay::OpenLoot));
    Show(lootView, true);
    SetText(countText, std::to_string(loot.size()));
    if (Alive(lootItem))
        lootItem->Set(LootBoxReward(lootBoxKind), false, ItemDisplay::ClickAction());
    if (Alive(particle))
        particle->SetRarity(lootBoxKind);
    SetText(nameText, Gauntlet::LootBoxName(lootBoxKind).ToUTF8());
}

void GauntletRewardDisplay::OpenLoot()
{
    Unwire(openButton);
    if (loot.empty())
    {
        NextLootBox();
        return;
    }
    const Ref<Reward> reward = loot.front();
    loot.erase(loot.begin());
    const RewardReveal::Action next = RewardReveal::Action::Bind<&GauntletRewardDisplay::NextLootBox>(Ref<GauntletRewardDisplay>(this));
    RewardReveal::Listen(next, true);
    if (!RewardReveal::ShowReward(reward, Vector3(0, 0, 0), Vector3(0, 0, 0), 2.0f, String(), reward->rarity > 2))
        NextLootBox(); // no popup on screen: go on at once
}

void GauntletRewardDisplay::NextLootBox()
{
    RewardReveal::Listen(RewardReveal::Action::Bind<&GauntletRewardDisplay::NextLootBox>(Ref<GauntletRewardDisplay>(this)), false);
    if (!loot.empty())
    {
        DisplayLootBox();
        return;
    }
    Show(lootView, false);
    ResetPanel();
}

void GauntletRewardDisplay::ResetPanel()
{
    if (const Ref<GauntletPanel> owner = panel.Lock(); Alive(owner))
        owner->ResetPanel();
}

// [SECTION] Gauntlet screen

void GauntletPanel::Play(const Ref<ReravUveruv::AudioClip>& clip, const char* name)
{
    soundLog.push_back(name);
    if (clip)
        UISoundMgr::PlayClip(clip);
}

void GauntletPanel::WireButtons(bool on)
{
    ArenaScreenParts::WireButtons(this,
                                  {{closeButton, &GauntletPanel::Close},
                                   {selectButton, &GauntletPanel::ShowSelectState},
                                   {joinButton, &GauntletPanel::JoinGauntlet},
                                   {infoButton, &GauntletPanel::ShowInfoState},
                                   {defendInfoButton, &GauntletPanel::DInfoClose},
                                   {streakItemButton, &GauntletPanel::ShowRewardPreview},
                                   {rulesButton, &GauntletPanel::ShowInfoRules},
                                   {rulesCloseButton, &GauntletPanel::HideInfoRules},
                                   {joinMomentCloseButton, &GauntletPanel::CloseJoinMoment},
                                   {opponentsButton, &GauntletPanel::GoToOpponentPanel}},
                                  on);
    if (!Alive(topToggle))
        return;
    topToggle->onValueChanged->RemoveAllListeners();
    if (on)
    {
        const WeakRef<GauntletPanel> weak(this);
        topToggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak](bool) {
            if (const Ref<GauntletPanel> live = weak.Lock(); Alive(live))
                live->UpdateLeaderBoard();
        }));
    }
}

void GauntletPanel::OnEnter()
{
    UIPanel::OnEnter();
    WireButtons(true);
    if (Alive(skillCount))
        skillCount->panel = WeakRef<GauntletPanel>(this);
    if (Alive(infoState))
        infoState->panel = WeakRef<GauntletPanel>(this);
    Lock(true);
    for (const Ref<GameObject>& hidden : {selectionView, joinMomentView, runningView, infoView})
        Show(hidden, false);
    ShowComponent(joinButton, false);
    ShowComponent(rewardDisplay, false);
    ShowComponent(skillCount, true);
    Show(enteredView, false);
    Show(mainFrame, true);
    for (const Ref<GameObject>& hidden : {statusRoot, closedView, rulesPanel})
        Show(hidden, false);
    ShowComponent(rulesButton, false);
    SetImage(headerImage, ImageRef::New(String(kHeaderImage)));
    if (m_Timer)
        StopCoroutine(m_Timer);
    m_Timer = StartCoroutine(UpdateRefreshTimer());
    Gauntlet::UpdateGauntlet(Callback(this, &GauntletPanel::ProcessStatus), 1);
}

void GauntletPanel::OnExit()
{
    if (m_Timer)
        StopCoroutine(m_Timer);
    m_Timer = nullptr;
    UISoundMgr::StopMusic();
    if (Alive(infoState))
        infoState->Cleanup();
    WireButtons(false);
    for (const CrewSlot& slot : Each(slots))
        Unwire(slot.button);
    if (Alive(rewardDisplay))
    {
        Unwire(rewardDisplay->claimButton);
        Unwire(rewardDisplay->openButton);
    }
    UIPanel::OnExit();
}

void GauntletPanel::ShowCountdowns(bool open, bool end)
{
    ShowComponent(openCountdownText, open);
    ShowComponent(endCountdownText, end);
}

void GauntletPanel::Relayout()
{
    if (!Alive(layout))
        return;
    layout->set_enabled(false);
    layout->set_enabled(true);
}

void GauntletPanel::ProcessStatus()
{
    _updateRefreshTimer();
    Lock(false);
    Show(statusRoot, true);
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet)
    {
        LogScreenError("GauntletPanel: no active gauntlet");
        if (Alive(infoState))
            infoState->Draw();
        Relayout();
        return;
    }
    switch (gauntlet->state)
    {
    case GauntletState::Open:
        Draw();
        if (Alive(infoState))
            infoState->Draw();
        Show(infoView, true);
        ShowComponent(selectButton, true);
        ShowComponent(rulesButton, false);
        ShowCountdowns(true, false);
        SetCurrentGauntletInfo();
        ResetSelectedCrew();
        break;
    case GauntletState::Entered:
        Show(enteredView, true);
        ShowComponent(rulesButton, true);
        SetCurrentGauntletInfo();
        ShowCountdowns(false, false);
        break;
    case GauntletState::Running:
        Show(runningView, true);
        Show(defendInfoPopup, false);
        SetText(rankText, std::to_string(gauntlet->rank));
        SetText(scoreText, std::to_string(gauntlet->score));
        SetText(streakText, std::to_string(gauntlet->winStreak));
        UpdateLeaderBoard();
        ShowComponent(rulesButton, true);
        ShowCountdowns(false, true);
        SetCurrentGauntletInfo();
        break;
    case GauntletState::Ended:
    case GauntletState::EndedFanfare:
    {
        const bool fanfare = gauntlet->state == GauntletState::EndedFanfare;
        if (Alive(rewardDisplay))
        {
            rewardDisplay->ReadyForClaim(Ref<GauntletPanel>(this), gauntlet->rank, gauntlet->score, fanfare);
            ShowComponent(rewardDisplay, true);
            if (fanfare && rewardDisplay->rewardMusic)
                UISoundMgr::PlayMusic(rewardDisplay->rewardMusic, false, false);
        }
        if (fanfare)
            soundLog.push_back("reward-music");
        ShowComponent(rulesButton, false);
        ShowCountdowns(false, false);
        break;
    }
    case GauntletState::Closed:
        if (Alive(infoState))
            infoState->Draw();
        Show(infoView, true);
        Show(closedView, true);
        ShowComponent(selectButton, false);
        ShowComponent(rulesButton, false);
        Show(statusRoot, false);
        ShowCountdowns(false, false);
        break;
    default:
        LogScreenError("GauntletPanel: unknown gauntlet state " + std::to_string(int32_t(gauntlet->state)));
        if (Alive(infoState))
            infoState->Draw();
        break;
    }
    Relayout();
}

ScriptRuntime::IEnumeratorRef GauntletPanel::UpdateRefreshTimer()
{
    while (true)
    {
        _updateRefreshTimer();
        co_yield Yielders::Seconds(1.0f);
    }
}

void GauntletPanel::_updateRefreshTimer()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet)
        return;
    if (gauntlet->state == GauntletState::Running)
    {
        if (gauntlet->endTime.get_IsComplete() || gauntlet->crewRefreshTime.get_IsComplete())
            gauntlet->timerReset(Callback(this, &GauntletPanel::TimerExpiredReturn), 1);
        SetText(endCountdownText, gauntlet->endTime.FormatSecondsFromNow().ToUTF8());
    }
    else if (gauntlet->state == GauntletState::Open)
    {
        if (gauntlet->openTime.get_IsComplete())
            gauntlet->timerReset(Callback(this, &GauntletPanel::TimerExpiredReturn), 1);
        SetText(openCountdownText,
                Localised(kOpenCountdownLabel).ToUTF8() + kCountdownSeparator + gauntlet->openTime.FormatSecondsFromNow().ToUTF8());
    }
}

void GauntletPanel::TimerExpiredReturn()
{
    Lock(false);
    ResetPanel();
}

void GauntletPanel::ResetPanel()
{
    OnExit();
    OnEnter();
}

void GauntletPanel::Draw()
{
    for (int32_t i = 0; i < kSlotCount; ++i)
        SetupCrewSlot(i);
}

void GauntletPanel::SetupCrewSlot(int32_t index)
{
    const CrewSlot* slot = Slot(index);
    if (!slot)
        return;
    const WeakRef<GauntletPanel> weak(this);
    Wire(slot->button, [weak, index] {
        if (const Ref<GauntletPanel> live = weak.Lock(); Alive(live))
            live->ShowSelectionPanel(index);
    });
}

void GauntletPanel::SetCurrentGauntletInfo()
{
    const Ref<ContestData> contest = Contest();
    if (!contest)
        return;
    for (const Ref<SkillDisplay>& display : Each(featuredSkills))
        if (Alive(display))
            display->Set(contest->featuredSkill);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const int32_t traits = contest->bonusTraits ? int32_t(contest->bonusTraits->GetLength()) : 0;
    for (const TraitTexts& group : Each(traitTexts))
        for (int32_t i = 0; i < SizeOf(group.texts); ++i)
        {
            // The server may send fewer traits than there are texts: the rest are hidden.
            const Ref<ReravUveruv::UI::Text> text = At(group.texts, i);
            ShowComponent(text, i < traits);
            if (i < traits)
            {
                const String trait = (*contest->bonusTraits)[i];
                SetText(text, (config ? config->NameForTrait(trait) : trait).ToUTF8());
            }
        }
}

void GauntletPanel::ResetSelectedCrew()
{
    seated.fill(nullptr);
    for (CrewSlot& slot : Each(slots))
    {
        if (Alive(slot.card))
            slot.card->set_crew(nullptr);
        Show(slot.emptyView, true);
        Show(slot.crewView, false);
    }
    if (Alive(skillCount))
        skillCount->SetCrew(SeatedCrew());
}

void GauntletPanel::ShowSelectionPanel(int32_t slot)
{
    selectedSlot = slot;
    if (Alive(crewPickerGroup))
    {
        crewPickerGroup->set_alpha(1.0f);
        Tween::Tweens::LocalMove(crewPickerGroup->get_transform(), Vector3(0, 0, 0), kSlideSeconds);
    }
    if (!Alive(crewPicker))
        return;
    const WeakRef<GauntletPanel> weak(this);
    SelectCrewPanel::Build(crewPicker)
        .CrewFilter([weak](const Ref<Crew>& crew) {
            const Ref<GauntletPanel> live = weak.Lock();
            return Alive(live) && live->ValidateCrew(crew);
        })
        .CurrentCrew(nullptr)
        .CrewSkillEvaluator(&SelectCrewPanel::Builder::EvaluateSkillMaxProficiency)
        .CrewSorter(&Crew::CompareByMaxRangeSum)
        .OnSelected([weak](const Ref<Crew>& crew) {
            if (const Ref<GauntletPanel> live = weak.Lock(); Alive(live))
                live->SelectCrew(crew);
        })
        .CardDecorator([weak](const Ref<CrewCard>& card) {
            if (const Ref<GauntletPanel> live = weak.Lock(); Alive(live))
                live->DecorateCard(card);
        })
        .Show();
}

bool GauntletPanel::ValidateCrew(const Ref<Crew>& crew) const
{
    if (!crew)
        return false;
    return std::none_of(seated.begin(), seated.end(), [&](const Ref<Crew>& taken) { return taken && taken->id == crew->id; });
}

void GauntletPanel::DecorateCard(const Ref<CrewCard>& card)
{
    const Ref<ContestData> contest = Contest();
    if (!Alive(card) || !contest)
        return;
    const Ref<Crew> crew = card->get_crew();
    const Ref<ScriptRuntime::Array<String>> names = contest->GetTraitsOnCrew(crew);
    std::string joined;
    for (size_t i = 0; names && i < names->GetLength(); ++i)
        joined += (i ? kTraitSeparator : "") + (*names)[i].ToUTF8();
    if (Alive(card->traitText))
        card->traitText->set_text(String(joined));
    if (const Ref<GauntletCrewPrefab> prefab = card->get_gameObject()->GetComponent<GauntletCrewPrefab>(); Alive(prefab))
        SetText(prefab->critText, Percent(contest->GetCritChance(crew)));
}

void GauntletPanel::SelectCrew(const Ref<Crew>& crew)
{
    if (Alive(crewPicker))
        crewPicker->set_Entered(false);
    CrewSlot* const chosen = Slot(selectedSlot);
    if (!chosen || !crew)
        return;
    CrewSlot& slot = *chosen;
    seated[size_t(selectedSlot)] = crew;
    const Ref<ContestData> contest = Contest();
    Show(slot.crewView, true);
    Show(slot.emptyView, false);
    if (contest)
        SetText(slot.critText, Percent(contest->GetCritChance(crew)));
    if (Alive(slot.card))
    {
        slot.card->set_crew(crew);
        const auto& displays = slot.card->skillDisplays;
        for (int32_t i = 0; i < SizeOf(slot.skillMarkers); ++i)
        {
            const Ref<SkillDisplay> display = displays && size_t(i) < displays->GetLength() ? (*displays)[i] : nullptr;
            Show(At(slot.skillMarkers, i), contest && Alive(display) && display->skill == contest->featuredSkill);
        }
    }
    Replay(slot.animation);
    const Ref<ScriptRuntime::Array<String>> names = contest ? contest->GetTraitsOnCrew(crew) : nullptr;
    const int32_t count = names ? int32_t(names->GetLength()) : 0;
    for (int32_t i = 0; i < SizeOf(slot.traitTexts); ++i)
    {
        const Ref<ReravUveruv::UI::Text> text = At(slot.traitTexts, i);
        if (!Alive(text))
            continue;
        if (i < count)
            text->set_text((*names)[i]);
        if (const Ref<ReravUveruv::Transform> parent = text->get_transform()->get_parent())
            parent->get_gameObject()->SetActive(i < count);
    }
    const bool full = IsFull();
    ShowComponent(joinButton, full);
    Show(notFullHint, !full);
    if (Alive(skillCount))
    {
        ShowComponent(skillCount, true);
        skillCount->SetCrew(SeatedCrew());
    }
}

bool GauntletPanel::IsFull() const
{
    return std::all_of(seated.begin(), seated.end(), [](const Ref<Crew>& crew) { return bool(crew); });
}

std::array<int32_t, GauntletPanel::kSlotCount> GauntletPanel::GetCrewIds() const
{
    std::array<int32_t, kSlotCount> ids{};
    for (size_t i = 0; i < seated.size(); ++i)
        ids[i] = seated[i] ? seated[i]->id : 0;
    return ids;
}

std::vector<Ref<Crew>> GauntletPanel::SeatedCrew() const
{
    return std::vector<Ref<Crew>>(seated.begin(), seated.end());
}

GauntletPanel::CrewSlot* GauntletPanel::Slot(int32_t index) const
{
    return index >= 0 && index < std::min(SizeOf(slots), kSlotCount) ? &(*slots)[size_t(index)] : nullptr;
}

void GauntletPanel::ShowSelectState()
{
    Show(selectionView, true);
    Show(infoView, false);
    Show(mainFrame, false);
}

void GauntletPanel::ShowInfoState()
{
    Show(selectionView, false);
    if (Alive(infoState))
        infoState->Draw();
    Show(infoView, true);
    Show(mainFrame, true);
    if (Alive(crewPicker))
        crewPicker->set_Entered(false);
}

void GauntletPanel::ShowInfoRules()
{
    if (Alive(infoState))
        infoState->Draw();
    Show(infoView, true);
    Show(rulesPanel, true);
    ShowComponent(selectButton, false);
}

void GauntletPanel::HideInfoRules()
{
    Show(infoView, false);
    Show(rulesPanel, false);
}

void GauntletPanel::DInfoClose() { Show(defendInfoPopup, false); }

void GauntletPanel::JoinGauntlet()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet)
        return;
    Lock(true);
    GauntletMessages::EnterCrewContestGauntlet(gauntlet->gauntletId, GetCrewIds(), Member(this, &GauntletPanel::OnJoin), StandardErrorUnlock());
}

void GauntletPanel::OnJoin(Ref<NetMsgResponse>)
{
    Lock(false);
    soundLog.push_back("join-music");
    if (joinMusic)
        UISoundMgr::PlayMusic(joinMusic, false, false);
    Play(joinClip, "join");
    Show(joinMomentView, true);
    Show(selectionView, false);
}

void GauntletPanel::CloseJoinMoment()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet)
        return;
    GauntletMessages::RefreshOpponentPoolAndReviveCrew(gauntlet->gauntletId, false, Member(this, &GauntletPanel::CloseJoinMomentReturn),
                                                       ErrorPanel::StandardErrorCallback());
}

void GauntletPanel::CloseJoinMomentReturn(Ref<NetMsgResponse>)
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet || gauntlet->state != GauntletState::Running)
        return;
    Show(runningView, true);
    Show(mainFrame, true);
    ResetPanel();
    Show(joinMomentView, false);
}

void GauntletPanel::GoToOpponentPanel() { UIMgr::get_Instance()->GotoPanel<GauntletOpponentsPanel>(); }

void GauntletPanel::UpdateLeaderBoard()
{
    if (const Ref<Gauntlet> gauntlet = Gauntlet::Active())
        gauntlet->GetLeaderBoard(Callback(this, &GauntletPanel::PopulateLeaderboard), Alive(topToggle) ? topToggle->get_isOn() : true);
}

void GauntletPanel::PopulateLeaderboard()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!gauntlet || !gauntlet->leaderboard)
        return;
    if (!gauntlet->leaderboard->entries || gauntlet->leaderboard->entries->GetLength() == 0)
    {
        LogScreenError("GauntletPanel: the leaderboard has no entries");
        return;
    }
    if (gauntlet->contest)
        gauntlet->contest->DrawStreakReward(streakItem, streakLabel, 0);
    if (Alive(leaderboardList))
    {
        leaderboardList->SetSource(std::make_shared<ComponentListSource<GauntletPanel>>(this));
        if (Alive(leaderboardList->scrollRect))
            leaderboardList->scrollRect->set_verticalNormalizedPosition(1.0f);
    }
    SetText(leaderboardRankText, std::to_string(gauntlet->rank));
    SetText(leaderboardScoreText, std::to_string(gauntlet->score));
}

int32_t GauntletPanel::get_Count()
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    return gauntlet && gauntlet->leaderboard && gauntlet->leaderboard->entries ? int32_t(gauntlet->leaderboard->entries->GetLength()) : 0;
}

void GauntletPanel::SetItem(Ref<GameObject> cell, int32_t index)
{
    const Ref<Gauntlet> gauntlet = Gauntlet::Active();
    if (!cell || index < 0 || index >= get_Count())
        return;
    const Ref<Character> captain = Account::get_Captain();
    FillRow(cell->GetComponent<EventRankListitem>(), (*gauntlet->leaderboard->entries)[index], captain ? captain->id : 0,
            WhileAlive(this, &GauntletPanel::ShowRewardPreview));
}

void GauntletPanel::FillRow(const Ref<EventRankListitem>& row, const Ref<LeaderboardEntry>& entry, int32_t captainId,
                            const std::function<void()>& onReward)
{
    if (!Alive(row) || !entry)
        return;
    row->entry = entry;
    // The avatar's parts sit under the row's avatar display (or on the row itself).
    const Ref<GameObject> avatarHost = Alive(row->avatarDisplay) ? row->avatarDisplay : row->get_gameObject();
    Show(row->avatarDisplay, true);
    if (const Ref<ItemDisplay> item = avatarHost->GetComponentInChildren<ItemDisplay>(true); Alive(item))
        item->rarity = 1;
    const Ref<ContestData> contest = Contest();
    const Ref<RankReward> bracket = contest ? contest->GetRewardDescriptionForRank(entry->rank) : nullptr;
    ShowComponent(row->rewardIconImage, bool(bracket));
    ShowComponent(row->rewardIconCount, bool(bracket));
    // A recycled row keeps no earlier row's listener.
    if (Alive(row->rewardIconButton))
        row->rewardIconButton->get_onClick()->RemoveAllListeners();
    if (bracket)
        row->SetRewardIcon(bracket->LootBoxImageRef(), bracket->quantity,
                           onReward ? ReravUveruv::KorvoAction<>::From(onReward) : ReravUveruv::KorvoAction<>());
    if (const Ref<CrewAvatarDisplay> avatar = avatarHost->GetComponentInChildren<CrewAvatarDisplay>(true); Alive(avatar))
        avatar->SetFromLeaderboard(entry);
    SetText(row->nameText, entry->displayName.IsNull() ? std::string() : entry->displayName.ToUTF8());
    SetText(row->rankText, std::to_string(entry->rank));
    SetText(row->scoreText, std::to_string(entry->score));
    if (Alive(row->background))
        row->background->set_color(ReravUveruv::Color(1, 1, 1, entry->id == captainId ? kOwnRowAlpha : kOtherRowAlpha));
}

void GauntletPanel::ShowRewardPreview() { ShowStreakRewardPreview(); }

void RegisterGauntletPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GauntletSkillCount>("", "GauntletSkillCount")
        .Field("countTexts", &GauntletSkillCount::countTexts)
        .Field("presentColor", &GauntletSkillCount::presentColor)
        .Field("absentColor", &GauntletSkillCount::absentColor)
        .Field("warningColor", &GauntletSkillCount::warningColor);
    using RewardItem = GauntletInfoState::RewardItem;
    image.ValueType<RewardItem>("", "GauntletRewardItem").Serializable().Field("button", &RewardItem::button).Field("image", &RewardItem::image);
    image.Class<GauntletInfoState>("", "GauntletInfoState")
        .Field("rewardItems", &GauntletInfoState::rewardItems)
        .Field("fixedImages", &GauntletInfoState::fixedImages)
        .Field("jackpotItem", &GauntletInfoState::jackpotItem)
        .Field("jackpotImage", &GauntletInfoState::jackpotImage)
        .Field("jackpotName", &GauntletInfoState::jackpotName)
        .Field("rewardPreview", &GauntletInfoState::rewardPreview);
    image.Class<GauntletLootBoxParticle>("", "GauntletLootBoxParticle")
        .Field("sizeSystem", &GauntletLootBoxParticle::sizeSystem)
        .Field("countSystem", &GauntletLootBoxParticle::countSystem)
        .Field("graphic", &GauntletLootBoxParticle::graphic)
        .Field("animator", &GauntletLootBoxParticle::animator)
        .Field("colors", &GauntletLootBoxParticle::colors);
    image.Class<GauntletRewardDisplay>("", "GauntletRewardDisplay")
        .Field("claimView", &GauntletRewardDisplay::claimView)
        .Field("lootView", &GauntletRewardDisplay::lootView)
        .Field("rankText", &GauntletRewardDisplay::rankText)
        .Field("scoreText", &GauntletRewardDisplay::scoreText)
        .Field("messageText", &GauntletRewardDisplay::messageText)
        .Field("nameText", &GauntletRewardDisplay::nameText)
        .Field("countText", &GauntletRewardDisplay::countText)
        .Field("claimButton", &GauntletRewardDisplay::claimButton)
        .Field("openButton", &GauntletRewardDisplay::openButton)
        .Field("lootItem", &GauntletRewardDisplay::lootItem)
        .Field("particle", &GauntletRewardDisplay::particle)
        .Field("claimClip", &GauntletRewardDisplay::claimClip)
        .Field("rewardMusic", &GauntletRewardDisplay::rewardMusic)
        .Method<&GauntletRewardDisplay::NextLootBox>("NextLootBox");
    using CrewSlot = GauntletPanel::CrewSlot;
    image.ValueType<CrewSlot>("", "GauntletCrewSlot")
        .Serializable()
        .Field("button", &CrewSlot::button)
        .Field("card", &CrewSlot::card)
        .Field("critText", &CrewSlot::critText)
        .Field("traitTexts", &CrewSlot::traitTexts)
        .Field("skillMarkers", &CrewSlot::skillMarkers)
        .Field("emptyView", &CrewSlot::emptyView)
        .Field("crewView", &CrewSlot::crewView)
        .Field("animation", &CrewSlot::animation);
    using TraitTexts = GauntletPanel::TraitTexts;
    image.ValueType<TraitTexts>("", "GauntletTraitTexts").Serializable().Field("texts", &TraitTexts::texts);
    using P = GauntletPanel;
    image.Class<P>("", "GauntletPanel")
        .Field("slots", &P::slots)
        .Field("skillCount", &P::skillCount)
        .Field("infoState", &P::infoState)
        .Field("rewardDisplay", &P::rewardDisplay)
        .Field("selectionView", &P::selectionView)
        .Field("infoView", &P::infoView)
        .Field("joinMomentView", &P::joinMomentView)
        .Field("runningView", &P::runningView)
        .Field("enteredView", &P::enteredView)
        .Field("closedView", &P::closedView)
        .Field("mainFrame", &P::mainFrame)
        .Field("statusRoot", &P::statusRoot)
        .Field("rulesPanel", &P::rulesPanel)
        .Field("defendInfoPopup", &P::defendInfoPopup)
        .Field("notFullHint", &P::notFullHint)
        .Field("layout", &P::layout)
        .Field("featuredSkills", &P::featuredSkills)
        .Field("traitTexts", &P::traitTexts)
        .Field("rankText", &P::rankText)
        .Field("scoreText", &P::scoreText)
        .Field("streakText", &P::streakText)
        .Field("openCountdownText", &P::openCountdownText)
        .Field("endCountdownText", &P::endCountdownText)
        .Field("leaderboardList", &P::leaderboardList)
        .Field("topToggle", &P::topToggle)
        .Field("streakItem", &P::streakItem)
        .Field("streakLabel", &P::streakLabel)
        .Field("leaderboardRankText", &P::leaderboardRankText)
        .Field("leaderboardScoreText", &P::leaderboardScoreText)
        .Field("rulesButton", &P::rulesButton)
        .Field("rulesCloseButton", &P::rulesCloseButton)
        .Field("joinButton", &P::joinButton)
        .Field("closeButton", &P::closeButton)
        .Field("selectButton", &P::selectButton)
        .Field("infoButton", &P::infoButton)
        .Field("joinMomentCloseButton", &P::joinMomentCloseButton)
        .Field("opponentsButton", &P::opponentsButton)
        .Field("defendInfoButton", &P::defendInfoButton)
        .Field("streakItemButton", &P::streakItemButton)
        .Field("headerImage", &P::headerImage)
        .Field("crewPicker", &P::crewPicker)
        .Field("crewPickerGroup", &P::crewPickerGroup)
        .Field("joinMusic", &P::joinMusic)
        .Field("joinClip", &P::joinClip);
}
}
