#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewInfo.h"
#include "game/features/crew/CrewMessages.h"
#include "game/features/crew/CrewSnapshot.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/util/SafeEvent.h"
#include "game/util/TextCompare.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace Game
{
namespace Key = Protocol::Crew;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
Ref<Character> Captain() { return Account::get_Captain(); }

float TiredMultiplier()
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const float multiplier = config && config->conflict ? config->conflict->tiredSkillMultiplier : 1.0f;
    return std::isfinite(multiplier) ? multiplier : 1.0f;
}

bool Contains(const Crew::StringList& list, const String& text)
{
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if ((*list)[i] == text)
            return true;
    return false;
}

// The owned crew of the symbol (the captain's query), as plain crew.
std::vector<Ref<Crew>> CrewWithSymbol(const String& symbol, const std::function<bool(const Ref<Crew>&)>& filter = nullptr)
{
    std::vector<Ref<OwnedCrew>> found;
    if (const Ref<Character> captain = Captain())
        captain->FindAllCrewWithSymbol(symbol, found, filter ? Character::CrewFilter([&](const Ref<OwnedCrew>& c) { return filter(Ref<Crew>(c)); })
                                                             : Character::CrewFilter());
    return std::vector<Ref<Crew>>(found.begin(), found.end());
}

int64_t SumOf(const Crew& crew, int32_t SkillValue::*part)
{
    int64_t sum = 0;
    if (crew.skills)
        for (const auto& entry : *crew.skills)
            if (entry.value)
                sum += (*entry.value).*part;
    return sum;
}

int32_t Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

void EnsureEquipment(Ref<ScriptRuntime::Array<int32_t>>& equipment)
{
    if (!equipment || equipment->GetLength() != size_t(Crew::kSlotCount))
    {
        Ref<ScriptRuntime::Array<int32_t>> fresh = ScriptRuntime::NewArray<int32_t>(size_t(Crew::kSlotCount));
        for (int32_t i = 0; equipment && i < Crew::kSlotCount && size_t(i) < equipment->GetLength(); ++i)
            (*fresh)[size_t(i)] = (*equipment)[size_t(i)];
        equipment = fresh;
    }
}
}

// [SECTION] Skills
String SkillUtil::ToString(Skill skill)
{
    for (const auto& [name, value] : EnumNames<Skill>::kValues)
        if (value == skill)
            return String(name);
    return String();
}

String SkillUtil::ToLocalizedName(Skill skill, bool variant)
{
    const std::string key = ToString(skill).ToUTF8() + (variant ? Key::kSkillVariantSuffix : "");
    return LanguageManager::Get(String(key.c_str()));
}

bool SkillUtil::TryParse(const String& name, Skill& skill)
{
    for (const auto& [text, value] : EnumNames<Skill>::kValues)
        if (name == String(text))
        {
            skill = value;
            return true;
        }
    return false;
}

int32_t SkillUtil::Count() { return int32_t(std::size(EnumNames<Skill>::kValues)); }

void SkillValue::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kCore, core);
    stream.Serialize(Key::kRangeMin, min);
    stream.Serialize(Key::kRangeMax, max);
}

Ref<SkillValue> SkillValue::DeepCopy() const
{
    const Ref<SkillValue> copy = ScriptRuntime::New<SkillValue>();
    copy->core = core;
    copy->min = min;
    copy->max = max;
    return copy;
}

void SkillValue::Add(int32_t part, int32_t amount)
{
    if (part == 1)
        core += amount;
    else if (part == 2)
        min += amount;
    else if (part == 3)
        max += amount;
}

SkillValue::SkillMap SkillValue::FromIds(const std::vector<std::pair<int32_t, int32_t>>& amounts)
{
    SkillMap result;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const auto* table = config && config->stats ? config->stats->descriptions.Get() : nullptr;
    for (const auto& [statId, amount] : amounts)
    {
        Ref<StatDescription> description;
        if (!table || !table->TryGetValue(statId, description) || !description)
            continue;
        Ref<SkillValue>& value = result[description->skill];
        if (!value)
            value = ScriptRuntime::New<SkillValue>();
        value->Add(int32_t(description->stat), amount);
    }
    return result;
}

