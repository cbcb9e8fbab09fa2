#pragma once
// Cadet challenges: the week's schedule the captain holds (Schedule, ScheduleEntry,
// CadetMissionInfo), its one request (CadetMessages), the cadet challenge screen
// (CadetChallengePanel with its ChallengeObjects) and the HUD's marker (ChallengeMarkerPrefab).
//
// The screen counts down to the current challenge's end (else the next one's start) on the
// notification service's one-second tick; once that moment has passed it drops the tick and asks
// for the schedule again, and the answer repopulates it. It remembers what it refreshed for: an
// answer that keeps the same target already passed arms no second refresh.

#include "game/core/player/Character.h"
#include "game/core/serialize/DataRecord.h"
#include "game/ui/framework/Timestamp.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace ReravUveruv
{
class CanvasGroup;
class GameObject;
namespace UI
{
class Button;
}
}

namespace Game
{
class ImageRef;
class Mission;
class NetMsgResponse;
class NotificationIcon;
class TopHudBar;
class WebSprite;
namespace Text
{
class LumitextUI;
}

KORVO_DATA_RECORD(ScheduleEntry)
    int32_t day = 0;
    int32_t missionId = 0;
};

KORVO_DATA_RECORD(CadetMissionInfo)
    int32_t id = 0;
    ScriptRuntime::String name;
    ScriptRuntime::String narrator;
    ScriptRuntime::String description;
    ScriptRuntime::Ref<ImageRef> narratorImage;
    ScriptRuntime::String details;
    ScriptRuntime::Ref<ImageRef> image;
    ScriptRuntime::Ref<ImageRef> smallImage;
};

// The cadet schedule: today's day index, the week's entries, the missions' display data, the
// current mission until its end and the next one from its start (ids of 0 or less: none).
KORVO_DATA_RECORD(Schedule)
    static constexpr int32_t kDays = 7;

    int32_t today = 0;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScheduleEntry>>> entries;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<CadetMissionInfo>>> missions;
    int32_t currentMissionId = 0;
    Timestamp currentEnd;
    int32_t nextMissionId = 0;
    Timestamp nextStart;

    bool get_HasCurrent() const { return currentMissionId > 0; }
    bool get_HasNext() const { return nextMissionId > 0; }
    bool get_IsCurrentActive() const { return currentMissionId >= 1 && currentEnd.get_IsIncomplete(); }
    ScriptRuntime::Ref<CadetMissionInfo> get_CurrentMissionInfo() const { return InfoForMission(currentMissionId); }
    ScriptRuntime::Ref<CadetMissionInfo> get_NextMissionInfo() const { return InfoForMission(nextMissionId); }
    // The first mission info with the id, else none.
    ScriptRuntime::Ref<CadetMissionInfo> InfoForMission(int32_t id) const;
    bool IsMissionActive(int32_t id) const { return id == currentMissionId && currentEnd.get_IsIncomplete(); }

    // What the screen counts down to: the current end when defined, else the next start.
    enum class Target : int32_t
    {
        CurrentEnd = 0,
        NextStart = 1,
    };
    Target CountdownTarget() const { return currentEnd.get_IsDefined() ? Target::CurrentEnd : Target::NextStart; }
    Timestamp CountdownTime() const { return CountdownTarget() == Target::CurrentEnd ? currentEnd : nextStart; }
    int32_t CountdownMissionId() const { return CountdownTarget() == Target::CurrentEnd ? currentMissionId : nextMissionId; }
    // Engage is possible with a current mission and no ticket wait running.
    static bool CanEngage(int32_t currentMissionId, Timestamp ticketWait) { return currentMissionId >= 1 && !ticketWait.get_IsIncomplete(); }
    // Logs what the screens cannot show: days outside 0..6, entries and ids naming no mission info,
    // a next start before the current end.
    void LogInconsistencies() const;
};

class CadetMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    // GET on the schedule path, no parameters; the answer updates the captain's schedule.
    static void Refresh(Callback onSuccess, Callback onError);
};

