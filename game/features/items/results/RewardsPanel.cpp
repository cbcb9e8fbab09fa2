#include "game/features/items/results/RewardsPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/CrewXpSlider.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/ArenaResults.h"
#include "game/features/items/results/ConflictResults.h"
#include "game/features/items/results/ResultsUI.h"
#include "game/features/items/results/RewardRows.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/WarpButtons.h"
#include "game/features/ships/BattleLog.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::Results;

namespace
{
bool Empty(const Ref<Reward::List>& list) { return !list || list->Count() == 0; }

bool Revealed(const Ref<Reward>& reward)
{
    return reward && (reward->type == Reward::Type::Crew || reward->type == Reward::Type::Ship || reward->type == Reward::Type::VictoryPoints);
}

template <class T>
Ref<T> Panel()
{
    return UIMgr::get_exists() ? UIMgr::get_Instance()->FindPanel<T>() : nullptr;
}
} // namespace

bool& RewardsPanel::skipNext()
{
    static bool flag = false;
    return flag;
}
[[maybe_unused]] const bool s_SkipNextReset = (ScriptRuntime::RegisterResetHook("RewardsPanel.skipNext", [] { RewardsPanel::skipNext() = false; }), true);

// [SECTION] Static rules

void RewardsPanel::SortRewards(std::vector<Ref<Reward>>& rewards)
{
    std::stable_sort(rewards.begin(), rewards.end(), [](const Ref<Reward>& a, const Ref<Reward>& b) {
        const bool currencyA = a && a->type == Reward::Type::Currency, currencyB = b && b->type == Reward::Type::Currency;
        if (currencyA != currencyB)
            return currencyA;
        if (currencyA)
            return CurrencyUtils::DisplayPosition(CurrencyUtils::FromString(a->symbol)) <
                   CurrencyUtils::DisplayPosition(CurrencyUtils::FromString(b->symbol));
        return (a ? a->rarity : 0) > (b ? b->rarity : 0);
    });
}

void RewardsPanel::ShowLevelUpOrNext(const Ref<Rewards>& levelRewards, Action next)
{
    const Ref<Character> captain = Results::Captain();
    if (captain && captain->levelUpPending && Panel<LevelUpPanel>())
        LevelUpPanel::Build().LevelRewards(levelRewards).OnConfirm(std::move(next)).Show();
    else
        Results::Run(next);
}

RewardsPanel::Action RewardsPanel::PlayUnlockedAtMastery(int32_t level, MasteryReplay callback)
{
    return [level, callback] {
        if (callback)
            callback(level);
    };
}

std::vector<RewardsPanel::StarState> RewardsPanel::StarStates(int32_t count, float before, float after)
{
    std::vector<StarState> states;
    for (int32_t i = 0; i < count; ++i)
    {
        const float threshold = 100.0f * float(i + 1) / float(count);
        if (threshold <= before)
            states.push_back(StarState::Filled);
        else if (threshold <= after)
            states.push_back(StarState::Animated);
        else
            states.push_back(StarState::Empty);
    }
    return states;
}

std::pair<std::vector<Ref<Reward>>, std::vector<Ref<Reward>>> RewardsPanel::SplitRows(std::vector<Ref<Reward>> loot, const Ref<Reward>& xpTile,
                                                                                       int32_t xp)
{
    SortRewards(loot);
    size_t split = 0;
    while (split < loot.size() && loot[split] && loot[split]->type == Reward::Type::Currency)
        ++split;
    std::vector<Ref<Reward>> first(loot.begin(), loot.begin() + std::ptrdiff_t(split));
    std::vector<Ref<Reward>> second(loot.begin() + std::ptrdiff_t(split), loot.end());
    if (xp >= 1 && xpTile)
    {
        xpTile->quantity = xp;
        first.insert(first.begin(), xpTile);
    }
    return {std::move(first), std::move(second)};
}

bool RewardsPanel::LootSkipped(const Ref<Rewards>& rewards)
{
    if (!rewards)
        return true;
    if (Empty(rewards->loot) && Empty(rewards->secondaryLoot) && rewards->xp == 0)
        return true;
    if (!rewards->loot || rewards->loot->Count() != 1)
        return false;
    const Ref<Reward>& only = (*rewards->loot)[0];
    if (!only || only->type != Reward::Type::LevelGatedItem)
        return false;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<Character> captain = Results::Captain();
    const int32_t unlock = config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(String(Texts::kLevelGatedFeature)) : 0;
    return captain && captain->level < unlock;
}

// [SECTION] Builder

RewardsPanel::Builder RewardsPanel::Build() { return Builder(Panel<RewardsPanel>()); }

void RewardsPanel::Builder::Show()
{
    if (skipNext())
    {
        skipNext() = false;
        ShowLevelUpOrNext(m_Options.levelRewards, m_Options.onConfirm);
        return;
    }
    const Ref<RewardsPanel> panel = m_Panel;
    if (!panel)
        return;
    panel->m_OnConfirm = m_Options.onConfirm;
    panel->m_IsShuttle = m_Options.isShuttle;
    panel->m_OnSecondaryConfirm = m_Options.onSecondaryConfirm;
    panel->SetupPanel(m_Options);
    if (IsLiveObject(panel.Get()))
        panel->Open();
}

