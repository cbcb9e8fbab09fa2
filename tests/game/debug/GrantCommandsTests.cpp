// The grant commands over the scripted transport: each handler's returned text, the requests it
// sends and the flag before and after the reply; the crew look-up, the starbase items, the
// donations' two forms and the strict and lenient number readings.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/core/protocol/AdminApiProtocol.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/starbase/StarbaseRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using Game::TolvariCommands;
namespace Api = Game::Protocol::AdminApi;
namespace GrantTexts = Game::Protocol::Admin::Grant;
using KeyValues = std::vector<std::pair<std::string, std::string>>;

class GrantCommandsTest : public AdminCommandRig
{
protected:
    Ref<Game::Item> Stack(int32_t id, const char* symbol, int32_t quantity)
    {
        const Ref<Game::Item> item = ScriptRuntime::New<Game::Item>();
        item->id = id;
        item->archetypeId = id;
        item->symbol = String(symbol);
        item->quantity = quantity;
        return item;
    }
    void GiveStarbase(std::initializer_list<std::pair<int32_t, const char*>> fleetItems)
    {
        const Ref<Game::Starbase> starbase = ScriptRuntime::New<Game::Starbase>();
        starbase->Init();
        for (const auto& [id, symbol] : fleetItems)
            starbase->fleetItems->Add(Stack(id, symbol, 1));
        captain->starbases = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Starbase>>>();
        captain->starbases->Add(starbase);
    }
};

