#include "game/features/store/DailyActivityPanel.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/store/DailyRewards.h"
#include "game/features/store/DailyRewardsPanel.h"
#include "game/features/store/Entitlements.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/Yielders.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/Extensions.h"
#include "game/util/TextFormat.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace Game
{
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Category = DailyActivity::Category;
namespace ScreenText = Protocol::DailyScreen;

namespace
{
Delegate<void()> DailyPopulateHandler(DailyActivityPanel* panel)
{
    return Delegate<void()>::Bind<static_cast<void (DailyActivityPanel::*)()>(&DailyActivityPanel::PopulateDailyActivities)>(
        Ref<DailyActivityPanel>(panel));
}
Delegate<void()> DailyRedrawHandler(DailyActivityPanel* panel)
{
    return Delegate<void()>::Bind<&DailyActivityPanel::RedrawMonthlyCardPrefabs>(Ref<DailyActivityPanel>(panel));
}
Delegate<void()> DailyTickHandler(DailyActivityPanel* panel)
{
    return Delegate<void()>::Bind<&DailyActivityPanel::UpdateRefreshTimerWithDataRefresh>(Ref<DailyActivityPanel>(panel));
}

// A copy of the captain's list: an entry's set-up may reach the server's objects.
std::vector<Ref<DailyActivity>> DailyActivitiesOf(const Ref<Character>& captain)
{
    std::vector<Ref<DailyActivity>> activities;
    for (int32_t i = 0; i < captain->dailyActivities->Count(); ++i)
        activities.push_back((*captain->dailyActivities)[i]);
    return activities;
}

bool DailyIsFirstCard(Category category) { return category == Category::MonthlyCard || category == Category::MonthlyCardBonus; }
bool DailyIsSecondCard(Category category) { return category == Category::PremiumCard || category == Category::PremiumCardBonus; }

Ref<Entitlement> DailyOwnedCard(const Ref<MonthlyOffer>& offer)
{
    const Ref<Account> account = Account::get_Instance();
    return offer && account && account->entitlements ? account->entitlements->FindOwnedDetailed(offer->Text(2)) : nullptr;
}

void DailyWireToggle(const Ref<ReravUveruv::UI::Toggle>& toggle, DailyActivityPanel* panel, void (DailyActivityPanel::*member)(bool))
{
    if (!toggle || !IsLiveObject(toggle.Get()) || !toggle->onValueChanged)
        return;
    toggle->onValueChanged->RemoveAllListeners();
    if (!member)
        return;
    const ScriptRuntime::WeakRef<DailyActivityPanel> weak(panel);
    toggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak, member](bool on) {
        if (const Ref<DailyActivityPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
            (live.Get()->*member)(on);
    }));
}

void DailySetTopBar(const Ref<TopHudBar>& bar, bool inside)
{
    if (!bar || !IsLiveObject(bar.Get()))
        return;
    bar->showDailyActivitiesButton = !inside;
    bar->showEnergy = inside;
    bar->UpdateVisibility();
}
}

int32_t DailyActivityPanel::get_Layer() { return ScreenText::kLayer; }

// [SECTION] Order

namespace
{
struct SortKey
{
    int32_t sortClass;
    int32_t priority;
    int64_t id;
};

SortKey SortKeyOf(const DailyActivityPanel::EntryRef& entry)
{
    return {entry->get_SortOrder(), entry->activity ? entry->activity->sortPriority : 0,
            entry->activity ? int64_t(entry->activity->id) : 0};
}

bool SortsBefore(const SortKey& a, const SortKey& b)
{
    if (a.sortClass != b.sortClass)
        return a.sortClass > b.sortClass;
    if (a.priority != b.priority)
        return a.priority > b.priority;
    return a.id < b.id;
}
}

bool DailyActivityPanel::CompareForSorting(const EntryRef& a, const EntryRef& b) { return SortsBefore(SortKeyOf(a), SortKeyOf(b)); }

void DailyActivityPanel::SortEntries(std::vector<EntryRef>& entries)
{
    // Each entry's key is read once: the sort class asks the activity's claim state.
    std::vector<std::pair<SortKey, EntryRef>> keyed;
    keyed.reserve(entries.size());
    for (EntryRef& entry : entries)
        keyed.emplace_back(SortKeyOf(entry), std::move(entry));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return SortsBefore(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); ++i)
        entries[i] = std::move(keyed[i].second);
}

