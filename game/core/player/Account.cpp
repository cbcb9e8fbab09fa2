#include "game/core/player/Account.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/store/StoreLayout.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/util/SafeEvent.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <array>
#include <limits>
#include <string>

namespace Game
{
namespace AccountKey = Protocol::AccountMember;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
struct AccountEvents
{
    Account::Event money, featuredOffer, vipLevel, npeComplete, playerStart, loaded;
};
AccountEvents& Events()
{
    static AccountEvents s_Events;
    return s_Events;
}
[[maybe_unused]] const bool s_EventsReset = (ScriptRuntime::RegisterResetHook("Account.events", [] { Events() = AccountEvents(); }), true);

void Warn(const std::string& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(text).Get())); }
void WarnMissing(const char* query) { Warn(FormatLogLine(Protocol::PlayerLog::kNoAccount, {query})); }

template <class T>
Account::ListOf<T> NewAccountList()
{
    return ScriptRuntime::New<ScriptRuntime::List<Ref<T>>>();
}
}

// [SECTION] Lifecycle
Ref<Account> Account::get_Instance()
{
    static const std::string s_TypeName = Protocol::ObjectType::kAccount; // asked for on every captain look-up
    return ReravUveruv::CastTo<Account>(NetMsg::FirstLiveInstance(s_TypeName).Get());
}

bool Account::get_Loaded()
{
    const Ref<Account> account = get_Instance();
    return account && account->loaded;
}

void Account::Reset()
{
    if (const Ref<Account> account = get_Instance())
    {
        account->character = nullptr;
        account->languageChangedLocally = false;
    }
}

Ref<Character> Account::get_Captain()
{
    const Ref<Account> account = get_Instance();
    return account ? account->character : nullptr;
}

Ref<Character> Character::Captain() { return Account::get_Captain(); }

void Account::Init()
{
    character = ScriptRuntime::New<Character>();
    fleet = ScriptRuntime::New<FleetInfo>();
    friendsSummary = ScriptRuntime::New<Friends::Summary>();
    mailCounts = ScriptRuntime::New<Counts>();
    inviteCounts = ScriptRuntime::New<Counts>();
    entitlements = ScriptRuntime::New<EntitlementInfo>();
    chatChannels = ScriptRuntime::New<ChatInfoList>();
    commerce = ScriptRuntime::New<CommerceInfo>();
    locationChannels = ScriptRuntime::New<LocationInfoList>();
    environment = PlayerEnvironment::New();
    motd = ScriptRuntime::New<MOTD>();
    monthlyOffers = NewAccountList<MonthlyOffer>();
    adaptiveOffer = ScriptRuntime::New<AdaptiveOffer>();
    squadron = ScriptRuntime::New<FleetInfo>();
    crewAvatars = NewAccountList<CrewAvatar>();
    m_VipWarnedFor = std::numeric_limits<int32_t>::min();
}

