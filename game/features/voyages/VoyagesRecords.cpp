#include "game/features/voyages/VoyagesRecords.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/Social.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageDilemmaPanel.h"

#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>

namespace Game
{
namespace Key = Protocol::Voyage;
using ScriptRuntime::New;
using ScriptRuntime::String;
using ISerializableExtension::SerializeEnum;

namespace
{
// The captain's reminders read the active voyage: inside a response they run once the whole
// response (and so the captain's voyage list) is applied.
void WhenApplied(void (*update)())
{
    if (NetMsg::IsProcessingResponse())
        NetMsg::AfterDeserialize(NetMsg::PostAction::From([update](Ref<NetMsgResponse>) { update(); }));
    else
        update();
}

void CancelDilemmaNotification()
{
    Notification::RemoveScheduledLocalNotification(String(Protocol::CaptainNotification::kVoyageDilemmaFamily));
}
}

// [SECTION] Nested records
void VoyageCrewSlot::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kName, name);
    SerializeEnum(stream, Key::kSkill, skill);
    stream.Serialize(Key::kTrait, trait);
    stream.Serialize(Key::kCrew, seatedCrew);
}

void VoyageOrdersSkills::Serialize(IStreamSerializer& stream)
{
    SerializeEnum(stream, Key::kPrimarySkill, primarySkill);
    SerializeEnum(stream, Key::kSecondarySkill, secondarySkill);
}

int32_t VoyageSkillValue(const SkillValue& value)
{
    // Wide sums: a server's extreme values neither overflow nor wrap.
    const int64_t total = int64_t(value.core) + (int64_t(value.min) + int64_t(value.max)) / 2;
    return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void VoyageSkillAggregates::Serialize(IStreamSerializer& stream)
{
    static constexpr const char* kKeys[kCount] = {
#define KORVO_VOYAGE_AGGREGATE_KEY(skill, key) key,
        KORVO_VOYAGE_AGGREGATES(KORVO_VOYAGE_AGGREGATE_KEY)
#undef KORVO_VOYAGE_AGGREGATE_KEY
    };
    for (int32_t i = 0; i < kCount; ++i)
        stream.Serialize(kKeys[i], values[i]);
}

Ref<SkillValue> VoyageSkillAggregates::Get(Skill skill) const
{
    for (int32_t i = 0; i < kCount; ++i)
        if (kOrder[i] == skill)
            return values[i];
    return nullptr;
}

int32_t VoyageSkillAggregates::VoyageValue(Skill skill) const
{
    const Ref<SkillValue> value = Get(skill);
    return value ? VoyageSkillValue(*value) : 0;
}

void DilemmaResolution::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kOption, option);
    stream.Serialize(Key::kSkill, skill);
    stream.Serialize(Key::kOutcome, outcome);
    stream.Serialize(Key::kLocked, locked);
}

void Dilemma::Init()
{
    resolutions = New<ScriptRuntime::List<Ref<DilemmaResolution>>>();
    rewards = New<Game::Rewards>();
}

void Dilemma::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kId, id);
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kTitle, title);
    stream.Serialize(Key::kImageName, imageName);
    stream.Serialize(Key::kText, text);
    SerializeEnum(stream, Key::kState, state);
    stream.SerializeList(Key::kResolutions, resolutions);
    stream.Serialize(Key::kRewards, rewards);
}

void SkillCheck::Serialize(IStreamSerializer& stream)
{
    SerializeEnum(stream, Key::kSkill, skill);
    stream.Serialize(Key::kPassed, passed);
}

// [SECTION] The narrative log
void NarrativeEvent::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kIndex, index);
    stream.Serialize(Key::kText, text);
    stream.Serialize(Key::kValue, value);
    stream.Serialize(Key::kEncounterType, encounterType);
    stream.Serialize(Key::kSkillCheck, skillCheck);
    stream.Serialize(Key::kCrew, crewSymbols);
    stream.Serialize(Key::kTime, time);
    stream.Serialize(Key::kRewards, rewards);
}