SkillValue::SkillMap SkillValue::FromIds(const Ref<ScriptRuntime::Dictionary<String, int32_t>>& amounts)
{
    std::vector<std::pair<int32_t, int32_t>> parsed;
    if (amounts)
        for (const auto& entry : *amounts)
        {
            const std::string text = entry.key.ToUTF8();
            int32_t id = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
            if (error == std::errc() && end == text.data() + text.size())
                parsed.emplace_back(id, entry.value);
        }
    return FromIds(parsed);
}

// [SECTION] Small records
void CrewShipBonus::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kAccuracy, accuracy);
    stream.Serialize(Key::kEvasion, evasion);
    stream.Serialize(Key::kCritChance, critChance);
    stream.Serialize(Key::kCritBonus, critBonus);
}

Ref<CrewShipBonus> CrewShipBonus::Copy() const
{
    const Ref<CrewShipBonus> copy = ScriptRuntime::New<CrewShipBonus>();
    copy->accuracy = accuracy;
    copy->evasion = evasion;
    copy->critChance = critChance;
    copy->critBonus = critBonus;
    return copy;
}

String CrewShipBonus::ToString() const
{
    std::string text;
    const std::pair<int32_t, const char*> parts[] = {
        {accuracy, Key::kAccuracyLabel}, {evasion, Key::kEvasionLabel}, {critChance, Key::kCritChanceLabel}, {critBonus, Key::kCritBonusLabel}};
    for (const auto& [value, label] : parts)
        if (value != 0)
            text += (text.empty() ? Key::kBonusPrefix : Key::kBonusSeparator) + std::to_string(value) + label;
    return String(text.c_str());
}

void CrewPassiveLocationRef::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, Key::kPassiveStatus, status);
    stream.Serialize(Key::kPassiveId, id);
    stream.Serialize(Key::kPassiveIndex, index);
}

void CrewActiveLocationRef::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, Key::kActiveStatus, status);
    stream.Serialize(Key::kActiveId, id);
    stream.Serialize(Key::kActiveIndex, index);
}

void CrewCapAchievement::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kCapDate, date);
}

String CrewCapAchievement::FormatDate() const
{
    const std::time_t time = std::time_t(date);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%x", &local);
    return String(text);
}

// [SECTION] Crew
void Crew::Init()
{
    traits = ScriptRuntime::New<ScriptRuntime::List<String>>();
    hiddenTraits = ScriptRuntime::New<ScriptRuntime::List<String>>();
    crossFuseSymbols = ScriptRuntime::New<ScriptRuntime::List<String>>();
    skills = SkillDictionary::New();
    equipment = ScriptRuntime::NewArray<int32_t>(size_t(kSlotCount));
    previousLevel = previousXpForCurrentLevel = previousXpForNextLevel = -1;
}

bool Crew::SerializeEquipment(IStreamSerializer& stream, Ref<ScriptRuntime::Array<int32_t>>& equipment)
{
    EnsureEquipment(equipment);
    if (stream.isSaving())
    {
        auto pairs = std::make_shared<Json::List>();
        for (int32_t i = 0; i < kSlotCount; ++i)
            pairs->push_back(Json::Value::FromList(
                std::make_shared<Json::List>(Json::List{Json::Value::Int32(i), Json::Value::Int32((*equipment)[size_t(i)])})));
        stream.SetValue(Key::kEquipment, Json::Value::FromList(pairs));
        return true;
    }
    if (!stream.isLoading() || !stream.HasKey(Key::kEquipment))
        return false;
    const Json::Value value = stream.GetValue(Key::kEquipment);
    const Detail::ListView list(value);
    if (!list.IsList())
    {
        for (int32_t i = 0; i < kSlotCount; ++i)
            (*equipment)[size_t(i)] = 0;
        return true;
    }
    for (int32_t i = 0; i < list.Count(); ++i)
    {
        const Json::Value entry = list.At(i); // the view keeps a pointer to it
        const Detail::ListView pair(entry);
        if (!pair.IsList())
            continue;
        int32_t slot = -1, filled = 0;
        if (pair.Count() < 2 || !Detail::ToInt32(pair.At(0), slot) || !Detail::ToInt32(pair.At(1), filled) || slot < 0 ||
            slot >= kSlotCount)
        {
            IStreamSerializer::LogWarning(FormatLogLine("Equipment pair {0} skipped: it needs a slot 0..3 and a value", {std::to_string(i)}));
            continue;
        }
        (*equipment)[size_t(slot)] = filled;
    }
    return true;
}