// [SECTION] Lifecycle

void DailyActivityPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (closeButton && IsLiveObject(closeButton.Get()))
    {
        closeButton->get_onClick()->RemoveAllListeners();
        const ScriptRuntime::WeakRef<DailyActivityPanel> weak(this);
        closeButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            if (const Ref<DailyActivityPanel> live = weak.Lock(); live && IsLiveObject(live.Get()))
                live->Close();
        }));
    }
    DailySetTopBar(topHudBar, true);
    UIExtensions::SetVisible(emptyNotice, false);
    Subscribe(true);
    const Ref<Character> captain = Account::get_Captain();
    if (captain && captain->dailyActivitiesRefresh.get_IsComplete())
    {
        ClearList();
        RefreshMissions();
    }
    else
    {
        UIMgr::SetUILocked(false);
        PopulateDailyActivities();
    }
    if (!IsLiveObject(this))
        return;
    DailyWireToggle(dailyTab, this, &DailyActivityPanel::PopulateDailyActivities);
    DailyWireToggle(achievementTab, this, &DailyActivityPanel::PopulateAchievements);
}

void DailyActivityPanel::OnExit()
{
    UIPanel::OnExit();
    if (closeButton && IsLiveObject(closeButton.Get()))
        closeButton->get_onClick()->RemoveAllListeners();
    DailySetTopBar(topHudBar, false);
    ClearList();
    Subscribe(false);
    CancelDailyRewardDataRefreshCoroutine();
    CancelMonthlyCardTimeCoroutine();
    DisableTimerUpdate();
    DailyWireToggle(dailyTab, this, nullptr);
    DailyWireToggle(achievementTab, this, nullptr);
    if (dailyTab && IsLiveObject(dailyTab.Get()))
        dailyTab->set_isOn(true);
}

void DailyActivityPanel::OnDestroy()
{
    Subscribe(false);
    DisableTimerUpdate();
    UIPanel::OnDestroy();
}

void DailyActivityPanel::Subscribe(bool on)
{
    const Ref<Character> captain = Account::get_Captain();
    if (m_Subscribed)
    {
        EntitlementInfo::OnEntitlementsUpdated() -= DailyRedrawHandler(this);
        if (captain)
        {
            captain->remove_DailyRewardsStateChanged(DailyPopulateHandler(this));
            captain->remove_DailyActivitiesRefreshed(DailyPopulateHandler(this));
        }
        m_Subscribed = false;
    }
    if (!on)
        return;
    EntitlementInfo::OnEntitlementsUpdated() += DailyRedrawHandler(this);
    if (captain)
    {
        captain->add_DailyRewardsStateChanged(DailyPopulateHandler(this));
        captain->add_DailyActivitiesRefreshed(DailyPopulateHandler(this));
    }
    m_Subscribed = true;
}

// [SECTION] The tabs

DailyActivityPanel::EntryRef DailyActivityPanel::NewEntry()
{
    if (!entryTemplate)
        return nullptr;
    const EntryRef entry = ReravUveruv::Object::Instantiate<DailyActivityPrefab>(entryTemplate);
    entry->get_gameObject()->SetActive(true);
    return entry;
}

void DailyActivityPanel::PopulateDailyActivities(bool on)
{
    if (on)
        PopulateDailyActivities();
}

void DailyActivityPanel::PopulateAchievements(bool on)
{
    if (on)
        PopulateAchievements();
}