TEST_F(GrantCommandsTest, EachHandlerReturnsItsTextSendsItsRequestsAndRaisesTheFlagOnlyWhenAsked)
{
    using T = TolvariCommands;
    const std::string help = kHelp;
    const std::vector<HandlerCase> cases = {
        {"give one", &T::Give, {"sym"}, "Giving sym x1.", {{Api::kGiveItemPath, {{Api::kSymbolKey, "sym"}, {Api::kQuantityKey, "1"}}}}, true},
        {"give malformed count", &T::Give, {"sym", "x"}, "Giving sym x0.", {{Api::kGiveItemPath, {{Api::kSymbolKey, "sym"}, {Api::kQuantityKey, "0"}}}}, true},
        {"give empty count", &T::Give, {"sym", ""}, "", {{Api::kGiveItemPath, {{Api::kSymbolKey, "sym"}, {Api::kQuantityKey, "0"}}}}, true},
        {"give nothing", &T::Give, {}, GrantTexts::kMissingArgument, {}, false},
        {"give three", &T::Give, {"a", "1", "2"}, GrantTexts::kTooManyArguments, {}, false},
        {"grant", &T::Grant, {"vip"}, "Granted vip.", {{Api::kGrantEntitlementPath, {{Api::kEntitlementKey, "vip"}}}}, true},
        {"grant two", &T::Grant, {"a", "b"}, GrantTexts::kGrantUsage, {}, false},
        {"revoke", &T::Revoke, {"vip"}, "Revoked vip.", {{Api::kRevokeEntitlementPath, {{Api::kEntitlementKey, "vip"}}}}, true},
        {"random default", &T::GiveRandomItems, {}, "", {{Api::kGiveRandomItemsPath, {{Api::kQuantityKey, "1"}}}}, true},
        {"random 2147483648", &T::GiveRandomItems, {"2147483648"}, "", {{Api::kGiveRandomItemsPath, {{Api::kQuantityKey, "0"}}}}, true},
        {"buff ignores more", &T::GiveBuff, {"b", "extra"}, "Giving buff b.", {{Api::kGiveBuffPath, {{Api::kSymbolKey, "b"}}}}, true},
        {"remove buff", &T::RemoveBuff, {"b"}, "Removing buff b.", {{Api::kRemoveBuffPath, {{Api::kSymbolKey, "b"}}}}, true},
        {"room", &T::CompleteStarbaseRoom, {}, GrantTexts::kRoomCompleted, {{Api::kCompleteStarbaseRoomPath, {}}}, false},
        {"room with argument", &T::CompleteStarbaseRoom, {"x"}, GrantTexts::kRoomUsage, {}, false},
        {"donate", &T::DonateAmountTo, {"5", "ore", "2"}, "Donating 5 of ore to room 2.\n",
         {{Api::kDonateToRoomPath, {{Api::kQuantityKey, "5"}, {Api::kDonatedItemKey, "ore"}, {Api::kRoomKey, "2"}}}}, false},
        {"donate two items", &T::DonateAmountTo, {"5", "2", "ore", "gas", "9"}, "Donating 5 of ore to room 9.\nDonating 5 of gas to room 9.\n",
         {{Api::kDonateToRoomPath, {{Api::kQuantityKey, "5"}, {Api::kDonatedItemKey, "ore"}, {Api::kRoomKey, "9"}}},
          {Api::kDonateToRoomPath, {{Api::kQuantityKey, "5"}, {Api::kDonatedItemKey, "gas"}, {Api::kRoomKey, "9"}}}}, false},
        {"donate n of 0", &T::DonateAmountTo, {"5", "0", "ore", "9"}, "", {}, false},
        {"donate short", &T::DonateAmountTo, {"5", "ore"}, GrantTexts::kDonateUsage, {}, false},
        {"crew defaults", &T::GiveCrew, {"rhee"}, "", {{Api::kGiveCrewPath, {{Api::kSymbolKey, "rhee"}, {Api::kLevelKey, "1"}, {Api::kCrewNumberKey, "1"}}}}, true},
        {"crew lenient", &T::GiveCrew, {"rhee", "5x", " 7"}, "", {{Api::kGiveCrewPath, {{Api::kSymbolKey, "rhee"}, {Api::kLevelKey, "0"}, {Api::kCrewNumberKey, "7"}}}}, true},
        {"credits", &T::GiveNonpremium, {"-5"}, "Giving -5 credits.", {{Api::kGiveMoneyPath, {{Api::kCurrencyKeys[0], "-5"}}}}, true},
        {"veltrium", &T::GivePremiumPurchasable, {"9"}, "", {{Api::kGiveMoneyPath, {{Api::kCurrencyKeys[1], "9"}}}}, true},
        {"merits", &T::GivePremiumEarnable, {"9"}, "", {{Api::kGiveMoneyPath, {{Api::kCurrencyKeys[2], "9"}}}}, true},
        {"honor", &T::GiveHonor, {"9"}, "", {{Api::kGiveMoneyPath, {{Api::kHonorKey, "9"}}}}, true},
        {"currency usage", &T::GiveHonor, {}, GrantTexts::kCurrencyUsage, {}, false},
        {"vip empty word is info", &T::VipCommand, {""}, "VIP level 0, 0 points.", {}, false},
        {"vip i", &T::VipCommand, {"i"}, "VIP level 0, 0 points.", {}, false},
        {"vip p", &T::VipCommand, {"p", "40"}, "Adding 40 VIP points.", {{Api::kAddVipPointsPath, {{Api::kPointsKey, "40"}}}}, false},
        {"vip l", &T::VipCommand, {"l", "3"}, "", {{Api::kSetVipLevelPath, {{Api::kLevelKey, "3"}}}}, false},
        {"vip points no number", &T::VipCommand, {"points"}, GrantTexts::kVipPointsUsage, {}, false},
        {"vip unknown", &T::VipCommand, {"x"}, help, {}, false},
        {"kairons boost", &T::Kairons, {GrantTexts::kBoostResetWord}, GrantTexts::kBoostReset, {{Api::kResetEnergyBoostPath, {}}}, false},
        {"kairons boost upper", &T::Kairons, {"RESETBOOST"}, "", {}, false},
        {"kairons number", &T::Kairons, {"120"}, "", {{Api::kSetEnergyPath, {{Api::kValueKey, "120"}}}}, true},
        {"kairons balance", &T::Kairons, {}, "0", {}, false},
        {"tickets reset", &T::Tickets, {"match", "ReSeT"}, "Resetting match tickets.", {{Api::kResetTicketsPath, {{Api::kTicketKindKey, "match"}}}}, true},
        {"tickets add", &T::Tickets, {"match", "4"}, "", {{Api::kAddTicketsPath, {{Api::kTicketKindKey, "match"}, {Api::kValueKey, "4"}}}}, true},
        {"tickets one argument", &T::Tickets, {"match"}, help, {}, false},
        {"cadet reset", &T::CadetTickets, {"RESET"}, GrantTexts::kCadetReset, {{Api::kResetCadetTicketsPath, {}}}, true},
        {"cadet add", &T::CadetTickets, {"2"}, GrantTexts::kCadetAdded, {{Api::kAddCadetTicketsPath, {{Api::kValueKey, "2"}}}}, true},
        {"mission", &T::GiveMission, {"m1"}, GrantTexts::kMissionGiven, {{Api::kGiveMissionPath, {{Api::kMissionKey, "m1"}}}}, true},
        {"mission usage", &T::GiveMission, {}, GrantTexts::kMissionUsage, {}, false},
        {"skip current", &T::SkipMission, {}, GrantTexts::kSkipCurrent, {{Api::kSkipMissionPath, {{Api::kMissionKey, ""}}}}, true},
        {"skip one", &T::SkipMission, {"m2"}, std::string(GrantTexts::kSkipped) + "m2", {{Api::kSkipMissionPath, {{Api::kMissionKey, "m2"}}}}, true},
        {"place", &T::GivePlace, {"vesta"}, GrantTexts::kPlaceGiven, {{Api::kGivePlacePath, {{Api::kPlaceKey, "vesta"}}}}, true},
        {"place help", &T::GivePlace, {}, help, {}, false},
        {"loadout", &T::GiveShipLoadout, {"raider"}, GrantTexts::kLoadoutGiven, {{Api::kGiveShipLoadoutPath, {{Api::kLoadoutKey, "raider"}}}}, false},
    };
    CheckCases(cases);
    log->TakeAll(3);
}

