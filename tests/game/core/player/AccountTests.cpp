// The account: its instance, its 17-step load with the language and its events, and its
// currency, VIP, exchange and feature-gate queries over the server-configuration fixture.
#include "tests/game/core/player/PlayerTestSupport.h"

#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/protocol/LoginProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <map>

namespace GameTests
{
namespace
{
using Game::Account;
using Game::Currency;
using Game::LanguageManager;
namespace AccountKey = Game::Protocol::AccountMember;
using Event = ScriptRuntime::Delegate<void()>;

class AccountTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        const std::pair<const char*, Event*> events[] = {{"money", &Account::OnMoneyChange()},
                                                         {"offers", &Account::OnFeaturedOfferChange()},
                                                         {"vip", &Account::OnVipLevelChange()},
                                                         {"npe", &Account::OnNPECompleteChange()},
                                                         {"loaded", &Account::OnLoaded()}};
        for (auto [name, event] : events)
            *event += Event::From([this, name = std::string(name)] { ++counts[name]; });
    }
    void LoadAccount(const std::string& members) { Exchange(R"({"action":"update","player":{"id":1)" + members + "}}"); }
    void LoadConfig() { Exchange(Fixture("server-config.json")); }

    std::map<std::string, int> counts;
};

// [SECTION] Instance and load order
TEST_F(AccountTest, ThereIsNoInstanceBeforeAPlayerResponseAndTheRegistrysAccountAfterAReset)
{
    EXPECT_FALSE(Account::get_Instance());
    EXPECT_FALSE(Account::get_Loaded());
    EXPECT_FALSE(Account::get_Captain());
    LoadFirst();
    const Ref<Account> account = Account::get_Instance();
    ASSERT_TRUE(account);
    EXPECT_TRUE(Account::get_Loaded());
    EXPECT_EQ(account->playerId, 4242);
    Account::FullReset();
    EXPECT_EQ(Account::get_Instance().Get(), account.Get());
    Account::Reset();
    EXPECT_FALSE(account->character) << "the captain goes";
    EXPECT_TRUE(Account::get_Loaded()) << "the loaded mark stays";
    NetMsg::Reset();
    EXPECT_FALSE(Account::get_Instance()) << "nothing outlives the registry";
    loop->Frame();
}

TEST_F(AccountTest, TheLoadReadsItsSeventeenStepsInOrder)
{
    const Ref<Account> account = FileAccount();
    KeyRecordingStream stream(*Game::Json::Read(Fixture("first-load-player.json")).AsDict()->Find("player"), 1);
    NetMsg::StartedProcessingResponse();
    account->Serialize(stream);
    NetMsg::FinishedProcessingResponse(nullptr);
    EXPECT_EQ(stream.Keys(),
              (std::vector<std::string>{Game::Protocol::Response::kIdMember, AccountKey::kPlayerId, AccountKey::kLanguage, AccountKey::kAvatarUrl, AccountKey::kTimezone,
                                        AccountKey::kCharacter, AccountKey::kFleet, AccountKey::kSquadron, AccountKey::kFriendsSummary, AccountKey::kMailCounts,
                                        AccountKey::kInviteCounts, AccountKey::kEntitlements, AccountKey::kChatChannels, AccountKey::kCommerce, AccountKey::kLocationChannels,
                                        Game::Protocol::Environment::kAccountMember, AccountKey::kMotd, AccountKey::kAdaptiveOffer, AccountKey::kFeaturedOffers,
                                        AccountKey::kMonthlyOffers, AccountKey::kNpeComplete, AccountKey::kCredits, AccountKey::kPremium, AccountKey::kMerits, AccountKey::kHonor,
                                        AccountKey::kExchanges, AccountKey::kReplicatorLimit, AccountKey::kReplicatorUses, AccountKey::kVipPoints, AccountKey::kVipLevel}));
    EXPECT_EQ(account->character->displayName.ToUTF8(), "Jan") << "the whole captain loads at step 5";
    EXPECT_TRUE(account->loaded);
}

