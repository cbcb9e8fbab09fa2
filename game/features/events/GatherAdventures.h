#pragma once
// What a gather adventure demands, the test of the captain's items against it, and the two gather
// requests.
//
//     if (adventure->get_Satisfied())
//         adventure->Complete(onSuccess); // false: nothing was sent

#include "game/core/net/NetMsg.h"
#include "game/core/serialize/StreamSerializer.h"

#include <cstdint>
#include <unordered_map>

namespace Game
{
class Character;

// The crew badges' records hold the name Demands in Game; the gather demands live apart.
namespace Gather
{
// One demanded archetype and how many of it.
class Demand final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Demand, ScriptingObject)
public:
    int32_t archetypeId = 0;
    int32_t count = 0;

    static ScriptRuntime::Ref<Demand> Make(int32_t archetypeId, int32_t count);
    void Serialize(IStreamSerializer& stream) override;
};

class Demands final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Demands, ScriptingObject)
public:
    using DemandArray = ScriptRuntime::Array<ScriptRuntime::Ref<Demand>>;
    ScriptRuntime::Ref<DemandArray> items; // null until loaded

    int32_t get_Length() const;
    // An index outside the array raises the runtime's index error.
    ScriptRuntime::Ref<Demand> get_Item(int32_t index) const;
    // Against the signed-in captain's items, with one scratch reservation shared by every call.
    bool get_Satisfied() const;
    void Serialize(IStreamSerializer& stream) override;
};
}

struct Utils
{
    // Archetype id to the count the demands before have already taken.
    using Reservation = std::unordered_map<int32_t, int64_t>;
    // Each demand in order must be covered by the items owned less what the earlier demands of its
    // archetype took; the first that is not stops the walk (reserved then holds the ones before).
    // A negative count counts as 0.
    // No demands: true. character null: the signed-in captain (none: only empty demands pass).
    static bool Satisfied(const ScriptRuntime::Ref<Gather::Demands>& demands, Reservation& reserved,
                          const ScriptRuntime::Ref<Character>& character);
};

class GatherMessages
{
public:
    static Ref<NetMsg> Complete(int32_t eventId, int32_t phaseIndex, int32_t poolId, int32_t adventureId, CallbackDelegate onSuccess,
                                CallbackDelegate onError);
    static Ref<NetMsg> Refresh(int32_t eventId, int32_t phaseIndex, int32_t poolId, CallbackDelegate onSuccess, CallbackDelegate onError);
};

void RegisterGatherAdventureClasses(ScriptRuntime::ImageBuilder& image);
}