void DailyActivityPanel::PopulateDailyActivities()
{
    if (!IsLiveObject(this))
    {
        Subscribe(false);
        return;
    }
    CancelDailyRewardDataRefreshCoroutine();
    EnableTimerObject();
    UpdateRefreshTimer(false);
    EnableTimerUpdate();
    std::vector<EntryRef> made;
    for (const Ref<MonthlyOffer>& offer : {MonthlyOffer::get_First(), MonthlyOffer::get_Second()})
    {
        if (const EntryRef entry = CreateMonthlyCardPrefab(offer))
            made.push_back(entry);
        if (!IsLiveObject(this))
            return;
    }
    const Ref<Character> captain = Account::get_Captain();
    if (captain && captain->dailyActivities)
    {
        for (const Ref<DailyActivity>& activity : DailyActivitiesOf(captain))
        {
            if (!activity)
                continue;
            if (activity->Showable() && activity->IsDaily())
                if (const EntryRef entry = NewEntry())
                {
                    made.push_back(entry);
                    entry->Set(activity, true);
                }
            if (!IsLiveObject(this))
                return;
            if (activity->category == Category::DailyLogin && captain->dailyRewardsState)
            {
                const float left = captain->dailyRewardsState->nextRewardTime.get_SecondsFromNow();
                const int32_t seconds = std::isfinite(left) && left > 0.0f ? int32_t(std::min(left, 2147483520.0f)) : 0;
                if (seconds >= 1)
                {
                    CancelDailyRewardDataRefreshCoroutine();
                    dailyRewardRefresh = StartCoroutine(RefreshDailyRewardsAfterInterval(seconds));
                }
            }
        }
    }
    Show(std::move(made));
}

void DailyActivityPanel::PopulateAchievements()
{
    CancelDailyRewardDataRefreshCoroutine();
    CancelMonthlyCardTimeCoroutine();
    DisableTimerUpdate();
    DisableTimerObject();
    std::vector<EntryRef> made;
    const Ref<Character> captain = Account::get_Captain();
    if (captain && captain->dailyActivities)
    {
        for (const Ref<DailyActivity>& activity : DailyActivitiesOf(captain))
            if (activity && activity->Showable() && activity->IsAchievement())
                if (const EntryRef entry = NewEntry())
                {
                    made.push_back(entry);
                    entry->Set(activity, true);
                    if (!IsLiveObject(this))
                        return;
                }
    }
    Show(std::move(made));
}

void DailyActivityPanel::Show(std::vector<EntryRef> made)
{
    // An entry destroyed by its own set-up is left out.
    made.erase(std::remove_if(made.begin(), made.end(), [](const EntryRef& entry) { return !entry || !IsLiveObject(entry.Get()); }), made.end());
    SortEntries(made);
    ClearList();
    entries = std::move(made);
    if (entries.empty())
    {
        UIExtensions::SetVisible(emptyNotice, true);
        return;
    }
    UIExtensions::SetVisible(emptyNotice, false);
    if (!listContainer)
        return;
    for (const EntryRef& entry : entries)
        entry->get_transform()->SetParent(listContainer, false);
}

void DailyActivityPanel::ClearList()
{
    // Entries not yet placed under the container go with it.
    for (const EntryRef& entry : entries)
        if (entry && IsLiveObject(entry.Get()) && (!listContainer || entry->get_transform()->get_parent().Get() != listContainer.Get()))
            ReravUveruv::Object::Destroy(entry->get_gameObject());
    entries.clear();
    if (listContainer && IsLiveObject(listContainer.Get()))
        TransformExtensions::ClearChildren(listContainer);
}

void DailyActivityPanel::RefreshMissions()
{
    UIMgr::SetUILocked(true);
    DailyActivityMessages::Refresh(DailyActivityMessages::Callback::From([](Ref<NetMsgResponse>) {
                                       UIMgr::SetUILocked(false);
                                   }),
                                   ErrorPanel::StandardErrorUnlockCallback());
}

// [SECTION] The refresh countdown

void DailyActivityPanel::UpdateRefreshTimer(bool withDataRefresh)
{
    if (!IsLiveObject(this))
    {
        DisableTimerUpdate();
        return;
    }
    const Ref<Character> captain = Account::get_Captain();
    if (!captain)
        return;
    const Timestamp& refresh = captain->dailyActivitiesRefresh;
    if (refreshTimerText && IsLiveObject(refreshTimerText.Get()))
        refreshTimerText->set_text(LanguageManager::Get(String(ScreenText::kRefreshKey), Timestamp::FormatSecondsFromNow(refresh.get_SecondsFromNow())));
    if (withDataRefresh && refresh.get_IsComplete())
    {
        DisableTimerUpdate();
        RefreshMissions();
    }
}