void Account::Serialize(IStreamSerializer& stream)
{
    const bool loading = stream.isLoading();
    RootObject::Serialize(stream); // 1
    stream.Serialize(AccountKey::kPlayerId, playerId);
    if (stream.Serialize(AccountKey::kLanguage, language) && loading && !languageChangedLocally)
        LanguageManager::SetLanguage(language);
    stream.Serialize(AccountKey::kAvatarUrl, avatarUrl);
    stream.Serialize(AccountKey::kTimezone, timezone);
    stream.Serialize(AccountKey::kCharacter, character); // 5
    stream.Serialize(AccountKey::kFleet, fleet);
    stream.Serialize(AccountKey::kSquadron, squadron);
    stream.Serialize(AccountKey::kFriendsSummary, friendsSummary); // 7
    stream.Serialize(AccountKey::kMailCounts, mailCounts);
    stream.Serialize(AccountKey::kInviteCounts, inviteCounts);
    stream.Serialize(AccountKey::kEntitlements, entitlements);
    stream.Serialize(AccountKey::kChatChannels, chatChannels);
    stream.Serialize(AccountKey::kCommerce, commerce);
    stream.Serialize(AccountKey::kLocationChannels, locationChannels);
    stream.Serialize(Protocol::Environment::kAccountMember, environment);
    stream.Serialize(AccountKey::kMotd, motd);
    stream.Serialize(AccountKey::kAdaptiveOffer, adaptiveOffer);
    stream.SerializeList(AccountKey::kFeaturedOffers, featuredOffers); // 8
    stream.SerializeList(AccountKey::kMonthlyOffers, monthlyOffers);
    const bool npe = stream.Serialize(AccountKey::kNpeComplete, npeComplete); // 9
    bool money = stream.Serialize(AccountKey::kCredits, credits); // 10
    money |= stream.Serialize(AccountKey::kPremium, veltrium);
    money |= stream.Serialize(AccountKey::kMerits, merits);
    money |= stream.Serialize(AccountKey::kHonor, honor);
    if (money && loading)
        RaiseEvent(OnMoneyChange());
    stream.SerializeList(AccountKey::kExchanges, exchanges); // 11
    stream.Serialize(AccountKey::kReplicatorLimit, replicatorLimit); // 12
    stream.Serialize(AccountKey::kReplicatorUses, replicatorUses);
    stream.Serialize(AccountKey::kVipPoints, vipPoints);
    const int32_t vipBefore = vipLevel; // 13
    if (stream.Serialize(AccountKey::kVipLevel, vipLevel) && loading && vipLevel > vipBefore)
        RaiseEvent(OnVipLevelChange());
    if (!loading)
        return;
    if (featuredOffers) // 14
        RaiseEvent(OnFeaturedOfferChange());
    if (npe) // 15
        RaiseEvent(OnNPECompleteChange());
    AfterLoad(); // 16
    loaded = true; // 17
    RaiseEvent(OnLoaded());
}

void Account::SetNPEComplete(bool value)
{
    npeComplete = value;
    RaiseEvent(OnNPECompleteChange());
}

void Account::DispatchPlayerStart() { RaiseEvent(OnPlayerStart()); }

Account::Event& Account::OnMoneyChange() { return Events().money; }
Account::Event& Account::OnFeaturedOfferChange() { return Events().featuredOffer; }
Account::Event& Account::OnVipLevelChange() { return Events().vipLevel; }
Account::Event& Account::OnNPECompleteChange() { return Events().npeComplete; }
Account::Event& Account::OnPlayerStart() { return Events().playerStart; }
Account::Event& Account::OnLoaded() { return Events().loaded; }

// [SECTION] Fleet and squadron
int64_t Account::GetFleetId() const { return fleet ? fleet->id : 0; }
int64_t Account::GetSquadId() const { return squadron ? squadron->id : 0; }
bool Account::InFleet() const { return fleet && fleet->IsMember(); }
bool Account::IsFleetLeader() const { return fleet && fleet->IsLeader(); }
bool Account::IsFleetOfficer() const { return fleet && fleet->IsOfficer(); }
bool Account::IsFleetLeaderOrOfficer() const { return fleet && (fleet->IsLeader() || fleet->IsOfficer()); }
bool Account::InSquadron() const { return squadron && squadron->IsMember(); }
bool Account::IsSquadLeader() const { return squadron && squadron->IsLeader(); }

// [SECTION] Currencies
int32_t Account::GetCurrency(Currency currency) const
{
    switch (currency)
    {
    case Currency::Credits:
        return credits;
    case Currency::Veltrium:
        return veltrium;
    case Currency::Merits:
        return merits;
    case Currency::Honor:
        return honor;
    case Currency::Kairons:
        if (!character || !character->replayEnergy)
            return WarnMissing("GetCurrency"), 0;
        return character->replayEnergy->get_Balance();
    case Currency::CadetTickets:
    case Currency::MatchTickets:
    case Currency::ExpeditionTickets:
    {
        if (!character)
            return WarnMissing("GetCurrency"), 0;
        const Ref<Character::Tickets> tickets = character->GetTickets(currency);
        return tickets ? tickets->get_Balance() : 0;
    }
    default:
        return 0;
    }
}

