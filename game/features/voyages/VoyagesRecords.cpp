#include "game/features/voyages/VoyagesRecords.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
namespace
{
namespace Member
{
inline constexpr char kSecondsBetweenDilemmas[] = "seconds_between_dilemmas";
inline constexpr char kVoyageDuration[] = "voyage_duration";
inline constexpr char kRecallTimeLeft[] = "recall_time_left";
inline constexpr char kSecondsTilDeath[] = "seconds_til_death";
inline constexpr char kState[] = "state";
inline constexpr char kSymbol[] = "symbol";
}
ScriptRuntime::Ref<VoyageService>& Service()
{
    static ScriptRuntime::Ref<VoyageService> s_Service;
    return s_Service;
}
[[maybe_unused]] const bool s_ServiceReset = (ScriptRuntime::RegisterResetHook("VoyageService", [] { Service() = nullptr; }), true);
}

void Voyage::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kSecondsBetweenDilemmas, secondsBetweenDilemmas);
    stream.Serialize(Member::kVoyageDuration, voyageDuration);
    stream.Serialize(Member::kRecallTimeLeft, recallTimeLeft);
    stream.Serialize(Member::kSecondsTilDeath, secondsTilDeath);
    stream.Serialize(Member::kState, state);
    if (!stream.isLoading())
        return;
    AfterLoad();
    // The reminders read the captain's active voyage: inside a response, once the whole response
    // (and so the captain's voyage list) is applied.
    const auto update = [] {
        Character::UpdateVoyageDyingNotification();
        Character::UpdateVoyageDilemmaNotification();
        Character::UpdateVoyageRecalledNotification();
    };
    if (NetMsg::IsProcessingResponse())
        NetMsg::AfterDeserialize(NetMsg::PostAction::From([update](ScriptRuntime::Ref<NetMsgResponse>) { update(); }));
    else
        update();
}

void VoyageDescription::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kSymbol, symbol);
    if (stream.isLoading())
        AfterLoad();
}

void VoyageSummaryFlavor::Serialize(IStreamSerializer&) {}

ScriptRuntime::Ref<VoyageService> VoyageService::get_Instance()
{
    if (!Service())
        Service() = ScriptRuntime::New<VoyageService>();
    return Service();
}

ScriptRuntime::Ref<Voyage> VoyageService::FindActive() const
{
    const ScriptRuntime::Ref<Character> captain = Character::Captain();
    if (!captain || !captain->voyages || captain->voyages->Count() == 0)
        return nullptr;
    return (*captain->voyages)[captain->voyages->Count() - 1];
}

void VoyageService::RefreshVoyage(int32_t voyageId, ScriptRuntime::Delegate<void()> onDone)
{
    StandInCalls::Record("VoyageService.RefreshVoyage(" + std::to_string(voyageId) + ")");
    if (onDone)
        onDone();
}

void RegisterVoyagesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageDetailsPanel>("", "VoyageDetailsPanel");
    image.Class<VoyageSummaryPanel>("", "VoyageSummaryPanel");
    image.Class<VoyageSelectPanel>("", "VoyageSelectPanel");
    image.Class<Voyage>("", "Voyage");
    image.Class<VoyageDescription>("", "VoyageDescription").Field("symbol", &VoyageDescription::symbol);
    image.Class<VoyageSummaryFlavor>("", "VoyageSummaryFlavor");
    image.Class<VoyageService>("", "VoyageService");
}
}
