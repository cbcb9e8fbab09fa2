#include "game/features/events/factions/FactionsRecords.h"

#include "game/core/account/panels/CharacterMessages.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/Map.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <utility>

namespace Game
{
namespace
{
namespace Key = Protocol::FactionMember;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// A flag that was off before the visit and is on after it.
bool TurnedOn(bool before, bool after) { return !before && after; }
}

void Faction::Serialize(IStreamSerializer& stream)
{
    const bool wasDiscovered = discovered;
    const bool wereShuttlesUnlocked = shuttlesUnlocked;
    const bool wasStoreUnlocked = storeUnlocked;

    RootObject::Serialize(stream);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kReputation, reputation);
    stream.Serialize(Key::kIcon, icon);
    stream.Serialize(Key::kEmblem, emblem);
    stream.Serialize(Key::kBanner, banner);
    stream.Serialize(Key::kReputationIcon, reputationIcon);
    stream.Serialize(Key::kExtraImage, extraImage);
    stream.Serialize(Key::kHomeSystem, homeSystem);
    stream.Serialize(Key::kStorefront, storefront);
    stream.Serialize(Key::kShuttleTokenArchetypeId, shuttleTokenArchetypeId);
    stream.SerializeArray(Key::kShuttleRewards, shuttleRewards);
    stream.Serialize(Key::kDiscovered, discovered);
    stream.Serialize(Key::kShuttleToken, shuttleToken);
    stream.SerializeArray(Key::kEventWinnerRewards, eventWinnerRewards);
    stream.Serialize(Key::kShuttlesUnlocked, shuttlesUnlocked);
    stream.Serialize(Key::kStoreUnlocked, storeUnlocked);
    if (!stream.isLoading())
        return;

    AfterLoad();
    // One toast however many flags turned on together.
    if (TurnedOn(wasDiscovered, discovered) || TurnedOn(wereShuttlesUnlocked, shuttlesUnlocked) ||
        TurnedOn(wasStoreUnlocked, storeUnlocked))
        if (const Ref<Character> captain = Character::Captain())
            captain->RegisterFaction(Ref<Faction>(this));
    if (FactionChanged)
        FactionChanged();
}

String Faction::GetReputationLabel() const
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<ReputationBucket> bucket = config && config->faction ? config->faction->FindReputationBucket(reputation) : nullptr;
    return bucket ? bucket->name : String(Key::kReputationFallback);
}

Ref<NavMapPlace> Faction::FindHomePlace() const
{
    if (homeSystem.IsNull())
        return nullptr;
    const Ref<NavMap> map = NavMap::Current();
    const Ref<NavMapSystem> system = map ? map->FindSystem(homeSystem) : nullptr;
    if (!system)
        return nullptr;
    const NavMap::ListRef<NavMapPlace> places = map->GetPlacesForSystem(system);
    return places && places->Count() > 0 ? (*places)[0] : nullptr;
}

void Faction::GetShuttleRewards(std::function<void(Ref<RewardArray>)> callback)
{
    if (!callback)
        return;
    if (shuttleRewards)
    {
        callback(shuttleRewards);
        return;
    }
    const Ref<Faction> self(this);
    CharacterMessages::RefreshFaction(id, CallbackDelegate::From([self, callback = std::move(callback)](Ref<NetMsgResponse>) {
                                          callback(self->shuttleRewards);
                                      }),
                                      nullptr);
}

Ref<ShuttleOverride> Faction::FindGameEventShuttleDataForShuttleTokens() const
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<Character> captain = Character::Captain();
    if (!account || !account->CanParticipateInEvents() || !captain || !captain->events)
        return nullptr;
    for (int32_t i = 0; i < captain->events->Count(); ++i)
    {
        const Ref<GameEvent> event = (*captain->events)[i];
        if (!event || event->get_ContentType() != int32_t(EventContentType::ShuttleKind) || !event->IsRunning())
            continue;
        const auto* content = dynamic_cast<const ShuttleEventContent*>(event->content.Get());
        if (!content || !content->overrides)
            continue;
        for (size_t o = 0; o < content->overrides->GetLength(); ++o)
            if (const Ref<ShuttleOverride>& entry = (*content->overrides)[o]; entry && entry->tokenId == shuttleTokenArchetypeId)
                return entry;
    }
    return nullptr;
}

Ref<GameEvent> Faction::FindGameEventForShuttleTokens() const
{
    const Ref<ShuttleOverride> found = FindGameEventShuttleDataForShuttleTokens();
    return found ? found->gameEvent.Lock() : nullptr;
}

void RegisterFactionsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Faction>("", "Faction")
        .Field("name", &Faction::name)
        .Field("reputation", &Faction::reputation)
        .Field("homeSystem", &Faction::homeSystem)
        .Field("storefront", &Faction::storefront)
        .Field("shuttleTokenArchetypeId", &Faction::shuttleTokenArchetypeId)
        .Field("discovered", &Faction::discovered);
}
}
