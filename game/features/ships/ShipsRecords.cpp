#include "game/features/ships/ShipsRecords.h"

#include "game/features/crew/CrewRecords.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/core/protocol/CaptainProtocol.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/ResultsProtocol.h"
#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/ships/ShipBattleMessages.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/util/SafeEvent.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdio>
#include <string>

namespace Game
{
namespace
{
namespace SpecKey = Protocol::ShipBattle;
// The members of the ship records that are no battle member.
inline constexpr char kRarity[] = "rarity";
inline constexpr char kFlavor[] = "flavor";
inline constexpr char kMaxLevel[] = "max_level"; // a crew member's too
inline constexpr char kLevel[] = "level";        // a crew member's too
inline constexpr char kSchematicsNeeded[] = "schematic_gamelevel";
inline constexpr char kTraits[] = "traits";
inline constexpr char kHiddenTraits[] = "traits_hidden";
inline constexpr char kAntimatter[] = "antimatter";
inline constexpr char kSchematicId[] = "schematic_id";
inline constexpr char kSchematicIcon[] = "schematic_icon";
inline constexpr char kBattleStations[] = "battle_stations";
inline constexpr char kSlotSkill[] = "skill";
inline constexpr char kImage[] = "image";
inline constexpr char kOpponentSpare[] = "level";

bool Contains(const ShipInfo::StringList& list, const ScriptRuntime::String& text)
{
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if ((*list)[i] == text)
            return true;
    return false;
}

int32_t Condense(CondensedStatType type, int32_t attack, int32_t evasion, int32_t accuracy)
{
    const int32_t raw = type == CondensedStatType::Attack ? attack : type == CondensedStatType::Evasion ? evasion
                                                                 : type == CondensedStatType::Accuracy ? accuracy : 0;
    const ScriptRuntime::Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->ship ? config->ship->RawToCondensed(raw) : 0;
}
}

void ShipInfo::Init()
{
    traits = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::String>>();
    hiddenTraits = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::String>>();
}

void ShipInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(SpecKey::kName, name);
    stream.Serialize(kRarity, rarity);
    stream.Serialize(Protocol::Items::kArchetypeId, archetypeId);
    stream.Serialize(SpecKey::kIcon, icon);
    stream.Serialize(kFlavor, flavor);
    stream.Serialize(SpecKey::kShields, shields);
    stream.Serialize(SpecKey::kHull, hull);
    stream.Serialize(SpecKey::kAttack, attack);
    stream.Serialize(SpecKey::kEvasion, evasion);
    stream.Serialize(SpecKey::kAccuracy, accuracy);
    stream.Serialize(SpecKey::kCritChance, critChance);
    stream.Serialize(SpecKey::kCritBonus, critBonus);
    stream.Serialize(SpecKey::kShieldRegen, shieldRegen);
    stream.Serialize(SpecKey::kAttacksPerSecond, attacksPerSecond);
    stream.Serialize(kMaxLevel, maxLevel);
    stream.Serialize(kSchematicsNeeded, schematicsNeeded);
    stream.Serialize(SpecKey::kActions, actions);
    stream.Serialize(kTraits, traits);
    stream.Serialize(kHiddenTraits, hiddenTraits);
    stream.Serialize(kAntimatter, antimatter);
}

// [SECTION] Stat texts
namespace
{
namespace StatLine = Protocol::Results;
// The label keys' stat names, shared with the opponent's stat text.
namespace StatName
{
inline constexpr char kShields[] = "Shields";
inline constexpr char kHull[] = "Hull";
inline constexpr char kAttack[] = "Attack";
inline constexpr char kAttacksPerSecond[] = "AttacksPerSecond";
inline constexpr char kAccuracy[] = "Accuracy";
inline constexpr char kEvasion[] = "Evasion";
inline constexpr char kShieldRegen[] = "ShieldRegen";
inline constexpr char kCritChance[] = "CritChance";
inline constexpr char kCritBonus[] = "CritBonus";
}

void AppendStatLine(std::string& text, const char* stat, const std::string& value)
{
    text += StatLine::kStatLineOpen;
    text += LanguageManager::Get(ScriptRuntime::String(std::string(StatLine::kStatLabelPrefix) + stat)).ToUTF8();
    text += StatLine::kStatLineSeparator;
    text += value;
    text += StatLine::kStatLineClose;
}

std::string GeneralFloatText(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    return buffer;
}
}