void DailyActivityPanel::UpdateRefreshTimerWithDataRefresh() { UpdateRefreshTimer(true); }

void DailyActivityPanel::EnableTimerObject()
{
    if (refreshTimerText && IsLiveObject(refreshTimerText.Get()))
        if (const Ref<ReravUveruv::Transform> frame = refreshTimerText->get_transform()->get_parent())
            frame->get_gameObject()->SetActive(true);
}

void DailyActivityPanel::DisableTimerObject()
{
    if (refreshTimerText && IsLiveObject(refreshTimerText.Get()))
        if (const Ref<ReravUveruv::Transform> frame = refreshTimerText->get_transform()->get_parent())
            frame->get_gameObject()->SetActive(false);
}

void DailyActivityPanel::EnableTimerUpdate()
{
    DisableTimerUpdate();
    Notification::add_EverySecond(DailyTickHandler(this));
    m_TimerSubscribed = true;
}

void DailyActivityPanel::DisableTimerUpdate()
{
    if (m_TimerSubscribed)
        Notification::remove_EverySecond(DailyTickHandler(this));
    m_TimerSubscribed = false;
}

// [SECTION] Coroutines

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DailyActivityPanel::RefreshDailyRewardsAfterInterval(int32_t seconds)
{
    co_yield Yielders::Seconds(float(seconds));
    dailyRewardRefresh = nullptr;
    DailyRewardsMessages::UpdateAll(DailyRewardsMessages::Callback::From([](Ref<NetMsgResponse>) {}),
                                    ErrorPanel::StandardErrorCallback());
}

void DailyActivityPanel::CancelDailyRewardDataRefreshCoroutine()
{
    if (dailyRewardRefresh)
        StopCoroutine(dailyRewardRefresh);
    dailyRewardRefresh = nullptr;
}

void DailyActivityPanel::CancelMonthlyCardTimeCoroutine()
{
    if (monthlyCardTimer)
        StopCoroutine(monthlyCardTimer);
    monthlyCardTimer = nullptr;
}

// [SECTION] The monthly cards

DailyActivityPanel::EntryRef DailyActivityPanel::CreateMonthlyCardPrefab(const Ref<MonthlyOffer>& offer)
{
    const EntryRef entry = NewEntry();
    if (!entry)
        return nullptr;
    entry->SetupAsMonthlyCard(offer);
    // Setting the card up runs its callbacks, which may have destroyed this panel.
    if (!IsLiveObject(this))
        return nullptr;
    if (!IsLiveObject(entry.Get()) || !entry->activity)
    {
        if (IsLiveObject(entry.Get()))
            ReravUveruv::Object::Destroy(entry->get_gameObject());
        return nullptr;
    }
    if (int32_t(entry->activity->category) == offer->firstNumber)
    {
        UpdateMonthlyCardClaim(entry, offer);
        RestartMonthlyCardTimer();
    }
    return entry;
}

void DailyActivityPanel::RestartMonthlyCardTimer()
{
    CancelMonthlyCardTimeCoroutine();
    if (IsLiveObject(this) && get_gameObject()->get_activeInHierarchy())
        monthlyCardTimer = StartCoroutine(MonthlyCardTimeCoroutine());
}

