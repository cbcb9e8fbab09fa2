#include "game/features/missions/ExpeditionWidgets.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
constexpr char kExpiredTitleKey[] = "expedition_timer_expired_title";
constexpr char kExpiredMessageKey[] = "expedition_timer_expired_message";

Ref<GameEvent> ExpeditionEventOf(const Ref<Mission>& mission)
{
    if (!mission || !mission->get_IsExpedition())
        return nullptr;
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->FindGameEvent(mission->eventId) : nullptr;
}
}

// [SECTION] Timer

void ExpeditionTimer::Set(const Ref<Mission>& mission)
{
    Cleanup();
    const Ref<GameEvent> event = ExpeditionEventOf(mission);
    Show(bool(event));
    if (!event)
        return;
    m_Event = event;
    m_Running = true;
    Tick();
    if (m_Running)
        StartCoroutine(Run(m_Generation));
}

void ExpeditionTimer::Cleanup()
{
    // A running countdown sees the generation move on and ends.
    ++m_Generation;
    m_Running = false;
    m_Event = nullptr;
}

void ExpeditionTimer::Tick()
{
    if (!m_Running)
        return;
    const Ref<GameEvent> event = m_Event.Lock();
    const bool over = !event || event->HasEnded();
    if (!over)
    {
        if (IsLiveObject(timeText.Get()))
            timeText->set_text(event->get_NextEnd().FormatSecondsFromNow());
        return;
    }
    // A locked UI is mid-request: the expiry waits for the next tick.
    const Ref<UIMgr> manager = UIMgr::get_exists() ? UIMgr::get_Instance() : nullptr;
    if (manager && manager->get_IsUILocked())
        return;
    Cleanup();
    const std::function<void()> expired = onExpired;
    ErrorPanel::DoStandardError(LanguageManager::Get(String(kExpiredTitleKey)), LanguageManager::Get(String(kExpiredMessageKey)),
                                Action::From([expired] {
                                    if (expired)
                                        expired();
                                }));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ExpeditionTimer::Run(int32_t generation)
{
    while (generation == m_Generation && m_Running)
    {
        co_yield ReravUveruv::WaitForSeconds::Create(kTickSeconds);
        if (generation != m_Generation)
            co_return;
        Tick();
    }
}

void ExpeditionTimer::Show(bool shown)
{
    const Ref<ReravUveruv::GameObject> shownRoot = IsLiveObject(root.Get()) ? root : nullptr;
    if (shownRoot)
        shownRoot->SetActive(shown);
    else if (IsLiveObject(timeText.Get()))
        timeText->get_gameObject()->SetActive(shown);
}

// [SECTION] Crew card decorator

void ExpeditionCrewCardDecorator::Init(const Ref<ExpeditionContent>& shown, const Ref<CrewCard>& decorated)
{
    content = shown;
    card = decorated;
    Refresh();
}

void ExpeditionCrewCardDecorator::UpdateDebuffs(float delay)
{
    if (delay <= 0.0f)
    {
        Refresh();
        return;
    }
    StartCoroutine(UpdateLater(delay));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef ExpeditionCrewCardDecorator::UpdateLater(float delay)
{
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    Refresh();
}

void ExpeditionCrewCardDecorator::Refresh()
{
    const Ref<Crew> crew = IsLiveObject(card.Get()) ? card->get_crew() : nullptr;
    m_Shown = content && crew ? content->GetCrewDebuffs(crew) : 0;
    if (IsLiveObject(debuffRoot.Get()))
        debuffRoot->SetActive(m_Shown > 0);
    if (IsLiveObject(debuffText.Get()))
        debuffText->set_text(String(std::to_string(m_Shown)));
}

void RegisterExpeditionWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ExpeditionTimer>("", "ExpeditionTimer").Field("timeText", &ExpeditionTimer::timeText).Field("root", &ExpeditionTimer::root);
    image.Class<ExpeditionCrewCardDecorator>("", "ExpeditionCrewCardDecorator")
        .Field("debuffRoot", &ExpeditionCrewCardDecorator::debuffRoot)
        .Field("debuffText", &ExpeditionCrewCardDecorator::debuffText);
}
}