ScriptRuntime::String ShipInfo::GetAdvancedStatString() const
{
    std::string text;
    AppendStatLine(text, StatName::kAttack, std::to_string(attack));
    AppendStatLine(text, StatName::kAttacksPerSecond, GeneralFloatText(attacksPerSecond));
    AppendStatLine(text, StatName::kAccuracy, std::to_string(accuracy));
    AppendStatLine(text, StatName::kEvasion, std::to_string(evasion));
    AppendStatLine(text, StatName::kShieldRegen, std::to_string(shieldRegen));
    AppendStatLine(text, StatName::kCritChance, std::to_string(critChance));
    AppendStatLine(text, StatName::kCritBonus, std::to_string(critBonus));
    return ScriptRuntime::String(text);
}

ScriptRuntime::String ShipInfo::GetFullStatString() const
{
    std::string text;
    AppendStatLine(text, StatName::kShields, std::to_string(shields));
    AppendStatLine(text, StatName::kHull, std::to_string(hull));
    return ScriptRuntime::String(text + GetAdvancedStatString().ToUTF8());
}

bool ShipInfo::HasTrait(const ScriptRuntime::String& trait) const { return Contains(traits, trait) || Contains(hiddenTraits, trait); }

void Slot::Serialize(IStreamSerializer& stream) { ISerializableExtension::SerializeEnum(stream, kSlotSkill, skill); }

void Ship::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    ShipInfo::Serialize(stream);
    stream.Serialize(SpecKey::kModelName, modelName);
    stream.Serialize(kLevel, level);
    stream.Serialize(kSchematicId, schematicId);
    stream.Serialize(kSchematicIcon, schematicIcon);
    stream.Serialize(kBattleStations, battleStations);
    // Every mode; the registry files by type and id, so a save or a delete adds nothing new.
    AfterLoad();
}

int32_t Ship::GetCondensed(CondensedStatType type) const { return Condense(type, attack, evasion, accuracy); }

void OpponentInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(kImage, image);
    stream.Serialize(kFlavor, flavor);
    stream.Serialize(kOpponentSpare, spareNumber);
    stream.Serialize(kRarity, rarity);
    stream.Serialize(SpecKey::kName, name);
    stream.Serialize(SpecKey::kIcon, icon);
    stream.Serialize(SpecKey::kShields, shields);
    stream.Serialize(SpecKey::kHull, hull);
    stream.Serialize(SpecKey::kEvasion, evasion);
    stream.Serialize(SpecKey::kAttack, attack);
    stream.Serialize(SpecKey::kAccuracy, accuracy);
    stream.Serialize(SpecKey::kCritChance, critChance);
    stream.Serialize(SpecKey::kCritBonus, critBonus);
    stream.Serialize(SpecKey::kShieldRegen, shieldRegen);
    stream.Serialize(SpecKey::kAttacksPerSecond, attacksPerSecond);
    stream.Serialize(SpecKey::kActions, actions);
}

int32_t OpponentInfo::GetCondensed(CondensedStatType type) const { return Condense(type, attack, evasion, accuracy); }

void ShipMessages::Switch(int32_t shipId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(ScriptRuntime::String(Protocol::CaptainRequest::kShipSwitchPath))
        ->Param(ScriptRuntime::String(Protocol::CaptainRequest::kIdParam), ScriptRuntime::String(std::to_string(shipId)))
        ->OnSuccess(std::move(onSuccess))
        ->OnError(std::move(onError))
        ->Send();
}