// [SECTION] Setup

Ref<ReravUveruv::CanvasGroup> RewardsPanel::RowGroup(int32_t row) const
{
    if (!display)
        return nullptr;
    switch (row)
    {
    case 0: return display->row1;
    case 1: return display->row2;
    case 2: return display->row3;
    case 3: return display->row4;
    default: return nullptr;
    }
}

Ref<RewardScrollView> RewardsPanel::RowView(int32_t row) const
{
    switch (row)
    {
    case 0: return rowView1;
    case 1: return rowView2;
    case 2: return rowView3;
    case 3: return rowView4;
    default: return nullptr;
    }
}

void RewardsPanel::HideAll()
{
    if (display)
    {
        for (const Ref<ReravUveruv::GameObject>& group :
             {display->levelUpHeader, display->successHeader, display->failureHeader, display->levelGroup, display->featureGroup,
              display->failureHints, display->crewGroup, display->narrativeGroup, display->masteryGroup, display->masteryUnlockedGroup,
              display->completionGroup, display->conflictProgressGroup, display->arenaGroup, display->statisticsGroup,
              display->warpContainer, display->successEffects, display->failureEffects, display->levelUpParticles})
            Results::SetActive(group, false);
        for (int32_t row = 0; row < kRowCount; ++row)
            Results::SetActive(RowGroup(row), false);
    }
    for (const Ref<ReravUveruv::UI::Button>& button : {confirmButton, levelUpConfirmButton, secondaryConfirmButton, secondaryLevelButton,
                                                       storeButton1, storeButton2, playUnlockedButton})
        Results::SetActive(button, false);
}

void RewardsPanel::PlaySound(const Ref<ReravUveruv::AudioClip>& clip)
{
    if (clip)
        UISoundMgr::PlayClip(clip);
}

void RewardsPanel::SetupPanel(Options options)
{
    HideAll();
    m_Options = std::move(options);
    const Options& o = m_Options;
    SetupWarpButtons();
    const Ref<Character> captain = Results::Captain();
    const int32_t level = captain ? captain->level : 0;
    if (o.levelUp)
    {
        PlaySound(levelUpSound);
        if (captain)
            captain->levelUpPending = false;
        if (display)
        {
            Results::SetActive(display->levelUpHeader, true);
            Results::SetActive(display->levelUpParticles, true);
            Results::SetActive(display->successEffects, true);
            Results::SetActive(display->levelGroup, true);
            Results::SetActive(display->featureGroup, true);
        }
        Results::SetText(titleText, LanguageManager::Get(String(Texts::kLevelUpTitleKey)));
        Results::SetText(levelText, std::to_string(level));
        if (featureContainer)
        {
            TransformExtensions::ClearChildren(featureContainer);
            if (featurePrefab)
                for (const Ref<GameFeature>& feature : LevelUpPanel::FeaturesUnlockedAt(level))
                {
                    const Ref<LevelRewardItem> entry = ReravUveruv::Object::Instantiate<LevelRewardItem>(featurePrefab);
                    entry->get_transform()->SetParent(featureContainer, false);
                    entry->Set(feature);
                }
        }
    }
    else if (o.success)
    {
        if (!o.dispute)
        {
            Results::SetText(titleText, LanguageManager::Get(String(Texts::kSuccessTitleKey)));
            if (display)
            {
                Results::SetActive(display->successHeader, true);
                Results::SetActive(display->successEffects, true);
            }
            if (successParticles)
                successParticles->Play();
        }
        PlaySound(successSound);
        if (o.masteryProgress && o.masteryProgress->progress)
        {
            if (display)
                Results::SetActive(display->masteryGroup, true);
            SetupMasteryInfo();
        }
    }
    else
    {
        if (!o.pvpResults)
        {
            if (display)
                Results::SetActive(display->failureHints, true);
            const bool ship = o.fromQuestType == 2;
            Results::SetText(failureHintText, LanguageManager::Get(String(ship ? Texts::kFailureHintShipKey : Texts::kFailureHintKey)));
            Results::SetActive(storeButton1, !ship);
            Results::SetActive(storeButton2, ship);
        }
        if (display)
        {
            Results::SetActive(display->failureHeader, true);
            Results::SetActive(display->failureEffects, true);
        }
        PlaySound(failureSound);
    }
    if (o.pvpResults)
        SetupPvpInfo();
    else if (display)
        Results::SetActive(display->crewGroup, o.crew.has_value());
    if (o.rewards && display)
    {
        Results::SetActive(display->row1, o.rewards->xp >= 1);
        Results::SetActive(display->row2, o.rewards->loot != nullptr);
        Results::SetActive(display->row3, o.rewards->secondaryLoot != nullptr);
        Results::SetActive(display->row4, o.rewards->tertiaryLoot != nullptr);
    }
    const bool narrative = !o.narrativeText.IsNull() && !o.narrativeText.ToUTF8().empty();
    if (display)
        Results::SetActive(display->narrativeGroup, narrative);
    if (narrative)
        Results::SetText(narrativeText, o.narrativeText);
    Results::SetActive(levelUpConfirmButton, o.levelUp);
    Results::SetActive(confirmButton, !o.levelUp);
    Results::SetActive(secondaryConfirmButton, bool(o.onSecondaryConfirm) && !o.levelUp);
    SetupSecondaryLevelButton();
    StopAllCoroutines();
    CompletePhaseTweens();
    StartCoroutine(Sequence(++m_Generation));
    if (o.pvpResults && o.battleStats)
        StartCoroutine(AnimateStatistics(m_Generation));
}