void Crew::Serialize(IStreamSerializer& stream)
{
    const bool loading = stream.isLoading();
    if (loading)
    {
        previousLevel = level;
        previousXpForCurrentLevel = xpForCurrentLevel;
        previousXpForNextLevel = xpForNextLevel;
    }
    const int32_t oldId = id;
    RootObject::Serialize(stream);
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kShortName, shortName);
    stream.Serialize(Key::kFlavor, flavor);
    stream.Serialize(Key::kArchetypeId, archetypeId);
    stream.Serialize(Key::kPortrait, portrait);
    stream.Serialize(Key::kSecondImage, secondImage);
    stream.Serialize(Key::kFullBodyImage, fullBodyImage);
    stream.Serialize(Key::kRarity, rarity);
    stream.Serialize(Key::kFavorite, favorite);
    const bool levelRead = stream.Serialize(Key::kLevel, level) && loading;
    if (levelRead && oldId == 0)
        previousLevel = level;
    stream.Serialize(Key::kMaxLevel, maxLevel);
    stream.Serialize(Key::kMaxRarity, maxRarity);
    stream.Serialize(Key::kXp, xp);
    stream.Serialize(Key::kFrozen, frozen);
    stream.Serialize(Key::kXpForCurrentLevel, xpForCurrentLevel);
    stream.Serialize(Key::kXpForNextLevel, xpForNextLevel);
    stream.Serialize(Key::kXpCap, xpCap);
    stream.Serialize(Key::kSkills, skills);
    stream.Serialize(Key::kTraits, traits);
    stream.Serialize(Key::kHiddenTraits, hiddenTraits);
    JsonSerializableExtensions::SerializeTimestamp(stream, Key::kOverflowTime, overflowTime);
    stream.Serialize(Key::kShipBonus, shipBonus);
    stream.Serialize(Key::kAction, action);
    const bool voiceRead = stream.Serialize(Key::kVoicePrefix, voicePrefix) && loading;
    stream.Serialize(Key::kCrossFuseSymbols, crossFuseSymbols);
    stream.Serialize(Key::kCapAchievement, capAchievement);
    if (loading && !voicePrefix.IsEmpty())
    {
        // A saved prefix already ends with the separator; it is appended once.
        const std::string prefix = voicePrefix.ToUTF8();
        if (voiceRead && !prefix.ends_with(Key::kVoiceSeparator))
            voicePrefix = String((prefix + Key::kVoiceSeparator).c_str());
        if (AssetBundleManager::get_exists())
            for (const char* suffix : {Key::kVoiceClipSuffix, Key::kAction})
            {
                const String bundle((voicePrefix.ToUTF8() + suffix).c_str());
                const Ref<AssetBundleManager> bundles = AssetBundleManager::get_instance();
                if (bundles && bundles->AssetBundleExists(bundle))
                    bundles->PreloadBundle(bundle, false);
            }
    }
    stream.Serialize(Key::kMaxEquipmentRank, maxEquipmentRank);
    const bool rankRead = stream.Serialize(Key::kEquipmentRank, equipmentRank) && loading;
    const bool slotsRead = stream.Serialize(Key::kEquipmentSlots, equipmentSlots) && loading;
    if (SerializeEquipment(stream, equipment) && loading)
        OnEquipmentDemandsChanged();
    else if (levelRead || rankRead || slotsRead)
        OnEquipmentDemandsChanged();

    const Ref<Crew> self(this);
    const CrewPassiveLocationRef oldPassive = passiveLocation;
    passiveLocation.Serialize(stream);
    if (loading && !(oldPassive == passiveLocation))
    {
        LeavePassive(self, oldPassive);
        const Ref<Character> captain = Captain();
        if (passiveLocation.status == CrewPassiveStatus::OnBattleStation && captain && captain->id == passiveLocation.id && captain->roster)
            captain->roster->AddCrew(self, passiveLocation.index);
    }
    const CrewActiveLocationRef oldActive = activeLocation;
    activeLocation.Serialize(stream);
    if (loading && !(oldActive == activeLocation))
    {
        LeaveActive(self, oldActive);
        if (activeLocation.status == CrewActiveStatus::OnShuttle)
        {
            if (const Ref<Shuttle> shuttle = NetMsg::GetInstanceById<Shuttle>(activeLocation.id))
                shuttle->SetCrew(activeLocation.index, self);
            else
                IStreamSerializer::LogWarning(FormatLogLine("Crew {0} names shuttle {1}, which is not known", {std::to_string(id), std::to_string(activeLocation.id)}));
        }
    }
    if (loading)
        RaiseEvent(Changed);
}

