#include "game/features/missions/CadetChallenges.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/CadetScanProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/store/StoreTypes.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/hud/TopHudBar.h"
#include "game/util/ImageRef.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/KorvoEvent.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
namespace
{
namespace CadetKey = Protocol::CadetMember;
namespace CadetTexts = Protocol::CadetText;
using ScriptRuntime::Delegate;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

String CadetLocalised(const char* key) { return LanguageManager::Get(String(key)); }

void SetCadetText(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text.IsNull() ? String("") : text);
}

void SetObjectShown(const Ref<ReravUveruv::GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

bool CadetDayInRange(int32_t day) { return day >= 0 && day < Schedule::kDays; }
}

// [SECTION] Schedule

void ScheduleEntry::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CadetKey::kDay, day);
    stream.Serialize(CadetKey::kMissionId, missionId);
}

void CadetMissionInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CadetKey::kId, id);
    stream.Serialize(CadetKey::kName, name);
    stream.Serialize(CadetKey::kNarrator, narrator);
    stream.Serialize(CadetKey::kDescription, description);
    stream.Serialize(CadetKey::kNarratorImage, narratorImage);
    stream.Serialize(CadetKey::kDetails, details);
    stream.Serialize(CadetKey::kImage, image);
    stream.Serialize(CadetKey::kSmallImage, smallImage);
}

void Schedule::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CadetKey::kDay, today);
    stream.SerializeList(CadetKey::kEntries, entries);
    stream.SerializeList(CadetKey::kMissions, missions);
    stream.Serialize(CadetKey::kCurrentMissionId, currentMissionId);
    JsonSerializableExtensions::SerializeTimestamp(stream, CadetKey::kCurrentEnd, currentEnd);
    stream.Serialize(CadetKey::kNextMissionId, nextMissionId);
    JsonSerializableExtensions::SerializeTimestamp(stream, CadetKey::kNextStart, nextStart);
    if (stream.isLoading())
        LogInconsistencies();
}

Ref<CadetMissionInfo> Schedule::InfoForMission(int32_t id) const
{
    if (!missions)
        return nullptr;
    for (int32_t i = 0; i < missions->Count(); ++i)
        if (const Ref<CadetMissionInfo>& info = (*missions)[i]; info && info->id == id)
            return info;
    return nullptr;
}

void Schedule::LogInconsistencies() const
{
    if (!CadetDayInRange(today))
        IStreamSerializer::LogWarning("The cadet schedule's today " + std::to_string(today) + " lies outside 0..6; no entry is current");
    const auto missing = [this](int32_t id, const char* what) {
        if (id > 0 && !InfoForMission(id))
            IStreamSerializer::LogWarning(std::string("The cadet schedule's ") + what + " mission " + std::to_string(id) +
                                          " has no mission info; it shows empty");
    };
    missing(currentMissionId, "current");
    missing(nextMissionId, "next");
    if (entries)
        for (int32_t i = 0; i < entries->Count(); ++i)
        {
            const Ref<ScheduleEntry>& entry = (*entries)[i];
            if (!entry)
                continue;
            if (!CadetDayInRange(entry->day))
                IStreamSerializer::LogWarning("A cadet schedule entry's day " + std::to_string(entry->day) + " lies outside 0..6; it shows no day");
            missing(entry->missionId, "entry's");
        }
    if (get_HasCurrent() && get_HasNext() && currentEnd.get_IsDefined() && nextStart.get_IsDefined() && nextStart < currentEnd)
        IStreamSerializer::LogWarning("The next cadet challenge starts before the current one ends");
}

// [SECTION] Request

void CadetMessages::Refresh(Callback onSuccess, Callback onError)
{
    NetMsg::Get(String(Protocol::CadetRequest::kRefreshPath))->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

// [SECTION] Challenge object

void ChallengeObject::Set(Ref<ImageRef> image, String name, String details)
{
    if (picture)
        picture->set_ImageRef(image);
    SetCadetText(nameText, name);
    SetCadetText(detailsText, details);
    UIExtensions::SetVisible(infoGroup, false);
    if (!infoButton || m_Bound)
        return;
    m_Bound = true;
    const ScriptRuntime::WeakRef<ChallengeObject> weak(this);
    infoButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (const Ref<ChallengeObject> self = weak.Lock())
            self->ToggleInfoGroup();
    }));
}

