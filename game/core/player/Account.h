#pragma once
// Account: the signed-in player's account and the root of all player state, the object the
// player request returns. It holds the captain (Character), the money balances, the VIP standing,
// the fleet and squadron memberships and the records that travel with it, loads them in one fixed
// 17-step order with its events, sets the language unless the player picked one locally, and
// answers the currency, payment, VIP, exchange and feature-gate queries.
//
// get_Instance is the registry's first live account, looked up on every call, so nothing outlives
// NetMsg::Reset; before the first player response there is none. The VIP tables are indexed by
// the server's vipLevel clamped to the table (one warning per out-of-range level); the queries
// answer 0, false or null, with a warning, while the captain or the server configuration is
// missing, except the feature gates, for which a missing unlock table lists no key (level 0).

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/store/StoreTypes.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <array>
#include <functional>

namespace Game
{
class Character;
class ChatInfoList;
class Counts;
class CrewAvatar;
class FleetInfo;
class LocationInfoList;
class MOTD;
namespace Friends
{
class Summary;
}

class FeaturedOffer; // the store's layout record

// A monthly offer: a record the account lists, and the two fixed monthly cards (get_First,
// get_Second), each with thirteen texts by place and two numbers (its owned category and a second
// category value).
KORVO_DATA_RECORD(MonthlyOffer)
    static constexpr int32_t kTextCount = 13;
    int32_t id;
    // Its two entitlement symbols: a card's texts 2 and 3.
    ScriptRuntime::String firstSymbol;
    ScriptRuntime::String secondSymbol;
    std::array<ScriptRuntime::String, kTextCount> texts;
    int32_t firstNumber = 0;
    int32_t secondNumber = 0;

    // The text at a place from 1 to 13; the empty text elsewhere.
    ScriptRuntime::String Text(int32_t place) const;
    static ScriptRuntime::Ref<MonthlyOffer> get_First();
    static ScriptRuntime::Ref<MonthlyOffer> get_Second();
};

class Account : public RootObject
{
    KORVO_SCRIPT_CLASS(Account, RootObject)
public:
    using String = ScriptRuntime::String;
    template <class T>
    using ListOf = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;
    using Event = ScriptRuntime::Delegate<void()>;

    int64_t playerId;
    int32_t credits;
    int32_t veltrium;
    int32_t merits;
    int32_t honor;
    int32_t vipPoints;
    int32_t vipLevel;
    ListOf<CurrencyExchange> exchanges;
    int32_t replicatorLimit;
    int32_t replicatorUses;
    String language;
    String avatarUrl; // kept, not read here
    String timezone;  // kept, not read here
    ScriptRuntime::Ref<Character> character;
    ScriptRuntime::Ref<FleetInfo> fleet;
    ScriptRuntime::Ref<FleetInfo> squadron;
    ScriptRuntime::Ref<Friends::Summary> friendsSummary;
    ScriptRuntime::Ref<Counts> mailCounts;
    ScriptRuntime::Ref<Counts> inviteCounts;
    ScriptRuntime::Ref<EntitlementInfo> entitlements;
    ScriptRuntime::Ref<ChatInfoList> chatChannels;
    ScriptRuntime::Ref<CommerceInfo> commerce;
    ScriptRuntime::Ref<LocationInfoList> locationChannels;
    ScriptRuntime::Ref<PlayerEnvironment> environment;
    ScriptRuntime::Ref<MOTD> motd;
    ScriptRuntime::Ref<AdaptiveOffer> adaptiveOffer;
    ListOf<FeaturedOffer> featuredOffers; // null until the server sends it
    ListOf<MonthlyOffer> monthlyOffers;
    ListOf<CrewAvatar> crewAvatars; // filled by the avatar requests, never by Serialize
    bool npeComplete;
    bool languageChangedLocally; // the settings picked a language since the last Reset
    bool loaded;

    // [SECTION] Lifecycle
    // The registry's first live account, or none.
    static ScriptRuntime::Ref<Account> get_Instance();
    static void InitInstance() {}
    static bool get_Loaded();
    // Drops the instance's captain and clears languageChangedLocally; the instance and its loaded
    // mark stay.
    static void Reset();
    // Nothing is cached: the next get_Instance asks the registry again.
    static void FullReset() {}
    // The account's captain, or none.
    static ScriptRuntime::Ref<Character> get_Captain();

    void Init();
    String GetObjectTypeName() override { return String(Protocol::ObjectType::kAccount); }
    void Serialize(IStreamSerializer& stream) override;
    void SetNPEComplete(bool value);
    static void DispatchPlayerStart();

    // [SECTION] Events (one account at a time, so class-wide)
    static Event& OnMoneyChange();
    static Event& OnFeaturedOfferChange();
    static Event& OnVipLevelChange();
    static Event& OnNPECompleteChange();
    static Event& OnPlayerStart();
    static Event& OnLoaded();

    // [SECTION] Fleet and squadron
    int64_t GetFleetId() const;
    int64_t GetSquadId() const;
    bool InFleet() const;
    bool IsFleetLeader() const;
    bool IsFleetOfficer() const;
    bool IsFleetLeaderOrOfficer() const;
    bool InSquadron() const;
    bool IsSquadLeader() const;

    // [SECTION] Currencies
    int32_t GetCurrency(Currency currency) const;
    bool CanPay(const ScriptRuntime::Ref<Cost>& cost) const;
    bool CanPay(Currency currency, int32_t amount) const;
    String CurrencyTimerText(Currency currency) const;
    int32_t BonusVeltrium(int32_t amount) const;
    int32_t get_MinimumCrewLevelForAvatar() const;
    bool VIPUnlocked(String feature) const;
    static bool RmtEnabled() { return true; }
    bool HasAdmin() const;
    bool HasMaxedOutReplicatorUsage() const { return replicatorUses >= replicatorLimit; }

    // [SECTION] Currency exchange
    ScriptRuntime::Ref<CurrencyExchange> FindExchange(Currency currency) const;
    bool CanExchange(const ScriptRuntime::Ref<Cost>& cost, CurrencyExchange::Prediction& prediction) const;
    bool ExchangeRate(Currency currency, int32_t amount, CurrencyExchange::Prediction& prediction) const;
    void ExecuteExchange(Currency first, Currency second, int32_t count, std::function<void()> onDone);

    // [SECTION] Feature gates
    bool CanParticipate(String feature, int32_t& unlockLevel) const;
    bool CanParticipateInFleets(int32_t& level) const;
    bool CanParticipateInGauntlet(int32_t& level) const;
    bool CanParticipateInCadetChallenges(int32_t& level) const;
    bool CanParticipateInEvents(int32_t& level) const;
    bool CanParticipateInEvents() const;

private:
    // The VIP table's entry at vipLevel, clamped to the table; 0 (with a warning) without one.
    int32_t VipTableEntry(int32_t table) const;
    mutable int32_t m_VipWarnedFor;
};

void RegisterPlayerClasses(ScriptRuntime::ImageBuilder& image);
}
