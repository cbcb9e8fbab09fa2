#pragma once
// The sector map's calls to action: what a marker points the player at (a mission, a quest, a
// dispute or a finished dispute), in navigation order, one marker per map position, and a visited
// mark per call that survives every rebuild. The unvisited count is the HUD's map badge.

#include "game/core/protocol/MapProtocol.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Dispute;
class History;
class Mission;
class NetMsgResponse;
class Quest;

// Built by the client from a mission, a quest, a dispute, a history or any record with an id and a
// map position (id 0, not visited); it serializes as the server's record of it.
class NavMapCallToAction final : public RootObject
{
    KORVO_SCRIPT_CLASS(NavMapCallToAction, RootObject)
public:
    // 0 a dispute or its history, 1 a mission, 2 a quest, 3 anything else.
    enum class ExternalType : int32_t
    {
        Dispute = 0,
        Mission = 1,
        Quest = 2,
        Other = 3,
    };

    ExternalType externalType = ExternalType::Dispute;
    int32_t externalId = 0;
    bool visited = false;
    bool active = false; // not serialized: the marker's second look
    ReravUveruv::Vector2 position; // not serialized

    // Active unless the mission is inactive.
    static ScriptRuntime::Ref<NavMapCallToAction> FromMission(const Mission& mission);
    // At the system of the quest's place as floats ((0, 0) when the map lacks it); active once started.
    static ScriptRuntime::Ref<NavMapCallToAction> FromQuest(const Quest& quest);
    static ScriptRuntime::Ref<NavMapCallToAction> FromDispute(const Dispute& dispute);
    static ScriptRuntime::Ref<NavMapCallToAction> FromHistory(const History& history);
    static ScriptRuntime::Ref<NavMapCallToAction> FromOther(int32_t id, ReravUveruv::Vector2 position);

    // Local only: sets the mark once and announces the changed count; no request is sent.
    void Visit();
    bool SameCall(const NavMapCallToAction& other) const { return externalType == other.externalType && externalId == other.externalId; }
    ScriptRuntime::String GetObjectTypeName() override;
    void Serialize(IStreamSerializer& stream) override;
};

KORVO_SERIALIZED_ENUM(NavMapCallToAction::ExternalType, {Protocol::MapEnum::kDispute, NavMapCallToAction::ExternalType::Dispute},
                      {Protocol::MapEnum::kMission, NavMapCallToAction::ExternalType::Mission},
                      {Protocol::MapEnum::kQuest, NavMapCallToAction::ExternalType::Quest},
                      {Protocol::MapEnum::kOther, NavMapCallToAction::ExternalType::Other})

// The call-to-action request.
class NavMapCallToActionMessages
{
public:
    using Callback = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<NetMsgResponse>)>;
    // POST: the first value, then the external id, as decimal texts.
    static void Visit(int32_t first, int32_t second, Callback onSuccess, Callback onError);
};

class CallToActionManager final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CallToActionManager, ScriptingObject)
public:
    using CallRef = ScriptRuntime::Ref<NavMapCallToAction>;
    using Handler = ScriptRuntime::Delegate<void()>;

    std::vector<CallRef> sortedCalls;
    std::vector<CallRef> markerCalls;
    int32_t currentIndex = -1;
    Handler CurrentIndexChanged;
    Handler NotificationCountChanged;

    static ScriptRuntime::Ref<CallToActionManager> get_instance();
    // Empties the instance (when there is one): the lists, the index and the visited marks.
    static void Reset();
    static void DispatchNotificationChange();

    std::vector<CallRef> CollectAndReconcileVisits() const;
    void SetSortedCallsToAction();
    // 0 previous, 1 next (wrapping); the call stepped to (and visited), or none for an empty set.
    CallRef LocateCallToAction(int32_t direction);
    void ResetCurrentIndex() { currentIndex = -1; }
    int32_t NumUnvisited() const;
    ScriptRuntime::String PositionString() const;
    static void DispatchEvent(const Handler& action);

    static void add_CurrentIndexChanged(const Handler& handler) { get_instance()->CurrentIndexChanged += handler; }
    static void remove_CurrentIndexChanged(const Handler& handler) { get_instance()->CurrentIndexChanged -= handler; }
    static void add_NotificationCountChanged(const Handler& handler) { get_instance()->NotificationCountChanged += handler; }
    static void remove_NotificationCountChanged(const Handler& handler) { get_instance()->NotificationCountChanged -= handler; }
};

void RegisterCallToActionClasses(ScriptRuntime::ImageBuilder& image);
}