void Crew::LeavePassive(const Ref<Crew>& crew, const CrewPassiveLocationRef& where)
{
    const Ref<Character> captain = Captain();
    if (where.status == CrewPassiveStatus::OnBattleStation && captain && captain->id == where.id && captain->roster)
        captain->roster->RemoveCrew(crew, where.index);
}

void Crew::LeaveActive(const Ref<Crew>&, const CrewActiveLocationRef& where)
{
    if (where.status != CrewActiveStatus::OnShuttle)
        return;
    if (const Ref<Shuttle> shuttle = NetMsg::GetInstanceById<Shuttle>(where.id))
        shuttle->SetCrew(where.index, nullptr);
    else
        IStreamSerializer::LogWarning(FormatLogLine("A crew member leaves shuttle {0}, which is not known", {std::to_string(where.id)}));
}

void Crew::AfterDelete()
{
    const Ref<Crew> self(this);
    LeavePassive(self, passiveLocation);
    LeaveActive(self, activeLocation);
}

void Crew::set_Tired(bool value)
{
    if (tired == value)
        return;
    tired = value;
    RaiseEvent(Changed);
}

int32_t Crew::get_FuseItemCost() const
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->FusionCost(maxRarity, rarity) : Protocol::ServerConfig::kNoFusionCost;
}

Ref<SkillValue> Crew::GetSkill(Skill skill) const
{
    Ref<SkillValue> value;
    if (skills)
        skills->TryGetValue(SkillUtil::ToString(skill), value);
    return value;
}

float Crew::GetSkillValue(Skill skill, bool applyTired) const
{
    const Ref<SkillValue> value = GetSkill(skill);
    if (!value)
        return 0.0f;
    return tired && applyTired ? float(value->core) * TiredMultiplier() : float(value->core);
}

const std::vector<SkillEntry>& Crew::GetSkillEntries(bool applyTired)
{
    const size_t count = skills ? size_t(skills->Count()) : 0;
    if (skillEntries.size() != count)
        skillEntries = std::vector<SkillEntry>(count);
    const float multiplier = tired && applyTired ? TiredMultiplier() : 1.0f;
    size_t i = 0;
    if (skills)
        for (const auto& entry : *skills)
        {
            Skill skill = Skill::None;
            SkillUtil::TryParse(entry.key, skill);
            skillEntries[i++] = SkillEntry{skill, entry.value ? float(entry.value->core) * multiplier : 0.0f};
        }
    std::stable_sort(skillEntries.begin(), skillEntries.end(), [](const SkillEntry& a, const SkillEntry& b) { return a.CompareTo(b) < 0; });
    return skillEntries;
}

Ref<SkillValue> Crew::GetLowestSkill() const
{
    Ref<SkillValue> lowest;
    if (skills)
        for (const auto& entry : *skills)
            if (entry.value && (!lowest || entry.value->core < lowest->core))
                lowest = entry.value;
    return lowest;
}

bool Crew::HasTrait(const String& trait) const { return Contains(traits, trait) || Contains(hiddenTraits, trait); }

int32_t Crew::EquipmentAt(int32_t index) const
{
    return equipment && index >= 0 && size_t(index) < equipment->GetLength() ? (*equipment)[size_t(index)] : 0;
}

Ref<EquipmentSlot> Crew::SlotAt(int32_t index) const
{
    return equipmentSlots && index >= 0 && index < equipmentSlots->Count() ? (*equipmentSlots)[index] : nullptr;
}

bool Crew::AreEquipmentSlotsFull() const
{
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (EquipmentAt(i) == 0)
            return false;
    return true;
}