void DailyActivityPanel::UpdateMonthlyCardClaim(const EntryRef& entry, const Ref<MonthlyOffer>& offer)
{
    const Ref<Entitlement> owned = DailyOwnedCard(offer);
    if (!owned || !entry || !IsLiveObject(entry.Get()))
        return;
    const bool claimed = !owned->state.IsNull() && owned->state.ToUTF8() == Protocol::Entitlements::kClaimed;
    const std::string format = LanguageManager::Get(offer->Text(claimed ? 6 : 7)).ToUTF8() + ScreenText::kCardCountdownSuffix;
    String text = FormatText(format.c_str(), {Timestamp::FormatSecondsFromNow(owned->periodEnd.get_SecondsFromNow())});
    if (owned->periodEnd.get_IsComplete())
    {
        if (entry->actionButton && IsLiveObject(entry->actionButton.Get()))
            entry->actionButton->get_gameObject()->SetActive(false);
        monthlyCardTicking = false;
        if (entry->descriptionText && IsLiveObject(entry->descriptionText.Get()))
            entry->descriptionText->set_text(LanguageManager::Get(offer->Text(4)));
        text = LanguageManager::Get(offer->Text(5));
        StartCoroutine(MonthlyCardRefresh());
    }
    else
        monthlyCardTicking = true;
    if (entry->timerText && IsLiveObject(entry->timerText.Get()))
        entry->timerText->set_text(text);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DailyActivityPanel::MonthlyCardTimeCoroutine()
{
    while (monthlyCardTicking)
    {
        co_yield Yielders::Seconds(1.0f);
        UpdateMonthlyCardRewardTime();
    }
    monthlyCardTimer = nullptr;
}

void DailyActivityPanel::UpdateMonthlyCardRewardTime()
{
    const std::vector<EntryRef> shown = entries;
    for (const EntryRef& entry : shown)
    {
        if (!entry || !IsLiveObject(entry.Get()) || !entry->activity)
            continue;
        if (DailyIsFirstCard(entry->activity->category))
            UpdateMonthlyCardClaim(entry, MonthlyOffer::get_First());
        else if (DailyIsSecondCard(entry->activity->category))
            UpdateMonthlyCardClaim(entry, MonthlyOffer::get_Second());
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DailyActivityPanel::MonthlyCardRefresh()
{
    co_yield Yielders::Seconds(ScreenText::kCardRefreshDelay);
    EntitlementMessages::RefreshEntitlements();
}

void DailyActivityPanel::RedrawMonthlyCardPrefabs()
{
    if (!IsLiveObject(this))
    {
        Subscribe(false);
        return;
    }
    bool secondShown = false;
    const std::vector<EntryRef> shown = entries;
    for (const EntryRef& entry : shown)
    {
        if (!entry || !IsLiveObject(entry.Get()) || !entry->activity)
            continue;
        const Category category = entry->activity->category;
        Ref<MonthlyOffer> offer;
        if (category == Category::MonthlyCard || category == Category::MonthlyCardOffer)
            offer = MonthlyOffer::get_First();
        else if (category == Category::PremiumCard)
        {
            offer = MonthlyOffer::get_Second();
            secondShown = true;
        }
        else
            continue;
        entry->SetupAsMonthlyCard(offer);
        if (!IsLiveObject(this))
            return;
        if (entry->activity && int32_t(entry->activity->category) == offer->firstNumber)
        {
            UpdateMonthlyCardClaim(entry, offer);
            RestartMonthlyCardTimer();
        }
    }
    const bool secondOwned = DailyOwnedCard(MonthlyOffer::get_Second()) != nullptr;
    // The achievement tab shows no card entries.
    if (secondOwned != secondShown && !(achievementTab && IsLiveObject(achievementTab.Get()) && achievementTab->get_isOn()))
        PopulateDailyActivities();
}

void RegisterDailyActivityScreenClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterDailyActivityPrefabClasses(image);
    image.Class<DailyMissionMemberListPrefab>("", "DailyMissionMemberListPrefab");
    image.Class<DailyActivityPanel>("", "DailyActivityPanel")
        .Field("closeButton", &DailyActivityPanel::closeButton)
        .Field("listContainer", &DailyActivityPanel::listContainer)
        .Field("entryTemplate", &DailyActivityPanel::entryTemplate)
        .Field("refreshTimerText", &DailyActivityPanel::refreshTimerText)
        .Field("emptyNotice", &DailyActivityPanel::emptyNotice)
        .Field("dailyTab", &DailyActivityPanel::dailyTab)
        .Field("achievementTab", &DailyActivityPanel::achievementTab)
        .Field("topHudBar", &DailyActivityPanel::topHudBar)
        .Method<static_cast<void (DailyActivityPanel::*)()>(&DailyActivityPanel::PopulateDailyActivities)>("PopulateDailyActivities")
        .Method<&DailyActivityPanel::UpdateRefreshTimerWithDataRefresh>("UpdateRefreshTimerWithDataRefresh")
        .Method<&DailyActivityPanel::RedrawMonthlyCardPrefabs>("RedrawMonthlyCardPrefabs");
    RegisterDailyRewardsPanelClasses(image);
}
}