TEST_F(AccountTest, TheLanguageIsSetWhenPresentUnlessThePlayerPickedOneLocally)
{
    for (const char* code : {"en", "fr", "de"})
        AddBuiltInLanguage(code);
    LanguageManager::SetLanguage(String("EN"));
    LoadAccount("");
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), Game::ISOLanguage::EN) << "absent";
    LoadAccount(R"(,"lang":"fr")");
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), Game::ISOLanguage::FR);
    Account::get_Instance()->languageChangedLocally = true; // the settings picked one
    LoadAccount(R"(,"lang":"de")");
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), Game::ISOLanguage::FR);
    EXPECT_EQ(Account::get_Instance()->language.ToUTF8(), "de") << "kept as the server knows it";
    Account::Reset();
    LoadAccount(R"(,"lang":"de")");
    EXPECT_EQ(LanguageManager::get_CurrentLanguage(), Game::ISOLanguage::DE);
}

// [SECTION] Events
TEST_F(AccountTest, EachLoadRaisesOnLoadedAndTheOtherEventsAsTheirKeysSay)
{
    LoadAccount(R"(,"credits":5)");
    EXPECT_EQ(counts, (std::map<std::string, int>{{"money", 1}, {"loaded", 1}}));
    LoadAccount(R"(,"vip_level":3)");
    EXPECT_EQ(counts["vip"], 1);
    LoadAccount(R"(,"vip_level":1)");
    LoadAccount(R"(,"vip_level":1)");
    EXPECT_EQ(counts["vip"], 1) << "lowering or repeating raises nothing";
    LoadAccount(R"(,"vip_level":2)");
    EXPECT_EQ(counts["vip"], 2);
    EXPECT_EQ(counts["offers"], 0);
    LoadAccount(R"(,"featured_offers":[])");
    LoadAccount("");
    EXPECT_EQ(counts["offers"], 2) << "every load once the offers exist";
    LoadAccount(R"(,"npe_complete":false)");
    EXPECT_EQ(counts["npe"], 1);
    Account::get_Instance()->SetNPEComplete(true);
    EXPECT_EQ(counts["npe"], 2);
    EXPECT_EQ(counts["money"], 1);
    EXPECT_EQ(counts["loaded"], 8);
}

TEST_F(AccountTest, MembersOfTheWrongKindsAreSkippedAndTheLoadGoesOn)
{
    LoadAccount(R"(,"credits":"many","character":5,"fleet":[],"featured_offers":{},"vip_level":[1],"merits":4})");
    const Ref<Account> account = Account::get_Instance();
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->loaded);
    EXPECT_EQ(account->credits, 0);
    EXPECT_EQ(account->merits, 4);
    EXPECT_TRUE(account->character && account->fleet) << "kept";
    EXPECT_FALSE(account->featuredOffers);
    EXPECT_EQ(counts["money"], 1) << "merits were present";
    EXPECT_GE(log->TakeAll(LogType_Error), 4);
}

// [SECTION] Queries
TEST_F(AccountTest, CurrenciesComeFromTheBalancesTheEnergyAndTheTickets)
{
    LoadFirst();
    const Ref<Account> account = Account::get_Instance();
    const std::pair<Currency, int32_t> expected[] = {
        {Currency::Credits, 1000}, {Currency::Veltrium, 50},     {Currency::Merits, 7},       {Currency::Kairons, 104},
        {Currency::CadetTickets, 1}, {Currency::MatchTickets, 3}, {Currency::ExpeditionTickets, 0}, {Currency::Honor, 3},
        {Currency::None, 0},       {Currency(42), 0},
    };
    for (auto [currency, amount] : expected)
        EXPECT_EQ(account->GetCurrency(currency), amount) << int(currency);
    EXPECT_TRUE(account->CanPay(nullptr));
    Ref<Game::Cost> cost = ScriptRuntime::New<Game::Cost>();
    cost->currency = int32_t(Currency::Veltrium);
    cost->amount = 51;
    EXPECT_FALSE(account->CanPay(cost));
    EXPECT_TRUE(account->CanPay(Currency::Credits, 1000));
    EXPECT_FALSE(account->CurrencyTimerText(Currency::Kairons).IsNull());
    EXPECT_FALSE(account->CurrencyTimerText(Currency::CadetTickets).IsNull());
    EXPECT_TRUE(account->CurrencyTimerText(Currency::MatchTickets).IsNull()) << "full";
    EXPECT_TRUE(account->CurrencyTimerText(Currency::Credits).IsNull());
    EXPECT_TRUE(Account::RmtEnabled());
    EXPECT_TRUE(account->HasAdmin());
    EXPECT_FALSE(account->HasMaxedOutReplicatorUsage());
    EXPECT_TRUE(account->InFleet());
    EXPECT_TRUE(account->IsFleetLeader());
    EXPECT_TRUE(account->IsFleetLeaderOrOfficer());
    EXPECT_FALSE(account->InSquadron());
    EXPECT_EQ(account->GetFleetId(), 12);
}