bool Crew::IsImmortal() const { return level >= kTopLevel && rarity >= maxRarity && AreEquipmentSlotsFull(); }

float Crew::NormalizedXp() const
{
    const int64_t span = int64_t(xpForNextLevel) - xpForCurrentLevel;
    return span < 1 ? 1.0f : float(double(int64_t(xp) - xpForCurrentLevel) / double(span));
}

float Crew::NormalizedXpRelative(int32_t amount) const
{
    const int64_t span = int64_t(xpForNextLevel) - xpForCurrentLevel;
    return span < 1 ? 0.0f : float(double(amount) / double(span));
}

float Crew::PreviousNormalizedXp(int32_t oldXp) const
{
    const int64_t span = int64_t(previousXpForNextLevel) - previousXpForCurrentLevel;
    return span < 1 ? 1.0f : float(double(int64_t(oldXp) - previousXpForCurrentLevel) / double(span));
}

int32_t Crew::CanEquipLevel(int32_t itemArchetypeId, int32_t index) const
{
    const Ref<EquipmentSlot> slot = SlotAt(index);
    return slot ? slot->CanEquipLevel(itemArchetypeId, level) : -1;
}

int32_t Crew::CanEquipLevel(int32_t itemArchetypeId) const
{
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (const int32_t answer = EquipmentAt(i) != 0 ? -1 : CanEquipLevel(itemArchetypeId, i); answer != -1)
            return answer;
    return -1;
}

void Crew::RemoveUsefulEquipment(std::set<int32_t>& archetypeIds) const
{
    for (int32_t i = 0; i < kSlotCount && !archetypeIds.empty(); ++i)
        if (const Ref<EquipmentSlot> slot = SlotAt(i))
            archetypeIds.erase(slot->archetypeId);
}

Ref<Item> Crew::FindCompatibleFuseItem() const
{
    const Ref<Character> captain = Captain();
    if (maxRarity == 1 || !captain || !captain->items)
        return nullptr;
    for (int32_t i = 0; i < captain->items->Count(); ++i)
        if (const Ref<Item> item = (*captain->items)[i]; item && int32_t(item->type) == 10 && item->rarity == maxRarity)
            return item;
    return nullptr;
}

bool Crew::CanFuse(const Ref<Crew>& other) const
{
    if (!other || other.Get() == this || other->frozen)
        return false;
    if (other->archetypeId == archetypeId)
        return other->rarity < other->maxRarity && rarity < maxRarity;
    if (!Contains(crossFuseSymbols, other->symbol) || IsImmortal() || other->IsImmortal())
        return false;
    return rarity == maxRarity;
}

std::vector<Ref<Crew>> Crew::FindCrewToFuse(bool includeCrossFuse) const
{
    if (frozen)
        return {};
    std::vector<Ref<Crew>> candidates = CrewWithSymbol(symbol);
    if (includeCrossFuse && crossFuseSymbols)
        for (int32_t i = 0; i < crossFuseSymbols->Count(); ++i)
        {
            const std::vector<Ref<Crew>> more = CrewWithSymbol((*crossFuseSymbols)[i], [this](const Ref<Crew>& c) { return CanFuse(c); });
            candidates.insert(candidates.end(), more.begin(), more.end());
        }
    for (size_t i = candidates.size(); i-- > 0;)
        if (!CanFuse(candidates[i]))
            candidates.erase(candidates.begin() + std::ptrdiff_t(i));
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Ref<Crew>& a, const Ref<Crew>& b) { return CompareCrewByRarityThenXP(a, b) < 0; });
    return candidates;
}

int32_t Crew::GetUniqueness() const
{
    if (!FindCrewToFuse(true).empty())
        return 1;
    return CrewWithSymbol(symbol).size() < 2 ? 0 : 2;
}

void Crew::PlayVOClip(const String& suffix) const
{
    if (voicePrefix.IsEmpty() || !AssetBundleManager::get_exists())
        return;
    const String bundle((voicePrefix.ToUTF8() + suffix.ToUTF8()).c_str());
    const Ref<AssetBundleManager> bundles = AssetBundleManager::get_instance();
    if (bundles && bundles->AssetBundleExists(bundle))
        UISoundMgr::PlayExclusive(bundle, 0);
}