TEST_F(GrantCommandsTest, StrictNumbersRaiseBeforeAnythingIsSent)
{
    using T = TolvariCommands;
    const std::string digits(200, '9');
    const std::vector<RaisingCase> cases = {
        {&T::GiveNonpremium, {"5x"}}, {&T::GiveHonor, {"2147483648"}}, {&T::Tickets, {"match", ""}},
        {&T::CadetTickets, {"x"}},     {&T::VipCommand, {"p", "1e3"}}, {&T::FuseCrew, {"1", "two"}},
        {&T::FuseCrewWithItem, {digits.c_str()}}, {&T::DonateAmountTo, {"5", "n", "a", "r"}},
    };
    CheckRaisesBeforeSending(cases);
    // n past the last argument: the out-of-range error at the first missing one.
    EXPECT_ANY_THROW(commands->DonateAmountTo(Args({"5", "3", "a", "b"})));
    log->TakeAll(3);
}

TEST_F(GrantCommandsTest, FindCrewTakesAnIdThenAnExactSymbol)
{
    captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::OwnedCrew>>>();
    const auto add = [this](int32_t id, const char* symbol) {
        const Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
        crew->id = id;
        crew->symbol = String(symbol);
        captain->crew->Add(crew);
        return crew;
    };
    const Ref<Game::OwnedCrew> rhee = add(5, "rhee");
    const Ref<Game::OwnedCrew> seven = add(9, "7");
    EXPECT_EQ(TolvariCommands::FindCrew(String("5")).Get(), rhee.Get());
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(TolvariCommands::FindCrew(String("7")).Get(), seven.Get());
    ASSERT_EQ(printed.size(), 1u) << "the fallback notice";
    EXPECT_NE(printed[0].find("7"), std::string::npos);
    EXPECT_TRUE(TolvariCommands::FindCrew(String("RHEE")) == nullptr) << "symbols are case-sensitive";
    EXPECT_EQ(TolvariCommands::FindCrew(String("rhee")).Get(), rhee.Get());

    EXPECT_EQ(commands->GiveXp(Args({"rhee", "30"})).ToUTF8(), GrantTexts::kCrewXp);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].pairs, (KeyValues{{Api::kCrewKey, "5"}, {Api::kExperienceKey, "30"}}));
    ScriptedTransport::Get().Clear();
    EXPECT_EQ(commands->GiveXp(Args({"nobody", "30"})).ToUTF8(), GrantTexts::kCrewNotFound);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);
    log->TakeAll(3);
}

