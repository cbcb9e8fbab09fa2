#include "game/ui/hud/CallToAction.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/map/Map.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Hud;
using Type = NavMapCallToAction::ExternalType;

namespace
{
Ref<CallToActionManager>& Instance()
{
    static Ref<CallToActionManager> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_InstanceReset = (ScriptRuntime::RegisterResetHook("CallToActionManager", [] { Instance() = nullptr; }), true);

Ref<NavMapCallToAction> Make(Type type, int32_t id, bool active, ReravUveruv::Vector2 position)
{
    const Ref<NavMapCallToAction> call = ScriptRuntime::New<NavMapCallToAction>();
    call->externalType = type;
    call->externalId = id;
    call->active = active;
    call->position = position;
    return call;
}

bool HasText(const String& text) { return !text.IsNull() && !text.ToUTF8().empty(); }

void Raise(const CallToActionManager::Handler& event)
{
    const CallToActionManager::Handler copy = event; // a listener may change the list
    if (copy)
        copy();
}

template <class T, class Visit>
void Each(const ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>& list, const Visit& visit)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (const Ref<T>& item = (*list)[i])
            visit(item);
}
}

// [SECTION] NavMapCallToAction

Ref<NavMapCallToAction> NavMapCallToAction::FromMission(const Mission& mission)
{
    return Make(Type::Mission, mission.id, mission.state != int32_t(MissionState::Inactive), mission.mapPosition);
}

Ref<NavMapCallToAction> NavMapCallToAction::FromQuest(const Quest& quest)
{
    const Ref<NavMapSystem> system = quest.FindPlace();
    const ReravUveruv::Vector2 at = system ? ReravUveruv::Vector2(float(system->x), float(system->y)) : ReravUveruv::Vector2(0.0f, 0.0f);
    return Make(Type::Quest, quest.id, quest.status != int32_t(QuestStatus::NotStarted), at);
}

Ref<NavMapCallToAction> NavMapCallToAction::FromDispute(const Dispute& dispute) { return Make(Type::Dispute, dispute.id, true, dispute.mapPosition); }
Ref<NavMapCallToAction> NavMapCallToAction::FromHistory(const History& history) { return Make(Type::Dispute, history.id, true, history.mapPosition); }
Ref<NavMapCallToAction> NavMapCallToAction::FromOther(int32_t id, ReravUveruv::Vector2 position) { return Make(Type::Other, id, true, position); }

void NavMapCallToAction::Visit()
{
    if (visited)
        return;
    visited = true;
    CallToActionManager::DispatchNotificationChange();
}

String NavMapCallToAction::GetObjectTypeName() { return String(Protocol::MapType::kCallToAction); }

void NavMapCallToAction::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    ISerializableExtension::SerializeEnum(stream, Protocol::MapMember::kExternalType, externalType);
    stream.Serialize(Protocol::MapMember::kExternalId, externalId);
    stream.Serialize(Protocol::MapMember::kVisited, visited);
    if (stream.isLoading())
        AfterLoad();
}

