// The item requests as the loopback game server receives them: the archetype cache's batched
// description fetch, and every item request's method, path and ordered parameters.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/game/features/items/ItemsTestSupport.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace GameTests
{
namespace
{
namespace Path = Protocol::ItemRequest;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class ItemsLoopbackTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        account = FileAccount();
        account->character->items = ScriptRuntime::New<ScriptRuntime::List<Ref<Item>>>();
    }
    void TearDown() override
    {
        account = nullptr;
        LoopbackNetMsgWorld::TearDown();
    }
    // Runs frames until the condition holds (at most about ten seconds).
    void RunUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The request's own parameters: without the client parameter and the token.
    static Pairs Own(const Pairs& all)
    {
        Pairs own;
        for (const auto& pair : all)
            if (pair.first != Protocol::Request::kClientParameter && pair.first != Protocol::Request::kTokenParameter)
                own.push_back(pair);
        return own;
    }
    static std::string Cache(const std::string& archetypes)
    {
        return R"({"action":"update","item_archetype_cache":{"id":1,"archetypes":[)" + archetypes + "]}}";
    }
    Ref<Account> account;
};

TEST_F(ItemsLoopbackTest, WithArchetypesFetchesTheMissingOnesInOneRequest)
{
    Apply(Cache(R"({"id":7,"symbol":"b"},{"id":9})"));
    const Ref<ItemArchetypeCache> cache = ItemArchetypeCache::get_Instance();
    ASSERT_TRUE(cache);
    server->Route("GET", Path::kDescriptionPath, {{200, Cache(R"({"id":5,"symbol":"a"},{"id":9,"symbol":"c"})"), {}}});

    std::vector<std::string> got;
    int calls = 0;
    const auto record = ItemArchetypeCache::ArchetypesCallback::From([&](Ref<ItemArchetypeCache::Archetypes> result) {
        ++calls;
        got.clear();
        for (const Ref<EquipmentArchetype>& archetype : *result)
            got.push_back(archetype ? archetype->symbol.IsNull() ? "null" : archetype->symbol.ToUTF8() : "none");
    });
    cache->WithArchetypes({}, record);
    EXPECT_EQ(calls, 1) << "an empty list calls back at once";
    EXPECT_TRUE(got.empty());
    cache->WithArchetypes({7}, record);
    EXPECT_EQ(calls, 2) << "cached and complete";
    EXPECT_EQ(got, std::vector<std::string>{"b"});
    EXPECT_TRUE(server->Calls().empty());

    const Ref<EquipmentArchetype> incomplete = cache->FindArchetype(9);
    std::vector<EquipmentArchetype*> slots;
    cache->WithArchetypes({5, 7, 5, 9, 11}, ItemArchetypeCache::ArchetypesCallback::From([&](Ref<ItemArchetypeCache::Archetypes> result) {
        for (const Ref<EquipmentArchetype>& archetype : *result)
            slots.push_back(archetype.Get());
        record(result);
    }));
    EXPECT_EQ(calls, 2) << "waits for the answer";
    RunUntil([&] { return calls == 3; });
    ASSERT_EQ(calls, 3);
    const std::vector<GameServerDouble::Call> sent = server->Calls();
    ASSERT_EQ(sent.size(), 1u);
    const std::string key = std::string(Path::kArchetypeListParam) + Protocol::Request::kArrayParameterSuffix;
    EXPECT_EQ(Own(sent[0].query), (Pairs{{key, "5"}, {key, "5"}, {key, "9"}, {key, "11"}}));
    // 9 was in its slot already, incomplete: the slot keeps that object; 11 was not sent.
    EXPECT_EQ(got[0], "a");
    EXPECT_EQ(got[1], "b");
    EXPECT_EQ(got[2], "a");
    EXPECT_EQ(slots[3], incomplete.Get());
    EXPECT_EQ(got[4], "none");
    EXPECT_EQ(slots[0], slots[2]) << "one archetype for both slots of 5";
    ASSERT_TRUE(cache->FindArchetype(9));
    EXPECT_EQ(cache->FindArchetype(9)->symbol.ToUTF8(), "c") << "the cache has the complete one now";

    // One archetype: an incomplete one is fetched again.
    Apply(Cache(R"({"id":12})"));
    server->ClearCalls();
    server->Route("GET", Path::kDescriptionPath, {{200, Cache(R"({"id":12,"symbol":"d"})"), {}}});
    std::string single;
    cache->WithArchetype(12, ItemArchetypeCache::ArchetypeCallback::From([&](Ref<EquipmentArchetype> archetype) {
        single = archetype ? archetype->symbol.ToUTF8() : "none";
    }));
    RunUntil([&] { return !single.empty(); });
    EXPECT_EQ(single, "d");
    EXPECT_EQ(server->Calls().size(), 1u);

    // A failed request calls nothing.
    server->Route("GET", Path::kDescriptionPath, {{500, "", {}}});
    server->ClearCalls();
    cache->WithArchetypes({40}, record);
    RunUntil([&] { return !server->Calls().empty(); });
    for (int i = 0; i < 50; ++i)
        loop->Frame();
    EXPECT_EQ(calls, 3);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(ItemsLoopbackTest, EveryItemRequestSendsItsMethodPathAndOrderedParameters)
{
    Apply(R"({"action":"create","config":{"id":1,"craft":{"recipe_tree":{"recipes":[],"version":"tree-3"}}}})");
    using Send = std::function<void(ItemMessages::Callback, ItemMessages::Callback)>;
    struct Case
    {
        const char* method;
        const char* path;
        Send send;
        Pairs parameters;
    };
    const std::string list = std::string(Path::kArchetypeListParam) + Protocol::Request::kArrayParameterSuffix;
    const Case cases[] = {
        {"POST", Path::kSellPath, [](auto ok, auto error) { ItemMessages::Sell(4, ok, error); }, {{Path::kIdParam, "4"}}},
        {"GET", Path::kDescriptionPath, [](auto ok, auto error) { ItemMessages::Description(std::vector<int32_t>{3, 4}, ok, error); },
         {{list, "3"}, {list, "4"}}},
        {"GET", Path::kDescriptionPath,
         [](auto ok, auto error) { ItemMessages::Description(std::vector<String>{String("a"), String("b")}, ok, error); },
         {{list, "a"}, {list, "b"}}},
        {"POST", Path::kEquipPath, [](auto ok, auto error) { ItemMessages::Equip(1, 2, 3, ok, error); },
         {{Path::kCrewParam, "1"}, {Path::kEquipmentParam, "2"}, {Path::kSlotIndexParam, "3"}}},
        {"POST", Path::kExpirePath, [](auto ok, auto error) { ItemMessages::Expire(5, ok, error); }, {{Path::kIdParam, "5"}}},
        {"POST", Protocol::CaptainRequest::kExpireCrewPath, [](auto ok, auto error) { ItemMessages::ExpireCrew(6, ok, error); },
         {{Protocol::CaptainRequest::kIdParam, "6"}}},
        {"POST", Path::kCraftPath, [](auto ok, auto error) { ItemMessages::Craft(11, -1, 0, false, ok, error); },
         {{Path::kIdParam, "11"}, {Path::kCrewParam, "-1"}, {Path::kTreeVersionParam, "tree-3"}}},
        {"POST", Path::kCraftPath, [](auto ok, auto error) { ItemMessages::Craft(11, 7, 42, true, ok, error); },
         {{Path::kIdParam, "11"}, {Path::kCrewParam, "7"}, {Path::kTreeVersionParam, "tree-3"}, {Path::kIndirectParam, Path::kIndirectValue},
          {Path::kBoostParam, "42"}}},
        {"POST", Path::kReplicatePath, [](auto ok, auto error) { ItemMessages::Replicate(9, {}, ok, error); }, {{Path::kIdParam, "9"}}},
        {"POST", Path::kReplicatePath, [](auto ok, auto error) { ItemMessages::Replicate(9, {{3, 2}, {4, 1}}, ok, error); },
         {{Path::kIdParam, "9"}, {"fuel[3]", "2"}, {"fuel[4]", "1"}}},
    };
    for (const int status : {200, 500})
        for (const Case& c : cases)
        {
            server->Route(c.method, c.path, {{status, status == 200 ? GameServerDouble::PlainReply("") : "", {}}});
            server->ClearCalls();
            const size_t before = events.size();
            c.send(Recorder("ok"), Recorder("error"));
            RunUntil([&] { return events.size() > before; });
            ASSERT_GT(events.size(), before) << c.path;
            const std::vector<GameServerDouble::Call> calls = server->Calls();
            ASSERT_EQ(calls.size(), 1u) << c.path;
            EXPECT_EQ(calls[0].method, c.method) << c.path;
            EXPECT_EQ(Own(std::string(c.method) == "GET" ? calls[0].query : calls[0].form), c.parameters) << c.path;
            EXPECT_EQ(events.back().rfind(status == 200 ? "ok:" : "error:", 0), 0u) << c.path << " " << status;
        }
    log->TakeAll(0);
}

TEST_F(ItemsLoopbackTest, ItemActionsActOnTheirKindOnlyAndUnlockInEveryOutcome)
{
    const auto item = [](int32_t id, ItemType type) {
        Ref<Item> made = ScriptRuntime::New<Item>();
        made->id = id;
        made->type = type;
        return made;
    };
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    const auto settle = [&](size_t calls) {
        RunUntil([&] { return server->Calls().size() >= calls && !ui->get_IsUILocked(); });
        for (int i = 0; i < 5; ++i)
            loop->Frame();
    };

    // Wrong kinds: nothing sent, nothing locked.
    server->ClearCalls();
    EXPECT_FALSE(item(1, ItemType::Equipment)->RedeemShuttleToken({}));
    item(1, ItemType::Equipment)->UseExperienceTraining(MakeCrew("c", {}), 1);
    item(1, ItemType::Equipment)->GainShipFromSchematics();
    for (int i = 0; i < 20; ++i)
        loop->Frame();
    EXPECT_TRUE(server->Calls().empty());
    EXPECT_FALSE(ui->get_IsUILocked());

    // A saturated crew member (experience at its cap): a popup, nothing sent.
    const Ref<OwnedCrew> saturated = MakeCrew("c", {});
    saturated->xp = saturated->xpCap = 50;
    item(2, ItemType::ExperienceTraining)->UseExperienceTraining(saturated, 3);
    EXPECT_TRUE(server->Calls().empty());
    EXPECT_FALSE(ui->get_IsUILocked());

    // The three requests, answered and refused: the UI is unlocked either way.
    Apply(R"({"action":"create","shuttle":{"id":5}})");
    for (const int status : {200, 500})
    {
        server->ClearCalls();
        server->Route("POST", "/shuttle/redeem_token",
                      {{status, status == 200 ? GameServerDouble::PlainReply(R"("shuttle":{"shuttle_id":5})") : "", {}}});
        int redeemed = 0;
        EXPECT_TRUE(item(3, ItemType::ShuttleToken)->RedeemShuttleToken(Item::Action::From([&] { ++redeemed; })));
        EXPECT_TRUE(ui->get_IsUILocked());
        settle(1);
        EXPECT_FALSE(ui->get_IsUILocked()) << status;
        EXPECT_EQ(redeemed, status == 200 ? 1 : 0);

        server->ClearCalls();
        server->Route("POST", Protocol::CrewRequest::kExperienceTrainingPath, {{status, status == 200 ? GameServerDouble::PlainReply("") : "", {}}});
        const Ref<OwnedCrew> trainee = MakeCrew("t", {});
        trainee->id = 8;
        trainee->xp = 10;
        trainee->xpCap = 50;
        item(4, ItemType::ExperienceTraining)->UseExperienceTraining(trainee, 2);
        EXPECT_TRUE(ui->get_IsUILocked());
        settle(1);
        EXPECT_FALSE(ui->get_IsUILocked()) << status;
        ASSERT_EQ(server->Calls().size(), 1u);
        EXPECT_EQ(Own(server->Calls()[0].form)[0].second, "8");

        server->ClearCalls();
        server->Route("POST", "/ship/schematic/gain", {{status, status == 200 ? GameServerDouble::PlainReply(R"("ship_id":0,"upgraded_ship_id":3)") : "", {}}});
        item(6, ItemType::ShipSchematic)->GainShipFromSchematics();
        settle(1);
        ASSERT_EQ(server->Calls().size(), 1u);
        EXPECT_EQ(Own(server->Calls()[0].form), (Pairs{{"id", "6"}}));
    }
    log->TakeAll(0);
}

TEST_F(ItemsLoopbackTest, GainShipResponsePrefersTheNewShip)
{
    const Ref<Character> captain = account->character;
    captain->ships = ScriptRuntime::New<ScriptRuntime::List<Ref<Ship>>>();
    for (int32_t id : {3, 4})
    {
        Ref<Ship> ship = ScriptRuntime::New<Ship>();
        ship->id = id;
        captain->ships->Add(ship);
    }
    const Ref<GainShipResponse> response = ScriptRuntime::New<GainShipResponse>();
    JsonSerializable::Deserialize(response.Get(), Json::Read(R"({"ship_id":4,"upgraded_ship_id":3})"), 1);
    EXPECT_EQ(response->GetShip()->id, 4);
    EXPECT_TRUE(response->IsUpgrade());
    response->shipId = 0;
    EXPECT_EQ(response->GetShip()->id, 3);
    response->upgradedShipId = 0;
    EXPECT_FALSE(response->GetShip());
    EXPECT_FALSE(response->IsUpgrade());
    captain->ships = nullptr;
}
}
}
