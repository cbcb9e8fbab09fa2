#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/items/ItemsRecords.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cmath>

namespace Game
{
namespace
{
namespace CrewMember
{
inline constexpr char kInBuyBack[] = "in_buy_back_state";
inline constexpr char kExpiresIn[] = "expires_in";
inline constexpr char kActiveStatus[] = "active_status";
inline constexpr char kActiveId[] = "active_id";
inline constexpr char kSkills[] = "skills";
inline constexpr char kSkill[] = "skill";
inline constexpr char kCore[] = "core";
inline constexpr char kRangeMin[] = "range_min";
inline constexpr char kRangeMax[] = "range_max";
inline constexpr char kEquipment[] = "equipment_slots";
inline constexpr char kTraits[] = "traits";
}

bool TakesItem(const ScriptRuntime::Ref<EquipmentSlot>& slot, const Item& item)
{
    return slot && !slot->filled && slot->archetypeId == item.archetypeId;
}
ScriptRuntime::Ref<CrewNotificationManager>& Manager()
{
    static ScriptRuntime::Ref<CrewNotificationManager> s_Manager;
    return s_Manager;
}
[[maybe_unused]] const bool s_ManagerReset =
    (ScriptRuntime::RegisterResetHook("CrewNotificationManager", [] { Manager() = nullptr; }), true);
}

void OwnedCrew::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Captain::kSymbolMember, symbol);
    stream.Serialize(Protocol::Captain::kLevelMember, level);
    stream.Serialize(CrewMember::kInBuyBack, inBuyBack);
    JsonSerializableExtensions::SerializeTimestamp(stream, CrewMember::kExpiresIn, expiresAt);
    stream.Serialize(CrewMember::kActiveStatus, activeStatus);
    stream.Serialize(CrewMember::kActiveId, activeId);
    stream.SerializeList(CrewMember::kSkills, skills);
    stream.SerializeList(CrewMember::kEquipment, equipment);
    stream.SerializeList(CrewMember::kTraits, traits);
    if (stream.isLoading())
        AfterLoad();
}

bool OwnedCrew::HasTrait(const ScriptRuntime::String& trait) const
{
    for (int32_t i = 0; traits && i < traits->Count(); ++i)
        if ((*traits)[i] == trait)
            return true;
    return false;
}

ScriptRuntime::Ref<SkillValue> OwnedCrew::GetSkill(Skill skill) const
{
    for (int32_t i = 0; skills && i < skills->Count(); ++i)
        if (const ScriptRuntime::Ref<SkillValue> value = (*skills)[i]; value && value->skill == skill)
            return value;
    return nullptr;
}

int32_t OwnedCrew::GetSkillValue(Skill skill, bool applyTired) const
{
    const ScriptRuntime::Ref<SkillValue> value = GetSkill(skill);
    if (!value)
        return 0;
    if (!applyTired || !tired)
        return value->core;
    const ScriptRuntime::Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const float multiplier = config && config->conflict ? config->conflict->tiredSkillMultiplier : 1.0f;
    return std::isfinite(multiplier) ? int32_t(float(value->core) * multiplier) : value->core;
}

int32_t OwnedCrew::CanEquipLevel(const ScriptRuntime::Ref<Item>& item) const
{
    if (!item)
        return -1;
    for (int32_t i = 0; equipment && i < equipment->Count(); ++i)
        if (const ScriptRuntime::Ref<EquipmentSlot> slot = (*equipment)[i]; TakesItem(slot, *item))
            return level >= slot->level ? 0 : slot->level;
    return -1;
}

void OwnedCrew::RemoveUsefulEquipment(std::vector<ScriptRuntime::Ref<Item>>& items) const
{
    std::erase_if(items, [this](const ScriptRuntime::Ref<Item>& item) {
        for (int32_t i = 0; item && equipment && i < equipment->Count(); ++i)
            if (TakesItem((*equipment)[i], *item))
                return true;
        return false;
    });
}

void SkillValue::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, CrewMember::kSkill, skill);
    stream.Serialize(CrewMember::kCore, core);
    stream.Serialize(CrewMember::kRangeMin, rangeMin);
    stream.Serialize(CrewMember::kRangeMax, rangeMax);
}

void Crew::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Protocol::Captain::kSymbolMember, symbol);
    stream.Serialize(Protocol::Captain::kLevelMember, level);
    stream.Serialize(CrewMember::kActiveStatus, activeStatus);
    stream.Serialize(CrewMember::kActiveId, activeId);
}

void CrewShare::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::Response::kIdMember, id); }

ScriptRuntime::Ref<CrewNotificationManager> CrewNotificationManager::get_instance()
{
    if (!Manager())
        Manager() = ScriptRuntime::New<CrewNotificationManager>();
    return Manager();
}

void CrewNotificationManager::RegisterInventory(const ScriptRuntime::Ref<Item>& item)
{
    if (performingInitialHydration)
        return;
    const ScriptRuntime::Ref<CrewNotificationManager> self(this);
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([self, item](ScriptRuntime::Ref<NetMsgResponse>) { self->InventoryChange(item); }));
}

void CrewNotificationManager::DeregisterInventory(const ScriptRuntime::Ref<Item>& item) { RegisterInventory(item); }

void CrewNotificationManager::InventoryChange(const ScriptRuntime::Ref<Item>&) {}

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<OwnedCrew>("", "OwnedCrew")
        .Field("symbol", &OwnedCrew::symbol)
        .Field("level", &OwnedCrew::level)
        .Field("inBuyBack", &OwnedCrew::inBuyBack);
    image.Class<Crew>("", "Crew").Field("id", &Crew::id).Field("symbol", &Crew::symbol).Field("level", &Crew::level);
    image.Class<SkillValue>("", "SkillValue").Field("core", &SkillValue::core);
    image.Class<CrewShare>("", "CrewShare").Field("id", &CrewShare::id);
    image.Class<CrewNotificationManager>("", "CrewNotificationManager");
    RegisterCrewAvatarClasses(image);
}
}