void ChallengeObject::SetCurrChallenge(bool current) { SetObjectShown(currentMarker, current); }

void ChallengeObject::ToggleInfoGroup()
{
    if (infoGroup)
        UIExtensions::SetVisible(infoGroup, infoGroup->get_alpha() == 0.0f);
}

void ChallengeObject::RemoveToggle()
{
    if (infoButton)
        infoButton->get_onClick()->RemoveAllListeners();
    m_Bound = false;
}

// [SECTION] Panel

const char* const* CadetChallengePanel::dayNameKeys() { return CadetTexts::kDayNameKeys; }

void CadetChallengePanel::Start()
{
    ToggleSchedule(false);
    const ScriptRuntime::WeakRef<CadetChallengePanel> weak(this);
    const auto bind = [&weak](const Ref<ReravUveruv::UI::Button>& button, void (*action)(CadetChallengePanel&)) {
        if (button)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, action] {
                if (const Ref<CadetChallengePanel> self = weak.Lock())
                    action(*self);
            }));
    };
    bind(btnClose, [](CadetChallengePanel& self) { self.Close(); });
    bind(scheduleBtn, [](CadetChallengePanel& self) { self.ToggleSchedule(true); });
    bind(scheduleBackButton, [](CadetChallengePanel& self) { self.ToggleSchedule(false); });
    bind(engageButton, [](CadetChallengePanel& self) { self.OnEngageClick(); });
}

void CadetChallengePanel::ToggleSchedule(bool showSchedule)
{
    SetObjectShown(scheduleGroup, showSchedule);
    SetObjectShown(challengeGrp, !showSchedule);
    const Ref<ReravUveruv::GameObject>& shown = showSchedule ? scheduleGroup : challengeGrp;
    if (shown)
        if (const Ref<ReravUveruv::Animation> animation = shown->GetComponent<ReravUveruv::Animation>())
            animation->Play();
}

void CadetChallengePanel::OnEnter()
{
    UIPanel::OnEnter();
    if (topBar)
        topBar->Open(false);
    SetObjectShown(challengeGrp, true);
    SetObjectShown(scheduleGroup, false);
    const Ref<Character> captain = Account::get_Captain();
    schedule = captain ? captain->cadetSchedule : nullptr;
    tickets = captain ? captain->GetTickets(Currency::CadetTickets) : nullptr;
    if (!schedule)
        return;
    Subscribe(true);
    m_PassedOnArrival = schedule->CountdownTime().get_IsComplete();
    UpdateRefreshTimer(true);
    PopulateUI();
}

void CadetChallengePanel::Subscribe(bool tick)
{
    if (tickets)
        tickets->add_Changed(Delegate<void()>::Bind<&CadetChallengePanel::UpdateCadetTickets>(Ref<CadetChallengePanel>(this)));
    if (const Ref<Character> captain = Account::get_Captain())
        captain->add_CadetScheduleChanged(Delegate<void()>::Bind<&CadetChallengePanel::OnCadetScheduleChanged>(Ref<CadetChallengePanel>(this)));
    if (tick)
    {
        Notification::add_EverySecond(Delegate<void()>::Bind<&CadetChallengePanel::UpdateRefreshTimerWithDataRefresh>(Ref<CadetChallengePanel>(this)));
        m_Ticking = true;
    }
}

void CadetChallengePanel::UnsubscribeTick()
{
    Notification::remove_EverySecond(Delegate<void()>::Bind<&CadetChallengePanel::UpdateRefreshTimerWithDataRefresh>(Ref<CadetChallengePanel>(this)));
    m_Ticking = false;
}

void CadetChallengePanel::OnDestroy()
{
    // Destroyed while entered: nothing may call back into it.
    if (get_Entered())
        OnExit();
    UIPanel::OnDestroy();
}

void CadetChallengePanel::OnExit()
{
    if (const Ref<Character> captain = Account::get_Captain())
        captain->remove_CadetScheduleChanged(Delegate<void()>::Bind<&CadetChallengePanel::OnCadetScheduleChanged>(Ref<CadetChallengePanel>(this)));
    if (tickets)
        tickets->remove_Changed(Delegate<void()>::Bind<&CadetChallengePanel::UpdateCadetTickets>(Ref<CadetChallengePanel>(this)));
    if (todayChallenge)
        todayChallenge->RemoveToggle();
    if (scheduleEntries)
        for (int32_t i = 0; i < scheduleEntries->Count(); ++i)
            if (const Ref<ChallengeObject>& entry = (*scheduleEntries)[i])
                entry->RemoveToggle();
    UnsubscribeTick();
    schedule = nullptr;
    tickets = nullptr;
    if (topBar)
        topBar->Close();
    UIPanel::OnExit();
}