void NavMapCallToActionMessages::Visit(int32_t first, int32_t second, Callback onSuccess, Callback onError)
{
    const Ref<NetMsgBuilder> builder = NetMsg::Post(String(Protocol::MapRequest::kVisitPath));
    builder->Param(String(Protocol::MapRequest::kFirstParam), first);
    builder->Param(String(Protocol::MapMember::kExternalId), second);
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

// [SECTION] CallToActionManager

Ref<CallToActionManager> CallToActionManager::get_instance()
{
    if (!Instance())
        Instance() = ScriptRuntime::New<CallToActionManager>();
    return Instance();
}

void CallToActionManager::Reset()
{
    if (const Ref<CallToActionManager> self = Instance())
    {
        self->sortedCalls.clear();
        self->markerCalls.clear();
        self->currentIndex = -1;
    }
}

void CallToActionManager::DispatchNotificationChange() { Raise(get_instance()->NotificationCountChanged); }

void CallToActionManager::DispatchEvent(const Handler& action)
{
    if (action)
        action();
}

std::vector<CallToActionManager::CallRef> CallToActionManager::CollectAndReconcileVisits() const
{
    std::vector<CallRef> calls;
    const Ref<Character> captain = Account::get_Captain();
    if (captain)
    {
        const auto active = captain->GetActiveMissions();
        Each(active, [&](const Ref<Mission>& mission) {
            if (mission->disputeId != 0 || !mission->get_IsStandard())
                return;
            if (HasText(mission->place))
                calls.push_back(NavMapCallToAction::FromMission(*mission));
            else if (const Ref<Quest> quest = mission->currentQuest; quest && quest->status != Quest::kCompleted && HasText(quest->place))
                calls.push_back(NavMapCallToAction::FromQuest(*quest));
        });
        Each(captain->missions, [&](const Ref<Mission>& mission) {
            if (mission->IsActive() || mission->disputeId != 0)
                return;
            if (mission->get_IsStandard() && HasText(mission->place) && !(mission->state == 2 && mission->completed))
                calls.push_back(NavMapCallToAction::FromMission(*mission));
        });
        Each(captain->GetKnownDisputes(), [&](const Ref<Dispute>& dispute) { calls.push_back(NavMapCallToAction::FromDispute(*dispute)); });
        Each(captain->disputeHistories, [&](const Ref<History>& history) {
            if (history->completed && !history->hidden)
                calls.push_back(NavMapCallToAction::FromHistory(*history));
        });
    }
    for (const CallRef& call : calls)
        for (const CallRef& old : sortedCalls)
            if (old && call->SameCall(*old))
            {
                call->visited = old->visited;
                break;
            }
    return calls;
}

void CallToActionManager::SetSortedCallsToAction()
{
    const CallRef current = currentIndex != -1 && currentIndex < int32_t(sortedCalls.size()) ? sortedCalls[size_t(currentIndex)] : nullptr;
    sortedCalls = CollectAndReconcileVisits();
    std::sort(sortedCalls.begin(), sortedCalls.end(), [](const CallRef& a, const CallRef& b) {
        if (a->externalType != b->externalType)
            return a->externalType < b->externalType;
        if (a->active != b->active)
            return !a->active;
        return a->id < b->id;
    });
    if (current)
    {
        currentIndex = -1;
        for (size_t i = 0; i < sortedCalls.size(); ++i)
            if (sortedCalls[i]->externalType == current->externalType && sortedCalls[i]->id == current->id)
            {
                currentIndex = int32_t(i);
                break;
            }
    }
    Raise(NotificationCountChanged);

    std::vector<CallRef> byPosition = sortedCalls;
    std::stable_sort(byPosition.begin(), byPosition.end(), [](const CallRef& a, const CallRef& b) {
        return a->position.x != b->position.x ? a->position.x < b->position.x : a->position.y < b->position.y;
    });
    markerCalls.clear();
    CallRef previous;
    for (const CallRef& call : byPosition)
    {
        if (previous && call->position.x == previous->position.x && call->position.y == previous->position.y)
        {
            if (!call->active && previous->active)
                markerCalls.back() = call;
        }
        else
            markerCalls.push_back(call);
        previous = call;
    }
}

CallToActionManager::CallRef CallToActionManager::LocateCallToAction(int32_t direction)
{
    if (sortedCalls.empty())
        return nullptr;
    const int32_t count = int32_t(sortedCalls.size());
    if (direction == 0)
        currentIndex = currentIndex <= 0 ? count - 1 : currentIndex - 1;
    else if (direction == 1)
        currentIndex = (currentIndex + 1) % count;
    // An index the list no longer reaches (or -1 with another direction) visits nothing.
    if (currentIndex >= count)
        currentIndex = -1;
    Raise(CurrentIndexChanged);
    if (currentIndex < 0 || currentIndex >= int32_t(sortedCalls.size()))
        return nullptr;
    const CallRef call = sortedCalls[size_t(currentIndex)];
    call->Visit();
    return call;
}

int32_t CallToActionManager::NumUnvisited() const
{
    return int32_t(std::count_if(sortedCalls.begin(), sortedCalls.end(), [](const CallRef& call) { return !call->visited; }));
}

String CallToActionManager::PositionString() const
{
    const String count(std::to_string(sortedCalls.size()));
    const String inner = currentIndex == -1 ? FormatText(Texts::kCallsCountPattern, {count})
                                            : FormatText(Texts::kCallsPositionPattern, {String(std::to_string(currentIndex + 1)), count});
    return LanguageManager::Get(String(Texts::kCallsLabelKey), inner);
}

void RegisterCallToActionClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<NavMapCallToAction>("", "NavMapCallToAction").Field("visited", &NavMapCallToAction::visited);
    image.Class<CallToActionManager>("", "CallToActionManager");
}
}