void RewardsPanel::SetupWarpButtons()
{
    const bool shown = m_Options.warpQuest && warpButtons;
    if (display)
        Results::SetActive(display->warpContainer, shown);
    if (!shown)
        return;
    const WeakRef<RewardsPanel> self(this);
    const Ref<Rewards> levelRewards = m_Options.levelRewards;
    warpButtons->Set(
        m_Options.warpQuest, m_Options.warpMastery, m_Options.warpState, m_Options.warpComplete,
        [self] {
            if (const Ref<RewardsPanel> panel = self.Lock(); panel && IsLiveObject(panel.Get()))
                panel->Close();
        },
        [levelRewards](Action next) { ShowLevelUpOrNext(levelRewards, std::move(next)); });
    Results::SetActive(warpButtons, true);
    warpButtons->Show();
}

void RewardsPanel::SetupPvpInfo()
{
    if (display)
        Results::SetActive(display->arenaGroup, true);
    const Ref<PvpResults> results = ReravUveruv::As<PvpResults>(m_Options.pvpResults.Get());
    const Ref<Character> captain = Results::Captain();
    const Ref<Division> division = results && captain ? captain->FindPvpDivision(results->divisionId) : nullptr;
    const DivisionRanks ranks = ArenaDivisions::RanksOf(division);
    Results::SetText(rankText, std::to_string(ranks.rank));
    Results::SetText(rankChangeText, ranks.secondRank < ranks.rank ? LanguageManager::Get(String(Texts::kRankChangedKey)) : String(""));
    Results::SetText(rankLabelText, LanguageManager::Get(String(ranks.secondRank == ranks.rank ? Texts::kRankSameKey : Texts::kRankUpKey)));
    if (const auto& stats = m_Options.battleStats)
    {
        if (display)
            Results::SetActive(display->statisticsGroup, true);
        const ShipStats* sides[] = {&stats->first, &stats->second};
        const Ref<PVPStats> views[] = {playerStats, opponentStats};
        for (size_t side = 0; side < 2; ++side)
        {
            const Ref<PVPStats>& view = views[side];
            if (!view)
                continue;
            const ShipStats& s = *sides[side];
            if (view->icon)
                view->icon->set_ImageRef(s.icon);
            const std::string rows[kStatisticRows] = {std::to_string(s.damageDealt), std::to_string(s.percentHullRemaining) + Texts::kPercentSuffix,
                                                      std::to_string(s.shieldsRecovered), std::to_string(s.HitPercentage()) + Texts::kPercentSuffix};
            for (size_t row = 0; row < size_t(kStatisticRows); ++row)
            {
                if (view->texts && row < view->texts->GetLength())
                    Results::SetText((*view->texts)[row], rows[row]);
                if (view->bars && row < view->bars->GetLength())
                    if (const Ref<ReravUveruv::UI::Slider>& bar = (*view->bars)[row])
                        m_PhaseTweens.push_back(Tween::Tweens::Value(bar, 0.0f, kStatisticsResetSeconds));
            }
        }
    }
    Results::SetText(pvpHeaderText, LanguageManager::Get(String(Texts::kPvpHeaderKey)));
    Results::SetText(pvpSubheaderText, LanguageManager::Get(String(Texts::kPvpSubheaderKey)));
}