bool Account::CanPay(const Ref<Cost>& cost) const { return !cost || GetCurrency(cost->get_Currency()) >= cost->get_Amount(); }
bool Account::CanPay(Currency currency, int32_t amount) const { return GetCurrency(currency) >= amount; }

String Account::CurrencyTimerText(Currency currency) const
{
    if (currency == Currency::Kairons)
        return character && character->replayEnergy ? character->replayEnergy->BuildTimerText() : String();
    if (currency == Currency::CadetTickets || currency == Currency::MatchTickets || currency == Currency::ExpeditionTickets)
    {
        const Ref<Character::Tickets> tickets = character ? character->GetTickets(currency) : nullptr;
        return tickets ? tickets->BuildTimerText() : String();
    }
    return String();
}

int32_t Account::VipTableEntry(int32_t table) const
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    const Ref<ScriptRuntime::Array<int32_t>> values =
        config && config->vip && config->vip->values ? config->vip->values->arrays[table] : nullptr;
    if (!values || values->GetLength() == 0)
        return WarnMissing("the VIP tables"), 0;
    const int64_t last = int64_t(values->GetLength()) - 1;
    int64_t index = vipLevel;
    if (index < 0 || index > last)
    {
        if (m_VipWarnedFor != vipLevel)
        {
            m_VipWarnedFor = vipLevel;
            Warn(FormatLogLine(Protocol::PlayerLog::kVipLevelOutOfRange, {std::to_string(vipLevel), std::to_string(last + 1)}));
        }
        index = index < 0 ? 0 : last;
    }
    return (*values)[size_t(index)];
}

int32_t Account::BonusVeltrium(int32_t amount) const { return int32_t(int64_t(amount) * VipTableEntry(0) / 100); }

int32_t Account::get_MinimumCrewLevelForAvatar() const { return VipTableEntry(1); }

bool Account::VIPUnlocked(String feature) const
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!config || !config->vip)
        return WarnMissing("VIPUnlocked"), false;
    Ref<VipUnlock> unlock;
    if (feature.IsNull() || !config->vip->unlocks || !config->vip->unlocks->TryGetValue(feature, unlock) || !unlock)
        return false;
    return vipLevel >= unlock->level;
}

bool Account::HasAdmin() const { return entitlements && entitlements->GetClaimed().count(AccountKey::kAdminEntitlement) > 0; }

// [SECTION] Currency exchange
Ref<CurrencyExchange> Account::FindExchange(Currency currency) const
{
    if (exchanges)
        for (int32_t i = 0; i < exchanges->Count(); ++i)
            if ((*exchanges)[i] && (*exchanges)[i]->get_Currency() == currency)
                return (*exchanges)[i];
    return nullptr;
}

bool Account::CanExchange(const Ref<Cost>& cost, CurrencyExchange::Prediction& prediction) const
{
    prediction = CurrencyExchange::Prediction();
    const Ref<CurrencyExchange> exchange = cost ? FindExchange(cost->get_Currency()) : nullptr;
    // An exchange without rates, or one that gives nothing, cannot cover a shortfall.
    return exchange && exchange->PredictExchange(*cost, GetCurrency(cost->get_Currency()), prediction);
}

bool Account::ExchangeRate(Currency currency, int32_t amount, CurrencyExchange::Prediction& prediction) const
{
    prediction = CurrencyExchange::Prediction();
    const Ref<CurrencyExchange> exchange = FindExchange(currency);
    return exchange && exchange->ExchangeRate(amount, prediction);
}

void Account::ExecuteExchange(Currency first, Currency second, int32_t count, std::function<void()> onDone)
{
    CommerceMessages::ExecuteExchange(first, second, count, CallbackDelegate::From([onDone](Ref<NetMsgResponse>) {
                                          if (onDone)
                                              onDone();
                                      }),
                                      ErrorPanel::StandardErrorUnlockCallback());
}