int32_t Crew::CompareCrewByRarityThenXP(const Ref<Crew>& a, const Ref<Crew>& b)
{
    if (a->rarity != b->rarity)
        return Sign(int64_t(a->rarity) - b->rarity);
    return Sign(int64_t(a->xp) - b->xp);
}

int32_t Crew::CompareByRarity(const Ref<Crew>& a, const Ref<Crew>& b)
{
    if (a->maxRarity != b->maxRarity)
        return Sign(int64_t(b->maxRarity) - a->maxRarity);
    if (a->rarity != b->rarity)
        return Sign(int64_t(b->rarity) - a->rarity);
    if (a->xp != b->xp)
        return Sign(int64_t(b->xp) - a->xp);
    return TextCompare::Compare(b->symbol, a->symbol);
}

int32_t Crew::CompareByCoreSum(const Ref<Crew>& a, const Ref<Crew>& b)
{
    const int64_t x = SumOf(*a, &SkillValue::core), y = SumOf(*b, &SkillValue::core);
    return x != y ? Sign(y - x) : CompareByRarity(a, b);
}

int32_t Crew::CompareByMaxRangeSum(const Ref<Crew>& a, const Ref<Crew>& b)
{
    const int64_t x = SumOf(*a, &SkillValue::max), y = SumOf(*b, &SkillValue::max);
    return x != y ? Sign(y - x) : CompareByRarity(a, b);
}

// [SECTION] Owned crew
void OwnedCrew::Serialize(IStreamSerializer& stream)
{
    const bool wasFrozen = frozen;
    const int32_t oldId = id;
    Crew::Serialize(stream);
    if (!stream.isLoading())
        return;
    const Ref<Crew> self(this);
    if (oldId == 0)
        CrewNotificationManager::RegisterCrew(self);
    else if (frozen != wasFrozen)
    {
        if (frozen)
            CrewNotificationManager::DeregisterCrew(self, true);
        else
            CrewNotificationManager::RegisterCrew(self);
        CrewNotificationManager::RegisterCrewDemands(self);
    }
    if (oldId == 0 || frozen != wasFrozen)
        NetMsg::AfterDeserialize(NetMsg::PostAction::From([](Ref<NetMsgResponse>) { Character::DispatchCrewCountChanged(); }));
    AfterLoad();
}

void OwnedCrew::AfterDelete()
{
    Crew::AfterDelete();
    NetMsg::OnObjectDeleted(*this);
    const Ref<OwnedCrew> self(this);
    CrewNotificationManager::DeregisterCrew(self, false);
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([](Ref<NetMsgResponse>) { Character::DispatchCrewCountChanged(); }));
    if (const Ref<Character> captain = Captain())
        captain->DispatchCrewDeleted(self);
}

void OwnedCrew::OnEquipmentDemandsChanged() { CrewNotificationManager::RegisterCrewDemands(Ref<Crew>(this)); }

void OwnedCrew::DispatchNotificationsChanged() { RaiseEvent(NotificationsChanged); }

void CrewShare::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kId, id); }

void RegisterCrewClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Crew>("", "Crew")
        .Constructor<&Crew::Init>()
        .Field("symbol", &Crew::symbol)
        .Field("name", &Crew::name)
        .Field("level", &Crew::level)
        .Field("rarity", &Crew::rarity)
        .Field("maxRarity", &Crew::maxRarity)
        .Field("frozen", &Crew::frozen);
    image.Class<UnownedCrew>("", "UnownedCrew");
    image.Class<OwnedCrew>("", "OwnedCrew");
    image.Class<SkillValue>("", "SkillValue").Field("core", &SkillValue::core).Field("min", &SkillValue::min).Field("max", &SkillValue::max);
    image.Class<CrewShipBonus>("", "CrewShipBonus");
    image.Class<CrewCapAchievement>("", "CrewCapAchievement");
    image.Class<CrewShare>("", "CrewShare").Field("id", &CrewShare::id);
    image.Class<CrewNotificationManager>("", "CrewNotificationManager");
    RegisterCrewAvatarClasses(image);
    RegisterCrewMessageClasses(image);
    RegisterCrewSnapshotClasses(image);
    RegisterCrewInfoClasses(image);
}
}