std::array<RewardsPanel::BarTarget, RewardsPanel::kStatisticRows> RewardsPanel::StatisticTargets(const ShipStats& player, const ShipStats& opponent)
{
    std::array<BarTarget, kStatisticRows> targets;
    const auto share = [](BarTarget& target, int64_t a, int64_t b) {
        const double sum = double(a) + double(b);
        target.value[0] = sum > 0 ? float(double(a) / sum) : 0.0f;
        target.value[1] = sum > 0 ? float(double(b) / sum) : 0.0f;
        target.seconds[0] = target.seconds[1] = kStatisticsBarSeconds;
    };
    const auto percent = [](BarTarget& target, int32_t a, int32_t b) {
        const int32_t values[2] = {a, b};
        for (size_t side = 0; side < 2; ++side)
        {
            target.value[side] = float(values[side]) / 100.0f;
            target.seconds[side] = target.value[side] * kStatisticsBarSeconds;
        }
    };
    share(targets[0], player.damageDealt, opponent.damageDealt);
    percent(targets[1], player.percentHullRemaining, opponent.percentHullRemaining);
    share(targets[2], player.shieldsRecovered, opponent.shieldsRecovered);
    percent(targets[3], player.HitPercentage(), opponent.HitPercentage());
    return targets;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef RewardsPanel::AnimateStatistics(uint32_t generation)
{
    co_yield ReravUveruv::WaitForSeconds::Create(kStatisticsWait);
    for (int32_t row = 0; row < kStatisticRows; ++row)
    {
        if (generation != m_Generation || !m_Options.battleStats)
            co_return;
        const BarTarget target = StatisticTargets(m_Options.battleStats->first, m_Options.battleStats->second)[size_t(row)];
        const Ref<PVPStats> views[] = {playerStats, opponentStats};
        for (size_t side = 0; side < 2; ++side)
            if (views[side] && views[side]->bars && size_t(row) < views[side]->bars->GetLength())
                if (const Ref<ReravUveruv::UI::Slider>& bar = (*views[side]->bars)[size_t(row)])
                    m_PhaseTweens.push_back(Tween::Tweens::Value(bar, target.value[side], target.seconds[side]));
        co_yield ReravUveruv::WaitForSeconds::Create(kStatisticsWait);
    }
}

void RewardsPanel::SetupSecondaryLevelButton()
{
    Results::SetActive(secondaryLevelButton, false);
    Results::Unwire(secondaryLevelButton);
    const Ref<Character> captain = Results::Captain();
    if (!m_Options.levelUp || !captain || !LevelUpPanel::ShuttlesUnlockAt(captain->level))
        return;
    Results::SetActive(secondaryLevelButton, true);
    Results::SetText(secondaryLevelText, LanguageManager::Get(String(Texts::kGoToShuttlesKey)));
    Results::Wire(secondaryLevelButton, this, &RewardsPanel::OnSecondaryLevel);
}

void RewardsPanel::SetupMasteryInfo()
{
    const Ref<CompletionProgress> entry = m_Options.masteryProgress->progress;
    if (display)
        Results::SetActive(display->masteryUnlockedGroup, false);
    Results::SetText(masteryNameText, MasteryUtils::ToLocalizedName(entry->masteryLevel));
    const int32_t levelIndex = int32_t(entry->masteryLevel);
    if (difficultySprite && difficultySprites && levelIndex >= 0 && size_t(levelIndex) < difficultySprites->GetLength())
        difficultySprite->set_sprite((*difficultySprites)[size_t(levelIndex)]);
    const float before = entry->before ? entry->before->get_PercentComplete() : 0.0f;
    const float after = entry->after ? entry->after->get_PercentComplete() : 0.0f;
    if (m_StarSequence)
        m_StarSequence->Kill();
    m_StarSequence = Tween::Sequence::Create();
    m_StarSequence->AppendInterval(kStarInterval);
    const int32_t count = stars ? int32_t(stars->GetLength()) : 0;
    const std::vector<StarState> states = StarStates(count, before, after);
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<ReravUveruv::UI::Graphic> star = (*stars)[size_t(i)];
        if (!star)
            continue;
        star->set_color(states[size_t(i)] == StarState::Filled ? starFilledColor : starEmptyColor);
        if (states[size_t(i)] != StarState::Animated)
            continue;
        m_StarSequence->Append(Tween::Tweens::Color(star, starFilledColor, kStarColorSeconds));
        auto punch = Tween::Tweens::PunchScale(star->get_transform(), Vector3(1.0f, 1.2f, 1.0f), kStarPunchSeconds, 1, kStarPunchElasticity);
        punch->SetEase(Tween::Ease::InBack);
        m_StarSequence->Join(punch);
    }
    if (display)
        Results::SetActive(display->completionGroup, true);
    const int32_t v = std::max(entry->before ? entry->before->done : 0, entry->after ? entry->after->done : 0);
    const int32_t type = m_Options.fromQuestType;
    if (v >= 1 && v <= 3 && (type == 0 || type == 2))
        Results::SetText(masteryCaptionText,
                         LanguageManager::Get(String(std::string(Texts::kMasteryCaptionPrefix) +
                                                     (type == 0 ? Texts::kMasteryCaptionAwayTeam : Texts::kMasteryCaptionShip) +
                                                     std::to_string(v))));
    else
        Results::SetText(masteryCaptionText, String(""));
    const Ref<Completion> conflict = ConflictCompletions::Of(m_Options.conflictProgress);
    const bool counted = conflict && conflict->total >= 1;
    if (display)
        Results::SetActive(display->conflictProgressGroup, counted);
    if (counted)
    {
        Results::SetText(conflictDoneText, std::to_string(conflict->done));
        std::string total = Texts::kConflictProgressFormat;
        total.replace(total.find("{1}"), 3, std::to_string(conflict->total));
        Results::SetText(conflictTotalText, total);
    }
    Results::SetActive(playUnlockedButton, false);
    const Ref<Account> account = Account::get_Instance();
    const int32_t unlocked = m_Options.masteryProgress->unlockedMastery;
    if (account && account->npeComplete && unlocked != -1 && !MasteryUtils::LevelLocked(MasteryLevel(unlocked)))
        StartCoroutine(MasteryUnlocked(unlocked, m_Generation));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef RewardsPanel::MasteryUnlocked(int32_t level, uint32_t generation)
{
    while (m_StarSequence && m_StarSequence->IsActive() && !m_StarSequence->IsComplete())
        co_yield nullptr;
    co_yield ReravUveruv::WaitForSeconds::Create(2.0f);
    if (generation != m_Generation)
        co_return;
    if (display)
    {
        Results::SetActive(display->masteryUnlockedGroup, true);
        Results::SetActive(display->completionGroup, false);
    }
    Results::SetText(masteryNameText, MasteryUtils::ToLocalizedName(MasteryLevel(level)));
    if (difficultySprite && difficultySprites && level >= 0 && size_t(level) < difficultySprites->GetLength())
        difficultySprite->set_sprite((*difficultySprites)[size_t(level)]);
    if (stars)
        for (size_t i = 0; i < stars->GetLength(); ++i)
            if (const Ref<ReravUveruv::UI::Graphic> star = (*stars)[i])
                star->set_color(starEmptyColor);
    Results::SetActive(playUnlockedButton, true);
    Results::SetText(playUnlockedText, LanguageManager::Get(String(Texts::kPlayUnlockedKey), MasteryUtils::ToLocalizedName(MasteryLevel(level))));
}

// [SECTION] The sequence

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef RewardsPanel::Wait(float seconds)
{
    m_PhaseSkipped = false;
    float elapsed = 0.0f;
    while (elapsed + 1e-5f < seconds && !m_PhaseSkipped)
    {
        co_yield nullptr;
        elapsed += ReravUveruv::Time::get_deltaTime();
    }
    m_PhaseSkipped = false;
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef RewardsPanel::Sequence(uint32_t generation)
{
    m_Phase = Phase::Starting;
    co_yield Wait(kCrewStartDelay);
    if (generation != m_Generation)
        co_return;
    m_Phase = Phase::CrewExperience;
    AnimateCrew();
    m_Phase = Phase::Rows;
    const Ref<Rewards> rewards = m_Options.rewards;
    if (LootSkipped(rewards))
    {
        m_Phase = Phase::Done;
        co_return;
    }
    if (!m_XpReward)
        Start();
    auto [first, second] = SplitRows(RewardRows::ToVector(rewards->loot), m_XpReward, rewards->xp);
    co_yield Wait(kRowWait);
    if (!first.empty())
    {
        if (display)
            Results::SetActive(display->row1, true);
        FadeAndFill(0, first);
        co_yield Wait(kRowWait);
    }
    FadeAndFill(1, second);
    if (!Empty(rewards->secondaryLoot))
    {
        co_yield Wait(kRowWait);
        FadeAndFill(2, RewardRows::ToVector(rewards->secondaryLoot));
    }
    if (!Empty(rewards->tertiaryLoot))
    {
        co_yield Wait(kRowWait);
        FadeAndFill(3, RewardRows::ToVector(rewards->tertiaryLoot));
    }
    m_Phase = Phase::Reveals;
    if (!Empty(rewards->loot))
    {
        co_yield Wait(specialRewardStartDelay);
        for (const Ref<Reward>& reward : RewardRows::ToVector(rewards->loot))
        {
            if (generation != m_Generation)
                co_return;
            if (Revealed(reward))
            {
                RevealNext(reward);
                co_yield Wait(kRevealWait);
            }
            else
                co_yield Wait(kPlainWait);
        }
    }
    m_Phase = Phase::Done;
}

void RewardsPanel::AnimateCrew()
{
    m_CrewCards.clear();
    if (!m_Options.crew)
        return;
    const CrewArray& crew = *m_Options.crew;
    const Ref<Rewards> rewards = m_Options.rewards;
    for (size_t i = 0; i < crew.size(); ++i)
    {
        if (!crewCardPrefab || !crewContainer)
            return;
        const Ref<CrewCard> card = ReravUveruv::Object::Instantiate<CrewCard>(crewCardPrefab);
        card->get_transform()->SetParent(crewContainer, false);
        m_CrewCards.push_back(card);
        Ref<CrewXpSlider> slider;
        if (rewards && rewards->crewXp && xpSliderPrefab)
        {
            slider = ReravUveruv::Object::Instantiate<CrewXpSlider>(xpSliderPrefab);
            slider->get_transform()->SetParent(card->get_transform(), false);
        }
        const Ref<Crew>& member = crew[i];
        card->get_gameObject()->SetActive(bool(member));
        if (!member)
            continue;
        card->set_crew(member);
        if (!IsLiveObject(card.Get()))
            continue;
        if (const Ref<ExpeditionCrewCardDecorator> decorator = card->GetComponentInChildren<ExpeditionCrewCardDecorator>(true))
        {
            decorator->Init(Ref<ExpeditionContent>(ReravUveruv::As<ExpeditionContent>(m_Options.expedition.Get())), card);
            if (!IsLiveObject(card.Get()))
                continue;
        }
        const Ref<CrewXPReward> xp = rewards ? rewards->XpForCrew(member->id) : nullptr;
        const Ref<ReravUveruv::CanvasGroup> group = card->GetComponent<ReravUveruv::CanvasGroup>();
        if (!group)
            continue;
        group->set_alpha(0.0f);
        auto fade = Tween::Tweens::Fade(group, 1.0f, kCrewFadeSeconds);
        fade->SetDelay(kCrewFadeSeconds * float(i));
        const WeakRef<CrewXpSlider> weakSlider(slider.Get());
        const WeakRef<RewardsPanel> self(this);
        const Ref<Crew> shown = member;
        fade->OnComplete([weakSlider, self, shown, xp] {
            const Ref<CrewXpSlider> bar = weakSlider.Lock();
            const Ref<RewardsPanel> panel = self.Lock();
            if (bar && xp && panel && IsLiveObject(bar.Get()) && IsLiveObject(panel.Get()))
                panel->StartCoroutine(bar->AnimateXpGain(shown, xp->xp, xp->bonusXp));
        });
        m_PhaseTweens.push_back(fade);
    }
}

void RewardsPanel::FadeAndFill(int32_t row, std::vector<Ref<Reward>> rewards)
{
    const Ref<ReravUveruv::CanvasGroup> group = RowGroup(row);
    const WeakRef<RewardsPanel> self(this);
    const uint32_t generation = m_Generation;
    auto fill = [self, row, rewards, generation] {
        const Ref<RewardsPanel> panel = self.Lock();
        if (!panel || !IsLiveObject(panel.Get()) || panel->m_Generation != generation)
            return;
        if (const Ref<RewardScrollView> view = panel->RowView(row))
        {
            std::vector<Ref<ItemDisplay>> tiles = RewardRows::Set(*view, &rewards, true, panel->hideAmounts);
            panel->m_RowTiles.insert(panel->m_RowTiles.end(), tiles.begin(), tiles.end());
        }
    };
    if (!group)
    {
        fill();
        return;
    }
    auto fade = Tween::Tweens::Fade(group, 1.0f, kRowFadeSeconds);
    fade->OnComplete(fill);
    m_PhaseTweens.push_back(fade);
}

void RewardsPanel::RevealNext(const Ref<Reward>& reward)
{
    if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get())
        popup->ShowReward(reward, Vector3::zero(), Vector3::zero(), kRevealHold, String(), false);
}

void RewardsPanel::CompletePhaseTweens()
{
    // Completing a tween can run a fill that starts more; those complete in the next round.
    for (int round = 0; round < 4 && (!m_PhaseTweens.empty() || !m_RowTiles.empty()); ++round)
    {
        std::vector<Tween::TweenRef> tweens = std::move(m_PhaseTweens);
        m_PhaseTweens.clear();
        for (const Tween::TweenRef& tween : tweens)
            if (tween && tween->IsActive())
                tween->Complete();
        std::vector<Ref<ItemDisplay>> tiles = std::move(m_RowTiles);
        m_RowTiles.clear();
        for (const Ref<ItemDisplay>& tile : tiles)
            if (IsLiveObject(tile.Get()))
            {
                Tween::Tweens::Kill(tile.Get(), true);
                Tween::Tweens::Kill(tile->get_transform().Get(), true);
                if (tile->fadeGroup)
                    Tween::Tweens::Kill(tile->fadeGroup.Get(), true);
            }
    }
}

void RewardsPanel::Tap()
{
    if (m_Phase == Phase::Idle || m_Phase == Phase::Done)
    {
        CompletePhaseTweens();
        return;
    }
    CompletePhaseTweens();
    if (m_Phase == Phase::Reveals)
        if (const Ref<SpecialRewardPopup> popup = SpecialRewardPopup::Get(); popup && popup->get_Entered())
            popup->Skip();
    m_PhaseSkipped = true;
}

// [SECTION] Buttons

void RewardsPanel::AfterDelay(float seconds, Action action)
{
    auto delay = Tween::Sequence::Create();
    delay->AppendInterval(seconds);
    delay->AppendCallback(std::move(action));
}

void RewardsPanel::OnConfirm()
{
    if (m_IsShuttle && UIMgr::get_exists())
        UIMgr::get_Instance()->GotoPanel<ShuttleBayPanel>();
    const Ref<Rewards> levelRewards = m_Options.levelRewards;
    const Action next = m_OnConfirm;
    Close();
    AfterDelay(kHandOverDelay, [levelRewards, next] { ShowLevelUpOrNext(levelRewards, next); });
}

void RewardsPanel::OnLevelUpConfirm()
{
    const Ref<Rewards> levelRewards = m_Options.levelRewards;
    const Action next = m_OnConfirm;
    Close();
    AfterDelay(kHandOverDelay, [levelRewards, next] { ShowLevelUpOrNext(levelRewards, next); });
}

void RewardsPanel::OnSecondaryConfirm()
{
    const Ref<Rewards> levelRewards = m_Options.levelRewards;
    const Action next = m_OnSecondaryConfirm;
    Close();
    ShowLevelUpOrNext(levelRewards, next);
}

void RewardsPanel::OnSecondaryLevel()
{
    Close();
    LevelUpPanel::ToggleShuttleBay();
    Results::SetActive(secondaryLevelButton, false);
}

void RewardsPanel::OnPlayUnlocked()
{
    const Ref<MasteryProgress> progress = m_Options.masteryProgress;
    const MasteryReplay callback = m_Options.masteryCallback;
    if (!progress || progress->unlockedMastery == -1 || !callback)
        return;
    const Ref<Rewards> levelRewards = m_Options.levelRewards;
    const int32_t level = progress->unlockedMastery;
    Close();
    AfterDelay(kHandOverDelay, [levelRewards, level, callback] { ShowLevelUpOrNext(levelRewards, PlayUnlockedAtMastery(level, callback)); });
}

void RewardsPanel::OnCrewHint()
{
    Close();
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->GotoPanel<CrewDetailsPanel>();
}

void RewardsPanel::OnStore()
{
    Close();
    StoreFront::OpenLayout(String(Texts::kFailureStoreSection), nullptr);
}

// [SECTION] Lifecycle

void RewardsPanel::Start()
{
    if (m_XpReward)
        return;
    Results::Wire(confirmButton, this, &RewardsPanel::OnConfirm);
    Results::Wire(levelUpConfirmButton, this, &RewardsPanel::OnLevelUpConfirm);
    Results::Wire(secondaryConfirmButton, this, &RewardsPanel::OnSecondaryConfirm);
    Results::Wire(crewHintButton, this, &RewardsPanel::OnCrewHint);
    Results::Wire(storeButton1, this, &RewardsPanel::OnStore);
    Results::Wire(storeButton2, this, &RewardsPanel::OnStore);
    Results::Wire(playUnlockedButton, this, &RewardsPanel::OnPlayUnlocked);
    Results::Wire(skipButton, this, &RewardsPanel::Tap);
    if (display)
    {
        Results::SetActive(display->successEffects, false);
        Results::SetActive(display->failureEffects, false);
    }
    m_XpReward = ScriptRuntime::New<Reward>();
    m_XpReward->type = Reward::Type::Currency;
    m_XpReward->name = LanguageManager::Get(String(Texts::kXpNameKey));
    m_XpReward->icon = ImageRef::New(String(Texts::kXpIcon));
    m_XpReward->rarity = -1;
}

void RewardsPanel::OnEnter()
{
    for (int32_t row = 0; row < kRowCount; ++row)
    {
        if (const Ref<ReravUveruv::CanvasGroup> group = RowGroup(row))
            group->set_alpha(0.0f);
        if (const Ref<RewardScrollView> view = RowView(row))
            view->Reset();
    }
}

void RewardsPanel::OnExit()
{
    ++m_Generation;
    m_OnConfirm = nullptr;
    m_OnSecondaryConfirm = nullptr;
    m_Options = Options();
    m_IsShuttle = false;
    m_Phase = Phase::Idle;
    m_CrewCards.clear();
    for (const Ref<ReravUveruv::Transform>& container : {crewContainer, featureContainer})
        if (container)
            TransformExtensions::ClearChildren(container);
    if (display)
        for (const Ref<ReravUveruv::GameObject>& effect : {display->successEffects, display->failureEffects, display->levelUpParticles})
            Results::SetActive(effect, false);
    if (successParticles)
        successParticles->Stop();
    for (const Tween::TweenRef& tween : m_PhaseTweens)
        if (tween)
            tween->Kill();
    m_PhaseTweens.clear();
    m_RowTiles.clear();
    if (m_StarSequence)
        m_StarSequence->Kill();
    m_StarSequence = nullptr;
    StopAllCoroutines();
    if (const Ref<Character> captain = Results::Captain())
        captain->ClearAllTiredCrew();
}

void RegisterRewardsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RewardsPanel::DisplayObjects>("", "RewardsPanel/DisplayObjects")
        .Field("levelUpHeader", &RewardsPanel::DisplayObjects::levelUpHeader)
        .Field("successHeader", &RewardsPanel::DisplayObjects::successHeader)
        .Field("failureHeader", &RewardsPanel::DisplayObjects::failureHeader)
        .Field("levelGroup", &RewardsPanel::DisplayObjects::levelGroup)
        .Field("featureGroup", &RewardsPanel::DisplayObjects::featureGroup)
        .Field("failureHints", &RewardsPanel::DisplayObjects::failureHints)
        .Field("crewGroup", &RewardsPanel::DisplayObjects::crewGroup)
        .Field("narrativeGroup", &RewardsPanel::DisplayObjects::narrativeGroup)
        .Field("masteryGroup", &RewardsPanel::DisplayObjects::masteryGroup)
        .Field("masteryUnlockedGroup", &RewardsPanel::DisplayObjects::masteryUnlockedGroup)
        .Field("completionGroup", &RewardsPanel::DisplayObjects::completionGroup)
        .Field("conflictProgressGroup", &RewardsPanel::DisplayObjects::conflictProgressGroup)
        .Field("arenaGroup", &RewardsPanel::DisplayObjects::arenaGroup)
        .Field("statisticsGroup", &RewardsPanel::DisplayObjects::statisticsGroup)
        .Field("warpContainer", &RewardsPanel::DisplayObjects::warpContainer)
        .Field("successEffects", &RewardsPanel::DisplayObjects::successEffects)
        .Field("failureEffects", &RewardsPanel::DisplayObjects::failureEffects)
        .Field("levelUpParticles", &RewardsPanel::DisplayObjects::levelUpParticles)
        .Field("row1", &RewardsPanel::DisplayObjects::row1)
        .Field("row2", &RewardsPanel::DisplayObjects::row2)
        .Field("row3", &RewardsPanel::DisplayObjects::row3)
        .Field("row4", &RewardsPanel::DisplayObjects::row4);
    image.Class<RewardsPanel::PVPStats>("", "RewardsPanel/PVPStats")
        .Field("icon", &RewardsPanel::PVPStats::icon)
        .Field("texts", &RewardsPanel::PVPStats::texts)
        .Field("bars", &RewardsPanel::PVPStats::bars);
    RegisterArenaResultClasses(image);
    RegisterWarpButtonClasses(image);
    image.Class<RewardsPanel>("", "RewardsPanel")
        .Field("display", &RewardsPanel::display)
        .Field("rowView1", &RewardsPanel::rowView1)
        .Field("rowView2", &RewardsPanel::rowView2)
        .Field("rowView3", &RewardsPanel::rowView3)
        .Field("rowView4", &RewardsPanel::rowView4)
        .Field("titleText", &RewardsPanel::titleText)
        .Field("levelText", &RewardsPanel::levelText)
        .Field("narrativeText", &RewardsPanel::narrativeText)
        .Field("failureHintText", &RewardsPanel::failureHintText)
        .Field("masteryNameText", &RewardsPanel::masteryNameText)
        .Field("masteryCaptionText", &RewardsPanel::masteryCaptionText)
        .Field("playUnlockedText", &RewardsPanel::playUnlockedText)
        .Field("conflictDoneText", &RewardsPanel::conflictDoneText)
        .Field("conflictTotalText", &RewardsPanel::conflictTotalText)
        .Field("crewContainer", &RewardsPanel::crewContainer)
        .Field("featureContainer", &RewardsPanel::featureContainer)
        .Field("crewCardPrefab", &RewardsPanel::crewCardPrefab)
        .Field("xpSliderPrefab", &RewardsPanel::xpSliderPrefab)
        .Field("featurePrefab", &RewardsPanel::featurePrefab)
        .Field("confirmButton", &RewardsPanel::confirmButton)
        .Field("levelUpConfirmButton", &RewardsPanel::levelUpConfirmButton)
        .Field("secondaryConfirmButton", &RewardsPanel::secondaryConfirmButton)
        .Field("secondaryLevelButton", &RewardsPanel::secondaryLevelButton)
        .Field("crewHintButton", &RewardsPanel::crewHintButton)
        .Field("storeButton1", &RewardsPanel::storeButton1)
        .Field("storeButton2", &RewardsPanel::storeButton2)
        .Field("playUnlockedButton", &RewardsPanel::playUnlockedButton)
        .Field("skipButton", &RewardsPanel::skipButton)
        .Field("secondaryLevelText", &RewardsPanel::secondaryLevelText)
        .Field("rankText", &RewardsPanel::rankText)
        .Field("rankChangeText", &RewardsPanel::rankChangeText)
        .Field("rankLabelText", &RewardsPanel::rankLabelText)
        .Field("pvpHeaderText", &RewardsPanel::pvpHeaderText)
        .Field("pvpSubheaderText", &RewardsPanel::pvpSubheaderText)
        .Field("playerStats", &RewardsPanel::playerStats)
        .Field("opponentStats", &RewardsPanel::opponentStats)
        .Field("warpButtons", &RewardsPanel::warpButtons)
        .Field("difficultySprite", &RewardsPanel::difficultySprite)
        .Field("difficultySprites", &RewardsPanel::difficultySprites)
        .Field("stars", &RewardsPanel::stars)
        .Field("starFilledColor", &RewardsPanel::starFilledColor)
        .Field("starEmptyColor", &RewardsPanel::starEmptyColor)
        .Field("successParticles", &RewardsPanel::successParticles)
        .Field("levelUpSound", &RewardsPanel::levelUpSound)
        .Field("successSound", &RewardsPanel::successSound)
        .Field("failureSound", &RewardsPanel::failureSound)
        .Field("specialRewardStartDelay", &RewardsPanel::specialRewardStartDelay)
        .Field("hideAmounts", &RewardsPanel::hideAmounts)
        .Method<&RewardsPanel::Start>("Start");
}
}