// [SECTION] Feature gates
bool Account::CanParticipate(String feature, int32_t& unlockLevel) const
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    // A configuration without the unlock table lists no key: level 0, open.
    unlockLevel = config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(feature) : 0;
    if (!config || !character)
        WarnMissing("CanParticipate");
    if (!character)
        return false;
    return character->level >= unlockLevel;
}

bool Account::CanParticipateInFleets(int32_t& level) const { return CanParticipate(String(AccountKey::kFleetsFeature), level); }
bool Account::CanParticipateInGauntlet(int32_t& level) const { return CanParticipate(String(AccountKey::kGauntletFeature), level); }
bool Account::CanParticipateInCadetChallenges(int32_t& level) const { return CanParticipate(String(AccountKey::kCadetFeature), level); }
bool Account::CanParticipateInEvents(int32_t& level) const { return CanParticipate(String(AccountKey::kEventsFeature), level) && npeComplete; }
bool Account::CanParticipateInEvents() const
{
    int32_t level = 0;
    return CanParticipateInEvents(level);
}

void MonthlyOffer::Serialize(IStreamSerializer& stream) { stream.Serialize(Protocol::Response::kIdMember, id); }

String MonthlyOffer::Text(int32_t place) const
{
    if (place < 1 || place > kTextCount || texts[size_t(place - 1)].IsNull())
        return String("");
    return texts[size_t(place - 1)];
}

namespace
{
Ref<MonthlyOffer> MakeCard(const char* const (&texts)[MonthlyOffer::kTextCount], const int32_t (&numbers)[2])
{
    const Ref<MonthlyOffer> card = ScriptRuntime::New<MonthlyOffer>();
    for (size_t i = 0; i < card->texts.size(); ++i)
        card->texts[i] = String(texts[i]);
    card->firstSymbol = card->texts[1];
    card->secondSymbol = card->texts[2];
    card->firstNumber = numbers[0];
    card->secondNumber = numbers[1];
    return card;
}

// The two cards, made on first use and dropped by the runtime's reset.
std::array<Ref<MonthlyOffer>, 2>& MonthlyCards()
{
    static std::array<Ref<MonthlyOffer>, 2> s_Cards;
    return s_Cards;
}
[[maybe_unused]] const bool s_MonthlyCardsReset = (ScriptRuntime::RegisterResetHook("MonthlyOffer", [] { MonthlyCards() = {}; }), true);
}

Ref<MonthlyOffer> MonthlyOffer::get_First()
{
    Ref<MonthlyOffer>& card = MonthlyCards()[0];
    if (!card)
        card = MakeCard(Protocol::MonthlyCards::kFirst, Protocol::MonthlyCards::kFirstNumbers);
    return card;
}

Ref<MonthlyOffer> MonthlyOffer::get_Second()
{
    Ref<MonthlyOffer>& card = MonthlyCards()[1];
    if (!card)
        card = MakeCard(Protocol::MonthlyCards::kSecond, Protocol::MonthlyCards::kSecondNumbers);
    return card;
}

void RegisterPlayerClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterPlayerEnvironmentClasses(image);
    image.Class<MonthlyOffer>("", "MonthlyOffer").Field("id", &MonthlyOffer::id);
    RegisterCharacterClasses(image);
    image.Class<Account>("", "Account")
        .Constructor<&Account::Init>()
        .Field("playerId", &Account::playerId)
        .Field("credits", &Account::credits)
        .Field("veltrium", &Account::veltrium)
        .Field("merits", &Account::merits)
        .Field("honor", &Account::honor)
        .Field("vipLevel", &Account::vipLevel)
        .Field("loaded", &Account::loaded)
        .Field("character", &Account::character)
        .Field("crewAvatars", &Account::crewAvatars)
        .Field("environment", &Account::environment);
}
}
