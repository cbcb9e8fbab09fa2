#include "game/features/tutorial/TutorialInitializer.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MapProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/features/map/Map.h"
#include "game/features/map/SectorMap.h"
#include "game/ui/framework/Popups.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <vector>

namespace Game
{
namespace
{
namespace TKey = Protocol::TutorialKey;
namespace TPath = Protocol::TutorialPath;
namespace TType = Protocol::TutorialType;
namespace MapKey = Protocol::MapMember;
using ScriptRuntime::String;

// The one arrival handler every initializer adds.
SectorMapPanel::DestinationReachedHandler& ArrivalHandler()
{
    static SectorMapPanel::DestinationReachedHandler s_Handler;
    return s_Handler;
}
[[maybe_unused]] const bool s_ArrivalReset =
    (ScriptRuntime::RegisterResetHook("TutorialInitializer.arrival", [] { ArrivalHandler() = nullptr; }), true);
}

void TutorialInitializer::Initialize(Done onDone)
{
    m_OnDone = onDone;
    FetchTutorials();
}

void TutorialInitializer::FetchTutorials()
{
    const Ref<TutorialInitializer> self(this); // the request keeps the initializer until it answers
    NetMsg::Get(String(TPath::kFetch), CallbackDelegate::From([self](Ref<NetMsgResponse> response) { self->OnTutorialsFetched(response); }),
                CallbackDelegate::From([self](Ref<NetMsgResponse> response) { self->OnTutorialsFetchFailed(response); }),
                ScriptRuntime::NewArray<String>(0));
}

void TutorialInitializer::OnTutorialsFetched(const Ref<NetMsgResponse>& response)
{
    const Ref<TutorialInitializer> self(this);
    if (response)
        response->DeserializeInto(this);
    RegisterForEvents();
    if (m_Done)
        return;
    m_Done = true;
    if (const Done done = m_OnDone)
        done();
}

void TutorialInitializer::OnTutorialsFetchFailed(const Ref<NetMsgResponse>& response)
{
    const Ref<TutorialInitializer> self(this);
    ErrorPanel::DoStandardError(response, Action::From([self] { self->FetchTutorials(); }));
}

void TutorialInitializer::Serialize(IStreamSerializer& stream)
{
    Ref<ScriptRuntime::List<Ref<TutorialStateMachine>>> machines = ScriptRuntime::New<ScriptRuntime::List<Ref<TutorialStateMachine>>>();
    if (stream.SerializeList(TKey::kTutorials, machines) && machines)
    {
        const Ref<TutorialStateMachineManager> manager = TutorialStateMachineManager::get_Instance();
        for (int32_t i = 0; i < machines->Count(); ++i)
        {
            const Ref<TutorialStateMachine> machine = (*machines)[i];
            if (!machine)
                continue;
            manager->Register(machine);
            machine->Initialize(Ref<ScriptingObject>(this), this);
        }
    }
    Ref<ScriptRuntime::List<Ref<EventArgs>>> events = ScriptRuntime::New<ScriptRuntime::List<Ref<EventArgs>>>();
    if (stream.SerializeList(TKey::kEvents, events) && events)
        for (int32_t i = 0; i < events->Count(); ++i)
            if (const Ref<EventArgs> event = (*events)[i])
                event->Fire();
}

TutorialEventMap TutorialInitializer::ArrivalEvent()
{
    TutorialEventMap event{{TKey::kEventType, TType::kArrivedAtPlace}};
    const Ref<Character> captain = Account::get_Captain();
    if (const Ref<Location> location = captain ? captain->location : nullptr)
    {
        event[MapKey::kSystem] = location->system.ToUTF8();
        event[MapKey::kPlace] = location->place.ToUTF8();
    }
    return event;
}

void TutorialInitializer::RegisterForEvents()
{
    if (!ArrivalHandler())
        ArrivalHandler() = SectorMapPanel::DestinationReachedHandler::From(
            [] { TutorialStateMachineManager::get_Instance()->FireEvent(ArrivalEvent()); });
    if (const Ref<SectorMapPanel> map = SectorMapPanel::get_instance())
        map->add_DestinationReached(ArrivalHandler());
}

String TutorialInitializer::GetTutorialState(const String& symbol)
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->GetTutorialState(symbol) : String();
}

void TutorialInitializer::SetTutorialState(const String& symbol, const String& stateId)
{
    m_Saves.emplace_back(symbol, stateId);
    if (!m_Saving)
        SendNextSave();
}

void TutorialInitializer::SendNextSave()
{
    if (m_Saves.empty())
    {
        m_Saving = false;
        return;
    }
    m_Saving = true;
    const auto [symbol, stateId] = m_Saves.front();
    m_Saves.pop_front();
    Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(4);
    (*kvp)[0] = String(TKey::kSymbol);
    (*kvp)[1] = symbol;
    (*kvp)[2] = String(TKey::kState);
    (*kvp)[3] = stateId;
    // The answer, or its failure, only lets the next save go.
    const Ref<TutorialInitializer> self(this);
    const CallbackDelegate next = CallbackDelegate::From([self](Ref<NetMsgResponse>) { self->SendNextSave(); });
    NetMsg::Post(String(TPath::kSave), next, next, kvp);
}

void TutorialProgress::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(TKey::kSymbol, tutorial);
    stream.Serialize(TKey::kState, state);
}

void RegisterTutorialInitializerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TutorialInitializer>("", "TutorialInitializer");
    image.Class<TutorialProgress>("", "TutorialProgress").Field("tutorial", &TutorialProgress::tutorial).Field("state", &TutorialProgress::state);
}
}