// One challenge shown: its picture, name, details behind the info button, day and current marker.
class ChallengeObject final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ChallengeObject, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> infoButton;
    ScriptRuntime::Ref<WebSprite> picture;
    ScriptRuntime::Ref<Text::LumitextUI> nameText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> infoGroup;
    ScriptRuntime::Ref<Text::LumitextUI> detailsText;
    ScriptRuntime::Ref<Text::LumitextUI> dayText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> currentMarker;

    // The picture, name and details, the info group hidden; the info button toggles it (bound once).
    void Set(ScriptRuntime::Ref<ImageRef> image, ScriptRuntime::String name, ScriptRuntime::String details);
    void SetCurrChallenge(bool current);
    void ToggleInfoGroup();
    void RemoveToggle();

private:
    bool m_Bound = false;
};

class CadetChallengePanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(CadetChallengePanel, UIPanel)
public:
    static constexpr int32_t kLayer = 6;
    static const char* const* dayNameKeys();

    ScriptRuntime::Ref<ReravUveruv::UI::Button> btnClose;
    ScriptRuntime::Ref<Text::LumitextUI> countdownText;
    ScriptRuntime::Ref<Text::LumitextUI> statusText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> engageButton;
    ScriptRuntime::Ref<Text::LumitextUI> narratorName;
    ScriptRuntime::Ref<Text::LumitextUI> narratorText;
    ScriptRuntime::Ref<WebSprite> narratorPicture;
    ScriptRuntime::Ref<ReravUveruv::GameObject> challengeGrp;
    ScriptRuntime::Ref<Text::LumitextUI> headlineText;
    ScriptRuntime::Ref<Text::LumitextUI> ticketsText;
    ScriptRuntime::Ref<Text::LumitextUI> ticketWaitText;
    ScriptRuntime::Ref<ChallengeObject> todayChallenge;
    ScriptRuntime::Ref<ReravUveruv::GameObject> ticketWaitGroup;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> scheduleBtn;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> scheduleBackButton;
    ScriptRuntime::Ref<ReravUveruv::GameObject> scheduleGroup;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ChallengeObject>>> scheduleEntries;
    ScriptRuntime::Ref<TopHudBar> topBar;
    // While entered.
    ScriptRuntime::Ref<Schedule> schedule;
    ScriptRuntime::Ref<Character::Tickets> tickets;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;
    void PopulateUI();
    void ShowMissionInfo(const ScriptRuntime::Ref<CadetMissionInfo>& info);
    void ShowEmpty();
    void InitChallengeObjects();
    void UpdateCadetTickets();
    void UpdateRefreshTimer(bool refresh);
    void UpdateRefreshTimerWithDataRefresh() { UpdateRefreshTimer(true); }
    void RefreshChallenges();
    void OnCadetScheduleChanged();
    void ToggleSchedule(bool showSchedule);
    void ToggleSchedule() { ToggleSchedule(false); }
    void OnEngageClick();
    static void DoOpenMission(ScriptRuntime::Ref<Mission> mission);

    // Whether the one-second tick is subscribed (tests read it).
    bool get_Ticking() const { return m_Ticking; }

private:
    void Subscribe(bool tick);
    void UnsubscribeTick();
    Timestamp TicketWait() const;

    // What the last refresh was sent for; a target that had already passed when its schedule
    // arrived and names the same moment again asks nothing more.
    struct RefreshedFor
    {
        bool sent = false;
        Schedule::Target target = Schedule::Target::CurrentEnd;
        int32_t missionId = 0;
    };
    RefreshedFor m_Refreshed;
    bool m_PassedOnArrival = false;
    bool m_Ticking = false;
};

// The HUD's cadet marker: a countdown to the next challenge or the ticket wait, else a badge while
// tickets remain; below the unlock level nothing, and a tap explains the level.
class ChallengeMarkerPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ChallengeMarkerPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> markerButton;
    ScriptRuntime::Ref<Text::LumitextUI> timerText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> timerGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> timerObject;
    ScriptRuntime::Ref<ReravUveruv::GameObject> idleObject;
    ScriptRuntime::Ref<NotificationIcon> badge;
    ScriptRuntime::Ref<ReravUveruv::GameObject> markerRoot;
    ScriptRuntime::Ref<Character> character;
    ScriptRuntime::Ref<Schedule> schedule;
    ScriptRuntime::Ref<Character::Tickets> tickets;
    int32_t unlockLevel = 0;

    void Setup();
    void OnEnable();
    void OnDisable();
    void UpdateTimer();
    static void OnMarkerClick();

private:
    bool m_Ticking = false;
    bool m_SetUp = false;
};

void RegisterCadetClasses(ScriptRuntime::ImageBuilder& image);
}