void CadetChallengePanel::PopulateUI()
{
    if (!schedule)
        return;
    if (schedule->get_HasCurrent())
    {
        ShowMissionInfo(schedule->get_CurrentMissionInfo());
        const bool endsFirst = schedule->currentEnd < schedule->nextStart;
        SetCadetText(statusText, CadetLocalised(endsFirst ? CadetTexts::kEndsInKey : CadetTexts::kStartsInKey));
        SetCadetText(headlineText, CadetLocalised(CadetTexts::kCurrentHeadlineKey));
    }
    else if (schedule->get_HasNext())
    {
        ShowMissionInfo(schedule->get_NextMissionInfo());
        SetCadetText(statusText, CadetLocalised(CadetTexts::kStartsInKey));
        SetCadetText(headlineText, CadetLocalised(CadetTexts::kUpcomingHeadlineKey));
    }
    else
        ShowEmpty();
    InitChallengeObjects();
    UpdateCadetTickets();
}

void CadetChallengePanel::ShowMissionInfo(const Ref<CadetMissionInfo>& info)
{
    // A mission without its info shows empty rather than the previous one's.
    SetCadetText(narratorName, info ? info->narrator : String(""));
    SetCadetText(narratorText, info ? info->description : String(""));
    if (narratorPicture)
        narratorPicture->set_ImageRef(info ? info->narratorImage : nullptr);
    if (todayChallenge)
        todayChallenge->Set(info ? info->image : nullptr, info ? info->name : String(""), info ? info->details : String(""));
}

void CadetChallengePanel::ShowEmpty()
{
    SetCadetText(narratorText, CadetLocalised(CadetTexts::kNoChallengeKey));
    if (todayChallenge)
        todayChallenge->Set(nullptr, String(""), String(""));
}

void CadetChallengePanel::InitChallengeObjects()
{
    const int32_t prepared = scheduleEntries ? scheduleEntries->Count() : 0;
    const int32_t listed = schedule && schedule->entries ? schedule->entries->Count() : 0;
    const int32_t n = std::min(prepared, listed);
    for (int32_t i = 0; i < prepared; ++i)
    {
        const Ref<ChallengeObject>& object = (*scheduleEntries)[i];
        if (!object)
            continue;
        SetObjectShown(object->root, i < n);
        if (i >= n)
            continue;
        const Ref<ScheduleEntry>& entry = (*schedule->entries)[i];
        const Ref<CadetMissionInfo> info = entry ? schedule->InfoForMission(entry->missionId) : nullptr;
        object->Set(info ? info->smallImage : nullptr, info ? info->name : String(""), info ? info->details : String(""));
        const bool known = entry && CadetDayInRange(entry->day);
        SetCadetText(object->dayText, known ? CadetLocalised(CadetTexts::kDayNameKeys[entry->day]) : String(""));
        object->SetCurrChallenge(known && entry->day == schedule->today);
    }
}

void CadetChallengePanel::UpdateCadetTickets()
{
    if (tickets)
        SetCadetText(ticketsText, String(std::to_string(tickets->get_Balance()) + CadetTexts::kTicketSeparator + std::to_string(tickets->refillAmount)));
}

Timestamp CadetChallengePanel::TicketWait() const { return tickets ? tickets->spentAt : Timestamp(); }

