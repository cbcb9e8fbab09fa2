// What happens when the captain plays a mission or a quest: travel to the quest's place, start it on
// the server, show its intro and open its screen; when a quest ends, go on with the next one or
// show where the mission is played.
#include "game/features/missions/MissionsRecords.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/map/SectorMap.h"
#include "game/features/map/TravelConfirmation.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/events/ExpeditionPanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>
#include <utility>

namespace Game
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Done = ScriptRuntime::Delegate<void(bool)>;
namespace Key = Protocol::MissionMember;
namespace Texts = Protocol::MissionText;

ResponseCallback ShowStandardError()
{
    return ErrorPanel::StandardErrorCallback();
}

void ReportOpened(const Done& onDone, bool opened)
{
    if (onDone)
        onDone(opened);
}

std::string TextOf(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
}

// [SECTION] Missions
void Mission::Continue(Ref<Quest> quest)
{
    if (quest && currentQuest && quest.Get() == currentQuest.Get())
    {
        // The server is about to send the next quest; go on once that response has been applied.
        const ScriptRuntime::WeakRef<Mission> self(this);
        CallAfterQuestComplete(ScriptRuntime::Delegate<void()>::From([self, quest] {
            if (const Ref<Mission> mission = self.Lock())
                mission->Continue(quest);
        }));
        return;
    }
    const Ref<Quest> current = currentQuest;
    if (!current)
        return ShowSectorMapUI();
    if (!current->CanOpenUI(MasteryLevel(0)))
        return;
    if (current->isReplayableType())
        return ShowSectorMapUI(); // opened from the map, never by itself
    if (!current->AllowOpenAnywhere() && !current->CaptainIsThere())
        return current->TravelAndResumeNoConfirm();
    current->Resume(nullptr);
}

void Mission::ShowSectorMapUI()
{
    const Ref<Dispute> dispute = GetDispute();
    const bool atHome = !dispute && state == int32_t(MissionState::Complete);
    const Ref<Character> captain = Account::get_Captain();
    if (get_IsExpedition())
    {
        const Ref<GameEvent> event = captain ? captain->FindGameEvent(eventId) : nullptr;
        const Ref<ExpeditionContent> content = FindEventContentStrict<ExpeditionContent>();
        if (!event || !content)
            return;
        // A running attempt is played in the dispute screen; without one the expedition screen opens.
        if (!content->attemptEnd.get_IsIncomplete())
            ExpeditionPanel::Open(content, event);
        else
            DisputePanel::Open(Ref<Mission>(this), 0, 0);
        return;
    }
    if (get_IsCadetChallenge())
    {
        // Access is the cadet tickets' allowance; a captain without it has none.
        if (!captain || !captain->cadetTickets || captain->cadetTickets->refillAmount == 0)
            return;
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
            manager->GotoPanel<CadetChallengePanel>();
        return;
    }
    const Ref<SectorMapPanelBuilder> map = SectorMapPanel::Open();
    if (atHome)
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        const ReravUveruv::Vector2 point = config ? config->mapStartPosition : ReravUveruv::Vector2(0, 0);
        map->ToPoint(point.x, point.y)->ToZoom(config ? config->mapStartZoom : -1.0f);
    }
    else if (dispute)
        map->ToPoint(dispute->mapPosition.x, dispute->mapPosition.y);
    else
        map->ToPoint(mapPosition.x, mapPosition.y);
    map->Show();
}

// [SECTION] Quests
bool Quest::CaptainIsThere() const
{
    const Ref<Character> captain = Account::get_Captain();
    const String here = captain && captain->location ? captain->location->place : String();
    return !here.IsNull() && !place.IsNull() && here == place;
}

void Quest::Resume(Done onDone)
{
    const Ref<Quest> self(this);
    ScriptRuntime::Delegate<void()> continuation = ScriptRuntime::Delegate<void()>::From([self, onDone] { self->OnResumeComplete(onDone); });
    if (status == int32_t(QuestStatus::NotStarted))
    {
        const String idText(std::to_string(id));
        if (CanOpenBeforeStartResponse())
        {
            MissionMessages::StartQuest(symbol, idText, nullptr, ShowStandardError());
            OnResumeComplete(std::move(onDone));
            return;
        }
        if (!intro)
        {
            MissionMessages::StartQuest(symbol, idText, ResponseCallback::From([self, onDone](Ref<NetMsgResponse>) { self->OnResumeComplete(onDone); }),
                                        ShowStandardError());
            return;
        }
        // The start request and the intro run side by side; the later of the two opens the quest.
        const Ref<PendingQuestStart> pending = ScriptRuntime::New<PendingQuestStart>();
        pending->continuation = std::move(continuation);
        MissionMessages::StartQuest(symbol, idText, ResponseCallback::From([pending](Ref<NetMsgResponse> r) { pending->OnStartSuccess(r); }),
                                    ResponseCallback::From([pending](Ref<NetMsgResponse> r) { pending->OnStartError(r); }));
        continuation = ScriptRuntime::Delegate<void()>::From([pending] { pending->OnClientReady(); });
    }
    ShowIntro(std::move(continuation), false);
}

void Quest::OnResumeComplete(Done onDone)
{
    TutorialStateMachineManager::Event event{{Texts::kTutorialEventKey, Texts::kQuestResumedEvent}, {Key::kSymbol, TextOf(symbol)}};
    if (const Ref<Mission> owner = mission.Lock())
        event[Key::kMission] = TextOf(owner->symbol);
    if (const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance())
        tutorial->FireEvent(event);
    const bool opened = OpenUI(MasteryLevel(0));
    ReportOpened(onDone, opened);
}

void Quest::TravelAndResumeNoConfirm(Done onDone)
{
    if (AllowOpenAnywhere() || CaptainIsThere())
        return Resume(std::move(onDone));
    HUD::SetQuestPendingTravel(Ref<Quest>(this), onDone);
    MissionMessages::NavigateToPlace(place, nullptr, ShowStandardError());
}

void Quest::TravelAndResume(Done onDone)
{
    if (!AllowOpenAnywhere() && !CaptainIsThere())
    {
        const Ref<Character> captain = Account::get_Captain();
        const Ref<NavMapPlace> destination = captain && captain->navMap ? captain->navMap->FindPlace(place) : nullptr;
        const Ref<Quest> self(this);
        TravelConfirmationPopup::Build()
            ->Destination(destination)
            ->OnComplete(TravelConfirmationPopup::Completion::From([self, onDone](bool engaged) {
                if (engaged)
                    HUD::SetQuestPendingTravel(self, onDone);
                else
                    ReportOpened(onDone, false);
            }))
            ->Show();
        return;
    }
    const Ref<SpaceShip> ship = SpaceShip::get_exists() ? SpaceShip::get_instance() : nullptr;
    if (!ship || (!ship->get_inWarp() && !ship->get_inSubspaceTravel()))
        return Resume(Done::From([onDone](bool opened) { ReportOpened(onDone, opened); }));
    ConfirmationPopupPanel::Build()
        ->TTitle(String(TravelConfirmationPopup::kTravellingTitleKey))
        ->TMessage(String(TravelConfirmationPopup::kTravellingMessageKey))
        ->UseBigConfirm(true)
        ->OnConfirm(ScriptRuntime::Delegate<void()>::From([onDone] { ReportOpened(onDone, false); }))
        ->Show();
}
}