void Roster::Serialize(IStreamSerializer&) {}

Roster::~Roster() = default;

namespace
{
bool SlotInRange(int32_t index)
{
    if (index >= 0 && index < Roster::kSlotCount)
        return true;
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(
        String(FormatLogLine(Protocol::BattleStationsRequest::kSlotOutOfRange, {std::to_string(index)}).c_str()).Get()));
    return false;
}
}

int32_t Roster::get_CrewCount() const
{
    int32_t count = 0;
    for (const CrewRef& member : crew)
        count += member ? 1 : 0;
    return count;
}

Ref<Array<Roster::CrewRef>> Roster::ToArray() const
{
    const int32_t count = get_CrewCount();
    if (count == 0)
        return nullptr;
    Ref<Array<CrewRef>> seated = ScriptRuntime::NewArray<CrewRef>(size_t(count));
    size_t i = 0;
    for (const CrewRef& member : crew)
        if (member)
            (*seated)[i++] = member;
    return seated;
}

bool Roster::Contains(const CrewRef& member) const
{
    if (!member)
        return false;
    for (const CrewRef& seated : crew)
        if (seated.Get() == member.Get())
            return true;
    return false;
}

Roster::CrewRef Roster::GetCrew(int32_t index) const
{
    if (index < 0 || index >= kSlotCount)
        return nullptr;
    const CrewRef& member = crew[index];
    return member && !member->frozen ? member : nullptr;
}

void Roster::AddCrew(const CrewRef& member, int32_t index)
{
    // A negative slot is a caller's fault, or the server's: refused like one past the end.
    if (!SlotInRange(index) || crew[index].Get() == member.Get())
        return;
    crew[index] = member;
    DispatchChanged();
}

void Roster::RemoveCrew(const CrewRef& member, int32_t index)
{
    if (!SlotInRange(index) || !member || crew[index].Get() != member.Get())
        return;
    crew[index] = nullptr;
    DispatchChanged();
}

void Roster::RemoveCrew(const CrewRef& member)
{
    if (!member)
        return;
    for (CrewRef& seated : crew)
        if (seated.Get() == member.Get())
        {
            seated = nullptr;
            DispatchChanged();
        }
}

bool Roster::HasSameCrew(const Ref<Roster>& other) const
{
    if (!other)
        return false;
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (crew[i].Get() != other->crew[i].Get())
            return false;
    return true;
}

void Roster::DispatchChanged() const { RaiseEvent(Changed); }

void BossFight::Serialize(IStreamSerializer& stream)
{
    const int32_t previousId = id;
    stream.Serialize(Protocol::Response::kIdMember, id);
    JsonSerializableExtensions::SerializeTimestamp(stream, Protocol::ShipBattleRequest::kBossFightTimestamp, timestamp);
    if (stream.isLoading() && previousId == 0)
        if (const ScriptRuntime::Ref<Character> captain = Character::Captain())
            captain->DispatchBossFightAdded(ScriptRuntime::Ref<BossFight>(this));
}

void BossFight::Attempt()
{
    ShipBattleMessages::StartForBossFight(
        id, CallbackDelegate(), ErrorPanel::StandardErrorCallback());
}

void RegisterShipsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShipInfo>("", "ShipInfo")
        .Constructor<&ShipInfo::Init>()
        .Field("name", &ShipInfo::name)
        .Field("archetypeId", &ShipInfo::archetypeId)
        .Field("rarity", &ShipInfo::rarity);
    image.Class<Ship>("", "Ship").Field("modelName", &Ship::modelName).Field("level", &Ship::level);
    image.Class<Slot>("", "Slot");
    image.Class<OpponentInfo>("", "OpponentInfo");
    image.Class<Roster>("", "Roster");
    image.Class<BossFight>("", "BossFight").Field("id", &BossFight::id);
}
}
