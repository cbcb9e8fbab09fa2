#include "game/features/events/GatherAdventures.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StartupProtocol.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace Game
{
namespace
{
namespace GatherKey = Protocol::EventContentMember;
namespace GatherPath = Protocol::Startup;
using Gather::Demand;

Ref<ScriptRuntime::Array<String>> GatherParameters(std::initializer_list<std::pair<const char*, int32_t>> pairs)
{
    const Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(pairs.size() * 2);
    size_t i = 0;
    for (const auto& [key, value] : pairs)
    {
        (*kvp)[i++] = String(key);
        (*kvp)[i++] = String(std::to_string(value));
    }
    return kvp;
}
}

Ref<Gather::Demand> Gather::Demand::Make(int32_t archetypeId, int32_t count)
{
    const Ref<Demand> demand = ScriptRuntime::New<Demand>();
    demand->archetypeId = archetypeId;
    demand->count = count;
    return demand;
}

void Gather::Demand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(GatherKey::kDemandArchetypeId, archetypeId);
    stream.Serialize(GatherKey::kDemandCount, count);
}

int32_t Gather::Demands::get_Length() const { return items ? int32_t(items->GetLength()) : 0; }

Ref<Gather::Demand> Gather::Demands::get_Item(int32_t index) const
{
    if (index < 0 || index >= get_Length())
        Scripting::RaiseDotNetException("System", "IndexOutOfRangeException", "Index was outside the bounds of the array.");
    return (*items)[size_t(index)];
}

bool Gather::Demands::get_Satisfied() const
{
    static Utils::Reservation s_Scratch;
    return Utils::Satisfied(Ref<Demands>(const_cast<Demands*>(this)), s_Scratch, nullptr);
}

void Gather::Demands::Serialize(IStreamSerializer& stream) { stream.SerializeArray(GatherKey::kDemands, items); }

bool Utils::Satisfied(const Ref<Gather::Demands>& demands, Reservation& reserved, const Ref<Character>& character)
{
    reserved.clear();
    const int32_t length = demands ? demands->get_Length() : 0;
    if (length == 0)
        return true;
    const Ref<Character> owner = character ? character : Character::Captain();
    for (int32_t i = 0; i < length; ++i)
    {
        const Ref<Gather::Demand>& demand = (*demands->items)[size_t(i)];
        if (!demand)
            continue;
        // A negative count asks nothing (it would otherwise lend items to the demands after it);
        // 64 bits: counts near the 32-bit limits neither wrap nor let a demand through.
        const int64_t count = std::max<int32_t>(demand->count, 0);
        const int64_t have = owner ? owner->GetItemCount(demand->archetypeId) : 0;
        int64_t& already = reserved[demand->archetypeId];
        if (have - already < count)
            return false;
        already += count;
    }
    return true;
}

Ref<NetMsg> GatherMessages::Complete(int32_t eventId, int32_t phaseIndex, int32_t poolId, int32_t adventureId, CallbackDelegate onSuccess,
                                     CallbackDelegate onError)
{
    return NetMsg::Post(String(GatherPath::kGatherCompletePath), std::move(onSuccess), std::move(onError),
                        GatherParameters({{GatherPath::kEventInstanceKey, eventId},
                                          {GatherPath::kEventPhaseKey, phaseIndex},
                                          {GatherPath::kGatherPoolKey, poolId},
                                          {GatherPath::kGatherAdventureKey, adventureId}}));
}

Ref<NetMsg> GatherMessages::Refresh(int32_t eventId, int32_t phaseIndex, int32_t poolId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(GatherPath::kGatherRefreshPath), std::move(onSuccess), std::move(onError),
                        GatherParameters({{GatherPath::kEventInstanceKey, eventId}, {GatherPath::kEventPhaseKey, phaseIndex}, {GatherPath::kGatherPoolKey, poolId}}));
}

void RegisterGatherAdventureClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Gather::Demand>("", "Demand").Field("archetypeId", &Gather::Demand::archetypeId).Field("count", &Gather::Demand::count);
    image.Class<Gather::Demands>("", "Demands");
}
}