TEST_F(AccountTest, TheVipTablesAreIndexedByTheVipLevelClampedWithOneWarning)
{
    LoadConfig();
    LoadAccount(R"(,"vip_level":2)");
    const Ref<Account> account = Account::get_Instance();
    EXPECT_EQ(account->BonusVeltrium(150), 49) << "150 x 33 / 100, truncated";
    EXPECT_EQ(account->get_MinimumCrewLevelForAvatar(), 10);
    EXPECT_TRUE(account->VIPUnlocked(String("warp")));
    EXPECT_FALSE(account->VIPUnlocked(String("absent")));
    for (int32_t level : {10000, -1})
    {
        SCOPED_TRACE(level);
        account->vipLevel = level;
        const int32_t bonus = account->BonusVeltrium(100);
        EXPECT_EQ(bonus, level < 0 ? 0 : 33);
        EXPECT_EQ(account->get_MinimumCrewLevelForAvatar(), level < 0 ? 1 : 10);
        EXPECT_TRUE(log->Take(LogType_Warning, "beyond the VIP table"));
        EXPECT_FALSE(log->Take(LogType_Warning, "beyond the VIP table")) << "once";
    }
}

TEST_F(AccountTest, FeatureGatesCompareTheCaptainsLevelAndEventsWaitForTheNewPlayerExperience)
{
    LoadConfig();
    LoadFirst(); // level 7, the new-player experience done
    const Ref<Account> account = Account::get_Instance();
    int32_t level = -1;
    EXPECT_TRUE(account->CanParticipateInEvents(level));
    EXPECT_EQ(level, 5);
    EXPECT_FALSE(account->CanParticipateInFleets(level));
    EXPECT_EQ(level, 10);
    EXPECT_TRUE(account->CanParticipateInGauntlet(level));
    EXPECT_EQ(level, 3);
    EXPECT_TRUE(account->CanParticipateInCadetChallenges(level));
    EXPECT_EQ(level, 2);
    EXPECT_TRUE(account->CanParticipate(String("unlisted"), level));
    EXPECT_EQ(level, 0) << "an unlisted key is open";
    account->npeComplete = false;
    EXPECT_FALSE(account->CanParticipateInEvents()) << "above the unlock level, the experience unfinished";
}

TEST_F(AccountTest, AConfigurationWithoutTheUnlockTableOpensEveryFeatureWithoutAWarning)
{
    Exchange(R"({"action":"create","config":{"id":1,"game_config":{"realm":{"id":7,"name":"Alpha"}}}})");
    LoadFirst();
    int32_t level = -1;
    EXPECT_TRUE(Account::get_Instance()->CanParticipateInFleets(level));
    EXPECT_EQ(level, 0);
    EXPECT_FALSE(log->Take(LogType_Warning, "CanParticipate")) << "the account, its captain and the configuration exist";
}

TEST_F(AccountTest, QueriesWithoutTheCaptainOrTheConfigurationAnswerNothingWithAWarning)
{
    LoadFirst();
    const Ref<Account> account = Account::get_Instance();
    Account::Reset();
    EXPECT_EQ(account->GetCurrency(Currency::Kairons), 0);
    EXPECT_EQ(account->GetCurrency(Currency::MatchTickets), 0);
    int32_t level = -1;
    EXPECT_FALSE(account->CanParticipateInFleets(level));
    EXPECT_TRUE(account->CurrencyTimerText(Currency::Kairons).IsNull());
    EXPECT_EQ(account->BonusVeltrium(100), 0) << "no VIP table in the configuration";
    EXPECT_GE(log->TakeAll(LogType_Warning), 4);
}

