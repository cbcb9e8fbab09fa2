#pragma once
// DailyActivityPanel (layer 4): the day's tasks with the two monthly cards on its daily tab and the
// long-running achievements on the other, each an entry (DailyActivityPrefab) in the order of
// CompareForSorting. It counts down to the day's refresh on the one-second tick and refreshes the
// list when the time has passed, refreshes the login reward when it falls due, runs the monthly
// cards' countdown and rebuilds itself when the activities, the login reward's state or the
// entitlements are read again.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <cstdint>
#include <vector>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class DailyActivityPrefab;
class MonthlyOffer;
class TopHudBar;

// A list item of the daily missions' member list; no behaviour of its own.
class DailyMissionMemberListPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DailyMissionMemberListPrefab, ReravUveruv::ViroZizuvadez)
};

class DailyActivityPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(DailyActivityPanel, UIPanel)
public:
    using EntryRef = ScriptRuntime::Ref<DailyActivityPrefab>;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::Transform> listContainer;
    EntryRef entryTemplate;
    ScriptRuntime::Ref<Text::LumitextUI> refreshTimerText; // its parent is the timer's frame
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> emptyNotice;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> dailyTab;
    ScriptRuntime::Ref<ReravUveruv::UI::Toggle> achievementTab;
    ScriptRuntime::Ref<TopHudBar> topHudBar;
    std::vector<EntryRef> entries; // the current tab's, in the order shown
    ScriptRuntime::Ref<ReravUveruv::Coroutine> dailyRewardRefresh;
    ScriptRuntime::Ref<ReravUveruv::Coroutine> monthlyCardTimer;
    bool monthlyCardTicking = false;

    int32_t get_Layer() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;

    void PopulateDailyActivities();
    void PopulateAchievements();
    void PopulateDailyActivities(bool on);
    void PopulateAchievements(bool on);
    // Locks the UI and asks for the day's activities again.
    static void RefreshMissions();

    void UpdateRefreshTimer(bool withDataRefresh);
    void UpdateRefreshTimerWithDataRefresh();
    void EnableTimerObject();
    void DisableTimerObject();
    void EnableTimerUpdate();
    void DisableTimerUpdate();
    bool TimerSubscribed() const { return m_TimerSubscribed; }

    // The card's entry; none when the card has nothing to show (the second card not owned).
    EntryRef CreateMonthlyCardPrefab(const ScriptRuntime::Ref<MonthlyOffer>& offer);
    void UpdateMonthlyCardClaim(const EntryRef& entry, const ScriptRuntime::Ref<MonthlyOffer>& offer);
    void UpdateMonthlyCardRewardTime();
    void RedrawMonthlyCardPrefabs();
    ScriptRuntime::IEnumeratorRef MonthlyCardTimeCoroutine();
    ScriptRuntime::IEnumeratorRef MonthlyCardRefresh();

    ScriptRuntime::IEnumeratorRef RefreshDailyRewardsAfterInterval(int32_t seconds);
    void CancelDailyRewardDataRefreshCoroutine();
    void CancelMonthlyCardTimeCoroutine();

    // Higher sort class first, then higher sortPriority, then lower id.
    static bool CompareForSorting(const EntryRef& a, const EntryRef& b);
    // The entries in that order, each entry's keys read once (stable).
    static void SortEntries(std::vector<EntryRef>& entries);

private:
    void Subscribe(bool on);
    void ClearList();
    void Show(std::vector<EntryRef> made);
    void RestartMonthlyCardTimer();
    EntryRef NewEntry();
    bool m_TimerSubscribed = false;
    bool m_Subscribed = false;
};

void RegisterDailyActivityScreenClasses(ScriptRuntime::ImageBuilder& image);
}