TEST_F(GrantCommandsTest, StarbaseItemsAreGivenToEveryFleetItemAndTakenFromHeldOnes)
{
    EXPECT_EQ(commands->GiveStarbaseItems(Args({})).ToUTF8(), GrantTexts::kMissingCount) << "no default count";
    EXPECT_EQ(commands->GiveStarbaseItems(Args({"3"})).ToUTF8(), GrantTexts::kNoStarbase);
    EXPECT_EQ(commands->RemoveStarbaseItems(Args({})).ToUTF8(), GrantTexts::kNoStarbase);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);

    GiveStarbase({{11, "ore"}, {12, "gas"}, {13, "dust"}});
    EXPECT_EQ(commands->GiveStarbaseItems(Args({"3"})).ToUTF8(), "Giving ore, gas, dust, x3 each.");
    ASSERT_EQ(Requests().size(), 3u);
    EXPECT_EQ(Requests()[1].pairs, (KeyValues{{Api::kSymbolKey, "gas"}, {Api::kQuantityKey, "3"}}));
    EXPECT_FALSE(commands->asyncCommandInProcess) << "a script does not wait for these";
    ScriptedTransport::Get().Clear();

    captain->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Item>>>();
    captain->items->Add(Stack(11, "ore", 4));
    captain->items->Add(Stack(13, "dust", 0));
    EXPECT_EQ(commands->RemoveStarbaseItems(Args({})).ToUTF8(), "Removing ore; ");
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].path, Api::kRemoveItemPath);
    EXPECT_EQ(Requests()[0].pairs, (KeyValues{{Api::kSymbolKey, "11"}, {Api::kQuantityKey, "4"}}));
    EXPECT_EQ(commands->RemoveStarbaseItems(Args({"x"})).ToUTF8(), GrantTexts::kRemoveUsage);
    AnswerAll(200);
    log->TakeAll(3);
}

TEST_F(GrantCommandsTest, PlayerExperienceRepliesPrintLowerTheFlagAndShowTheRewards)
{
    EXPECT_EQ(commands->GiveCharacterXp(Args({"250"})).ToUTF8(), GrantTexts::kPlayerXp);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].pairs, (KeyValues{{Api::kExperienceKey, "250"}}));
    EXPECT_TRUE(commands->asyncCommandInProcess);
    AnswerAll(200, R"({"action":"plain","rewards":{"xp":250}})");
    EXPECT_FALSE(commands->asyncCommandInProcess);
    EXPECT_EQ(printed, std::vector<std::string>{Game::Protocol::Admin::kRequestSucceeded});
    EXPECT_ANY_THROW(commands->GiveCharacterXp(Args({"x"})));
    EXPECT_TRUE(commands->GiveCharacterXp(Args({})).ToUTF8().find("Usage: ") != std::string::npos);

    // A console listener that destroys the command set while the reply prints.
    commands->GiveCharacterXp(Args({"5"}));
    Game::Console::onConsoleLog += Game::Console::OnConsoleLog::From([this](String) {
        if (ReravUveruv::Object::op_Implicit(commands))
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(commands.Get()));
    });
    AnswerAll(200, R"({"action":"plain","rewards":{"xp":5}})");
    EXPECT_FALSE(ReravUveruv::Object::op_Implicit(commands));
    EXPECT_TRUE(commands->asyncCommandInProcess) << "nothing is written to the destroyed set";
    log->TakeAll(3);
    log->TakeAll(0);
}
}
}