// [SECTION] Currency exchange
TEST_F(AccountTest, ExchangesAreFoundByCurrencyAndExecutedThroughTheStoreRequest)
{
    LoadFirst();
    const Ref<Account> account = Account::get_Instance();
    ASSERT_TRUE(account->FindExchange(Currency::Credits));
    EXPECT_FALSE(account->FindExchange(Currency::Merits));
    Ref<Game::Cost> cost = ScriptRuntime::New<Game::Cost>();
    cost->currency = int32_t(Currency::Merits);
    cost->amount = 4;
    Game::CurrencyExchange::Prediction prediction;
    prediction.count = 9;
    EXPECT_FALSE(account->CanExchange(cost, prediction));
    EXPECT_EQ(prediction.count, 0) << "an empty prediction";
    cost->currency = int32_t(Currency::Credits);
    EXPECT_TRUE(account->CanExchange(cost, prediction));
    EXPECT_TRUE(account->ExchangeRate(Currency::Credits, 4, prediction));
    EXPECT_FALSE(account->ExchangeRate(Currency::Honor, 4, prediction));

    // The fixture's exchange: credits for veltrium at 10, 20, 40, 100 + 20 a time, 1 of 3 done.
    cost->amount = 1250; // 250 more than the 1,000 credits held
    ASSERT_TRUE(account->CanExchange(cost, prediction));
    EXPECT_EQ(prediction.count, 3);
    EXPECT_EQ(prediction.source->get_Amount(), 100) << "20 + 40 + 40";
    EXPECT_EQ(prediction.source->get_Currency(), Currency::Veltrium);
    EXPECT_EQ(prediction.received->get_Amount(), 360);
    EXPECT_TRUE(prediction.OverLimit()) << "3 < 3 + 1";
    cost->amount = 1000;
    ASSERT_TRUE(account->CanExchange(cost, prediction));
    EXPECT_EQ(prediction.count, 0) << "the balance covers it";
    EXPECT_FALSE(prediction.OverLimit());
    ASSERT_TRUE(account->ExchangeRate(Currency::Credits, 2, prediction));
    EXPECT_EQ(prediction.source->get_Amount(), 60);
    EXPECT_EQ(prediction.received->get_Amount(), 240);
    EXPECT_TRUE(account->CanPay(cost));
    EXPECT_EQ(account->GetCurrency(Currency::None), 0);

    // An exchange that cannot price a shortfall offers none.
    const Ref<Game::CurrencyExchange> exchange = account->FindExchange(Currency::Credits);
    exchange->rates = ScriptRuntime::NewArray<int32_t>(0);
    cost->amount = 1001;
    prediction.count = 9;
    EXPECT_FALSE(account->CanExchange(cost, prediction));
    EXPECT_EQ(prediction.count, 0);
    EXPECT_FALSE(account->ExchangeRate(Currency::Credits, 1, prediction));
    exchange->rates = ScriptRuntime::NewArray<int32_t>(1);
    exchange->amount = 0;
    exchange->bonus = 0;
    EXPECT_FALSE(account->CanExchange(cost, prediction)) << "nothing received per exchange";

    int done = 0;
    const size_t first = ScriptedTransport::Get().Count();
    account->ExecuteExchange(Currency::Veltrium, Currency::Credits, 1, [&] { ++done; });
    ASSERT_EQ(ScriptedTransport::Get().Count(), first + 1);
    const ScriptedTransport::Request& request = ScriptedTransport::Get().At(first);
    EXPECT_EQ(request.method, "POST");
    EXPECT_NE(request.url.find("/commerce/exchange"), std::string::npos);
    EXPECT_NE(request.body.find("from=1"), std::string::npos);
    EXPECT_NE(request.body.find("to=0"), std::string::npos);
    ScriptedTransport::Get().Reply(first, 200, "{}");
    loop->Frame();
    EXPECT_EQ(done, 1);

    Game::UIMgr::get_Instance()->set_IsUILocked(true);
    account->ExecuteExchange(Currency::Veltrium, Currency::Credits, 1, [&] { ++done; });
    ScriptedTransport::Get().Reply(first + 1, 500, "{}");
    loop->Frame();
    EXPECT_EQ(done, 1) << "onDone does not run on a failure";
    EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked()) << "the standard error unlocks";
    log->TakeAll(LogType_Error);
}
}
}