void CadetChallengePanel::UpdateRefreshTimer(bool refresh)
{
    if (!schedule)
        return;
    const Timestamp target = schedule->CountdownTime();
    SetCadetText(countdownText, target.FormatSecondsFromNow());
    const bool reached = target.get_IsComplete();
    const Timestamp wait = TicketWait();
    const bool waiting = wait.get_IsIncomplete();
    SetObjectShown(ticketWaitGroup, waiting);
    if (waiting)
        SetCadetText(ticketWaitText, wait.FormatSecondsFromNow());
    if (engageButton)
        engageButton->set_interactable(Schedule::CanEngage(schedule->currentMissionId, wait));
    if (!refresh || !reached)
        return;
    // An answer that kept the target already passed would only be asked for again.
    const bool same = m_Refreshed.sent && m_PassedOnArrival && m_Refreshed.target == schedule->CountdownTarget() &&
                      m_Refreshed.missionId == schedule->CountdownMissionId();
    if (same)
        return;
    UnsubscribeTick();
    m_Refreshed = {true, schedule->CountdownTarget(), schedule->CountdownMissionId()};
    RefreshChallenges();
}

void CadetChallengePanel::RefreshChallenges()
{
    // A failed refresh asked nothing of the server: the same target may ask again on entering.
    const ScriptRuntime::WeakRef<CadetChallengePanel> weak(this);
    CadetMessages::Refresh(nullptr, CadetMessages::Callback::From([weak](Ref<NetMsgResponse> response) {
                               if (const Ref<CadetChallengePanel> self = weak.Lock())
                                   self->m_Refreshed.sent = false;
                               ErrorPanel::DoStandardError(response);
                           }));
}

void CadetChallengePanel::OnCadetScheduleChanged()
{
    if (!get_Entered())
        return;
    const Ref<Character> captain = Account::get_Captain();
    schedule = captain ? captain->cadetSchedule : nullptr;
    if (!schedule)
        return;
    m_PassedOnArrival = schedule->CountdownTime().get_IsComplete();
    PopulateUI();
    UpdateRefreshTimer(true);
    UnsubscribeTick();
    Notification::add_EverySecond(Delegate<void()>::Bind<&CadetChallengePanel::UpdateRefreshTimerWithDataRefresh>(Ref<CadetChallengePanel>(this)));
    m_Ticking = true;
}

void CadetChallengePanel::OnEngageClick()
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain || !schedule)
        return;
    captain->FindOrFetchCadet(schedule->currentMissionId, MissionCallback::From([](Ref<Mission> mission) { DoOpenMission(mission); }));
}

void CadetChallengePanel::DoOpenMission(Ref<Mission> mission)
{
    if (mission)
        DisputePanel::Open(mission, 0, 0);
}

// [SECTION] HUD marker

void ChallengeMarkerPrefab::Setup()
{
    if (m_SetUp)
        return;
    m_SetUp = true;
    if (const Ref<FeatureUnlockDisplay> unlock = GetComponentInChildren<FeatureUnlockDisplay>())
        unlock->SetFeatureUnlock(String(Protocol::AccountMember::kCadetFeature));
    if (markerButton)
        markerButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] { OnMarkerClick(); }));
}

void ChallengeMarkerPrefab::OnMarkerClick()
{
    if (PassFeatureGate(String(Protocol::AccountMember::kCadetFeature), String(CadetTexts::kLockedMessageKey)))
        UIMgr::get_Instance()->GotoPanel<CadetChallengePanel>();
}

void ChallengeMarkerPrefab::OnEnable()
{
    character = Account::get_Captain();
    schedule = character ? character->cadetSchedule : nullptr;
    if (!schedule)
    {
        SetObjectShown(markerRoot, false);
        return;
    }
    SetObjectShown(markerRoot, true);
    tickets = character->GetTickets(Currency::CadetTickets);
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    unlockLevel = config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(String(Protocol::AccountMember::kCadetFeature)) : 0;
    if (!m_Ticking)
    {
        Notification::add_EverySecond(Delegate<void()>::Bind<&ChallengeMarkerPrefab::UpdateTimer>(Ref<ChallengeMarkerPrefab>(this)));
        m_Ticking = true;
    }
    UpdateTimer();
}

void ChallengeMarkerPrefab::OnDisable()
{
    if (m_Ticking)
        Notification::remove_EverySecond(Delegate<void()>::Bind<&ChallengeMarkerPrefab::UpdateTimer>(Ref<ChallengeMarkerPrefab>(this)));
    m_Ticking = false;
    character = nullptr;
    tickets = nullptr;
}