String NarrativeEvent::EventTime() const
{
    // The device's zone as the process clock reports it: local now less universal now.
    const int64_t ticks = ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_now()) -
                          ReravUveruv::DateTimeTicks(ReravUveruv::SystemClock::get_utcNow());
    const int64_t offset = (ticks + (ticks >= 0 ? 5000000 : -5000000)) / 10000000;
    // Bounded so that a server's extreme value neither overflows nor leaves the calendar.
    constexpr int64_t kLimit = int64_t(1) << 40;
    const std::time_t seconds = std::time_t(std::clamp<int64_t>(time, -kLimit, kLimit) + offset);
    std::tm fields = {};
    if (!gmtime_r(&seconds, &fields))
        return String("");
    char text[64];
    const size_t length = std::strftime(text, sizeof(text), Key::kEventTimeFormat, &fields);
    return String(std::string(text, length));
}

void NarrativeLog::Init() { events = New<NarrativeEvents>(); }

void NarrativeLog::Serialize(IStreamSerializer& stream) { stream.SerializeList(Key::kEvents, events); }

Ref<LootList> NarrativeLog::LatestRewards() const
{
    const Ref<LootList> loot = New<LootList>();
    if (!events)
        return loot;
    for (int32_t i = 0; i < events->Count(); ++i)
    {
        const Ref<NarrativeEvent> entry = (*events)[i];
        if (!entry || !entry->rewards || !entry->rewards->loot)
            continue;
        const Ref<LootList> gained = entry->rewards->loot;
        for (int32_t j = 0; j < gained->Count(); ++j)
            loot->Add((*gained)[j]);
    }
    return loot;
}

Ref<NarrativeEventArgs> NarrativeEventArgs::New(Ref<NarrativeLog> log)
{
    const Ref<NarrativeEventArgs> args = ScriptRuntime::New<NarrativeEventArgs>();
    args->log = std::move(log);
    return args;
}

// [SECTION] The summary
void VoyageSkillCheckSummary::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kTotal, total);
    stream.Serialize(Key::kPassed, passed);
}

void VoyageDilemmaSummary::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kTotal, total); }

void VoyageSummary::Init() { rewards = New<Game::Rewards>(); }

void VoyageSummary::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kSkillChecks, skillChecks);
    stream.Serialize(Key::kDilemmas, dilemmas);
    stream.Serialize(Key::kRewards, rewards);
}

void Voyages::Summary::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kMin, min);
    stream.Serialize(Key::kMax, max);
}

void VoyageSummaryFlavor::Init() { summaries = New<ScriptRuntime::List<Ref<Voyages::Summary>>>(); }

void VoyageSummaryFlavor::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kFlavorAmount, flavorAmount);
    stream.SerializeList(Key::kSummaries, summaries);
}

// [SECTION] Voyage
void Voyage::Init()
{
    reviveCost = New<Cost>();
    speedupCost = New<Cost>();
    pendingRewards = New<Game::Rewards>();
    grantedRewards = New<Game::Rewards>();
    crewSlots = New<ScriptRuntime::List<Ref<VoyageCrewSlot>>>();
    secondsBetweenDilemmas = 1; // the dilemma progress divides by it
}

bool Voyage::HasUnresolvedDilemma() const { return dilemma && dilemma->state == DilemmaState::Unresolved; }

Ref<LootList> Voyage::Rewards() const
{
    if (grantedRewards && grantedRewards->loot && grantedRewards->loot->Count() > 0)
        return grantedRewards->loot;
    if (pendingRewards && pendingRewards->loot)
        return pendingRewards->loot;
    return New<LootList>();
}

