#pragma once
// The sector map's calls to action: what a marker points the player at (a mission, a quest, a
// dispute or a finished dispute), in navigation order, one marker per map position, and a visited
// mark per call that survives every rebuild. The unvisited count is the HUD's map badge.

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstdint>
#include <vector>

namespace Game
{
class Dispute;
class History;
class Mission;
class Quest;

class NavMapCallToAction final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NavMapCallToAction, ScriptingObject)
public:
    // 0 a dispute or its history, 1 a mission, 2 a quest.
    enum class ExternalType : int32_t
    {
        Dispute = 0,
        Mission = 1,
        Quest = 2,
    };

    int32_t serverId = 0;
    ExternalType externalType = ExternalType::Dispute;
    int32_t externalId = 0;
    bool visited = false;
    int32_t state = 0;
    float mapX = 0.0f;
    float mapY = 0.0f;

    static ScriptRuntime::Ref<NavMapCallToAction> FromMission(const Mission& mission);
    // At the coordinates of the system of the quest's place (0, 0 when the map does not know it).
    static ScriptRuntime::Ref<NavMapCallToAction> FromQuest(const Quest& quest);
    static ScriptRuntime::Ref<NavMapCallToAction> FromDispute(const Dispute& dispute);
    static ScriptRuntime::Ref<NavMapCallToAction> FromHistory(const History& history);

    // Sets the mark; a change raises the manager's NotificationCountChanged.
    void Visit();
    bool SameCall(const NavMapCallToAction& other) const { return externalType == other.externalType && externalId == other.externalId; }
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