void ChallengeMarkerPrefab::UpdateTimer()
{
    if (!character || !schedule)
        return;
    String timer;
    int32_t count = 0;
    const bool unlocked = character->level >= unlockLevel;
    const Timestamp wait = tickets ? tickets->spentAt : Timestamp();
    if (!unlocked)
    {
    }
    else if (!schedule->get_IsCurrentActive() && schedule->get_HasNext())
        timer = schedule->nextStart.FormatSecondsFromNow();
    else if (wait.get_IsIncomplete())
        timer = wait.FormatSecondsFromNow();
    else
        count = tickets && tickets->get_Balance() > 0 ? 1 : 0;
    const bool showsTimer = !timer.IsNull();
    if (showsTimer)
        SetCadetText(timerText, timer);
    SetObjectShown(timerGroup, showsTimer);
    SetObjectShown(timerObject, showsTimer);
    SetObjectShown(idleObject, !showsTimer);
    if (badge)
        badge->SetCount(count);
}

void RegisterCadetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ScheduleEntry>("", "ScheduleEntry");
    image.Class<CadetMissionInfo>("", "CadetMissionInfo");
    image.Class<Schedule>("", "Schedule").Field("currentMissionId", &Schedule::currentMissionId);
    image.Class<ChallengeObject>("", "ChallengeObject")
        .Serializable()
        .Field("root", &ChallengeObject::root)
        .Field("infoButton", &ChallengeObject::infoButton)
        .Field("picture", &ChallengeObject::picture)
        .Field("nameText", &ChallengeObject::nameText)
        .Field("infoGroup", &ChallengeObject::infoGroup)
        .Field("detailsText", &ChallengeObject::detailsText)
        .Field("dayText", &ChallengeObject::dayText)
        .Field("currentMarker", &ChallengeObject::currentMarker);
    image.Class<CadetChallengePanel>("", "CadetChallengePanel")
        .Field("btnClose", &CadetChallengePanel::btnClose)
        .Field("countdownText", &CadetChallengePanel::countdownText)
        .Field("statusText", &CadetChallengePanel::statusText)
        .Field("engageButton", &CadetChallengePanel::engageButton)
        .Field("narratorName", &CadetChallengePanel::narratorName)
        .Field("narratorText", &CadetChallengePanel::narratorText)
        .Field("narratorPicture", &CadetChallengePanel::narratorPicture)
        .Field("challengeGrp", &CadetChallengePanel::challengeGrp)
        .Field("headlineText", &CadetChallengePanel::headlineText)
        .Field("ticketsText", &CadetChallengePanel::ticketsText)
        .Field("ticketWaitText", &CadetChallengePanel::ticketWaitText)
        .Field("todayChallenge", &CadetChallengePanel::todayChallenge)
        .Field("ticketWaitGroup", &CadetChallengePanel::ticketWaitGroup)
        .Field("scheduleBtn", &CadetChallengePanel::scheduleBtn)
        .Field("scheduleBackButton", &CadetChallengePanel::scheduleBackButton)
        .Field("scheduleGroup", &CadetChallengePanel::scheduleGroup)
        .Field("scheduleEntries", &CadetChallengePanel::scheduleEntries)
        .Field("topBar", &CadetChallengePanel::topBar)
        .Method<&CadetChallengePanel::Start>("Start")
        .Method<&CadetChallengePanel::UpdateCadetTickets>("UpdateCadetTickets")
        .Method<&CadetChallengePanel::OnCadetScheduleChanged>("OnCadetScheduleChanged")
        .Method<&CadetChallengePanel::UpdateRefreshTimerWithDataRefresh>("UpdateRefreshTimerWithDataRefresh");
    image.Class<ChallengeMarkerPrefab>("", "ChallengeMarkerPrefab")
        .Field("markerButton", &ChallengeMarkerPrefab::markerButton)
        .Field("timerText", &ChallengeMarkerPrefab::timerText)
        .Field("timerGroup", &ChallengeMarkerPrefab::timerGroup)
        .Field("timerObject", &ChallengeMarkerPrefab::timerObject)
        .Field("idleObject", &ChallengeMarkerPrefab::idleObject)
        .Field("badge", &ChallengeMarkerPrefab::badge)
        .Field("markerRoot", &ChallengeMarkerPrefab::markerRoot)
        .Method<&ChallengeMarkerPrefab::OnEnable>("OnEnable")
        .Method<&ChallengeMarkerPrefab::OnDisable>("OnDisable")
        .Method<&ChallengeMarkerPrefab::UpdateTimer>("UpdateTimer");
}
}