void Voyage::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kDetail, detail);
    stream.Serialize(Key::kShipId, shipId);
    stream.Serialize(Key::kShipName, shipName);
    if (SerializeEnum(stream, Key::kState, state) && OnStateChanged)
        OnStateChanged(state);
    stream.Serialize(Key::kMaxHp, maxHp);
    if (stream.Serialize(Key::kHp, hp) && OnHpChanged)
        OnHpChanged(hp);
    stream.Serialize(Key::kServerCount, serverCount);
    stream.Serialize(Key::kDuration, duration);
    if (stream.Serialize(Key::kRecallTimeLeft, recallTimeLeft))
        WhenApplied(&Character::UpdateVoyageRecalledNotification);
    stream.Serialize(Key::kReviveCost, reviveCost);
    stream.Serialize(Key::kSpeedupCost, speedupCost);
    if (stream.Serialize(Key::kPendingRewards, pendingRewards) && OnRewardsChanged)
        OnRewardsChanged(pendingRewards);
    stream.Serialize(Key::kGrantedRewards, grantedRewards);
    stream.SerializeList(Key::kCrewSlots, crewSlots);
    stream.Serialize(Key::kSkills, skills);
    stream.Serialize(Key::kShipTrait, shipTrait);
    stream.Serialize(Key::kSkillAggregates, skillAggregates);
    stream.Serialize(Key::kDilemma, dilemma);
    stream.Serialize(Key::kSecondsBetweenDilemmas, secondsBetweenDilemmas);
    if (stream.Serialize(Key::kSecondsTilDeath, secondsTilDeath))
        WhenApplied(&Character::UpdateVoyageDyingNotification);
    if (stream.Serialize(Key::kSecondsSinceDilemma, secondsSinceDilemma))
    {
        // The values just visited: no dilemma is due before the voyage would fail.
        if (float(secondsBetweenDilemmas) - secondsSinceDilemma < float(secondsTilDeath))
            WhenApplied(&Character::UpdateVoyageDilemmaNotification);
        else
            WhenApplied(&CancelDilemmaNotification);
    }
    stream.Serialize(Key::kFirstLeave, firstLeave);
    stream.Serialize(Key::kSecondsTilNextEvent, secondsTilNextEvent);
    if (stream.isLoading())
        AfterLoad();
}

// [SECTION] VoyageDescription
void VoyageDescription::Init() { crewSlots = New<ScriptRuntime::List<Ref<VoyageCrewSlot>>>(); }

void VoyageDescription::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kDetail, detail);
    stream.Serialize(Key::kShipTrait, shipTrait);
    stream.Serialize(Key::kSkills, skills);
    stream.SerializeList(Key::kCrewSlots, crewSlots);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterVoyagesClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterVoyageDetailsPanelClasses(image);
    RegisterVoyageDilemmaPanelClasses(image);
    image.Class<VoyageCrewSlot>("", "VoyageCrewSlot");
    image.Class<VoyageOrdersSkills>("", "VoyageOrdersSkills");
    image.Class<VoyageSkillAggregates>("", "VoyageSkillAggregates");
    image.Class<DilemmaResolution>("", "DilemmaResolution");
    image.Class<Dilemma>("", "Dilemma").Constructor<&Dilemma::Init>();
    image.Class<SkillCheck>("", "SkillCheck");
    image.Class<NarrativeEvent>("", "NarrativeEvent");
    image.Class<NarrativeLog>("", "NarrativeLog").Constructor<&NarrativeLog::Init>();
    image.Class<NarrativeEventArgs>("", "NarrativeEventArgs");
    image.Class<VoyageSkillCheckSummary>("", "VoyageSkillCheckSummary");
    image.Class<VoyageDilemmaSummary>("", "VoyageDilemmaSummary");
    image.Class<VoyageSummary>("", "VoyageSummary").Constructor<&VoyageSummary::Init>();
    image.Class<Voyages::Summary>("Voyages", "Summary");
    image.Class<VoyageSummaryFlavor>("", "VoyageSummaryFlavor").Constructor<&VoyageSummaryFlavor::Init>();
    image.Class<Voyage>("", "Voyage").Constructor<&Voyage::Init>();
    image.Class<VoyageDescription>("", "VoyageDescription").Constructor<&VoyageDescription::Init>().Field("symbol", &VoyageDescription::symbol);
    RegisterVoyageServiceClasses(image);
}
}
