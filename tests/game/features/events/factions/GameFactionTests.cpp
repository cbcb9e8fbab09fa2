// The faction model from hand-written faction JSON: its members and change event, the discovery
// toast, the winner rewards, the reputation buckets, the home place, the shuttle rewards with their
// refresh (over the scripted transport), the running shuttle event of a faction and the faction of
// the captain's location.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/Shared/game/kit/Toasts.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/Map.h"
#include "game/ui/framework/Popups.h"
#include "game/util/ImageRef.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

void Load(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

template <class T>
Ref<T> Loaded(const std::string& json)
{
    const Ref<T> record = New<T>();
    Load(*record, json);
    return record;
}

std::string PathOf(const Ref<ImageRef>& image) { return image ? image->path.ToUTF8() : "null"; }

std::vector<std::string> Symbols(const Ref<Faction::RewardArray>& rewards)
{
    std::vector<std::string> symbols;
    for (size_t i = 0; rewards && i < rewards->GetLength(); ++i)
        symbols.push_back((*rewards)[i] ? (*rewards)[i]->symbol.ToUTF8() : "null");
    return symbols;
}

class GameFactionTest : public NetMsgWorld
{
protected:
    void SetUp() override
    {
        NetMsgWorld::SetUp();
        ScriptedTransport::Get().Clear();
        account = FileAccount();
        captain = account->character ? account->character : New<Character>();
        account->character = captain;
        captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
        captain->factions = New<ScriptRuntime::List<Ref<Faction>>>();
        AddUnlockFeature(Protocol::AccountMember::kEventsFeature, 0); // files the configuration
        config = ConfigFromServer::get_Instance();
    }
    void TearDown() override
    {
        TakeToastsWithoutPopup(*log);
        NotificationPopupPanel::QueuedToasts().clear();
        NotificationPopupPanel::QueuedToastIcons().clear();
        config = nullptr;
        captain = nullptr;
        account = nullptr;
        NetMsgWorld::TearDown();
    }
    // Answers the next request (sent by the code under test) with the body.
    void Answer(size_t index, int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(index, status, body);
        loop->Frame();
    }
    // Sends a player GET and answers it with the body through the whole response path.
    void Exchange(const std::string& body)
    {
        const size_t i = ScriptedTransport::Get().Count();
        NetMsg::Get(String("/player"), Recorder("ok"), Recorder("error"), nullptr);
        Answer(i, 200, body);
    }
    static std::string FactionUpdate(const std::string& members)
    {
        return std::string(R"({"action":"update","faction":{"id":7)") + (members.empty() ? "" : ",") + members + "}}";
    }
    Ref<Faction> Registered() const { return NetMsg::GetInstanceById<Faction>(7); }

    Ref<Account> account;
    Ref<Character> captain;
    Ref<ConfigFromServer> config;
};

// [SECTION] Loading

TEST_F(GameFactionTest, ALoadVisitsEveryMemberFilesTheFactionAndThenRaisesTheChange)
{
    config->stats = Loaded<StatsConfig>(
        R"({"descriptions":{"4":{"name":"Defense","skill":"Defense","stat":"Attack"},"5":{"name":"Defense range","skill":"Defense","stat":"Evasion"}}})");
    const Ref<Faction> faction = New<Faction>();
    bool filedWhenRaised = false;
    int changes = 0;
    faction->add_FactionChanged(ScriptRuntime::Delegate<void()>::From([&] {
        ++changes;
        filedWhenRaised = NetMsg::GetInstanceById<Faction>(7).Get() == faction.Get();
    }));

    NetMsg::StartedProcessingResponse(); // the discovery queues its toast after the response
    Load(*faction, R"({"id":7,"name":"Guild","reputation":-40,"icon":{"file":"i"},"emblem":{"file":"e"},"banner":{"file":"b"},
        "reputation_icon":{"file":"r"},"hub_icon":{"file":"x"},"home_system":"vega","storefront":"guild_store",
        "shuttle_token_id":501,"shuttle_mission_rewards":[{"symbol":"lithonite"},{"symbol":"crew"}],"discovered":true,
        "shuttle_token":{"symbol":"token"},"event_winner_rewards":[{"seconds_to_expiration":3600,"skill_bonuses":{"4":30,"5":60,"9":1},
        "bonus_multiplier":1.5,"bonus_value":2,"bonus_duration":3,"rewards":[{"symbol":"prize"}]}]})");
    NetMsg::FinishedProcessingResponse(nullptr);
    EXPECT_EQ(faction->id, 7);
    EXPECT_EQ(faction->name.ToUTF8(), "Guild");
    EXPECT_EQ(faction->reputation, -40);
    EXPECT_EQ(PathOf(faction->icon) + PathOf(faction->emblem) + PathOf(faction->banner) + PathOf(faction->reputationIcon) +
                  PathOf(faction->extraImage),
              "iebrx");
    EXPECT_EQ(faction->homeSystem.ToUTF8(), "vega");
    EXPECT_EQ(faction->storefront.ToUTF8(), "guild_store");
    EXPECT_EQ(faction->shuttleTokenArchetypeId, 501);
    EXPECT_EQ(Symbols(faction->shuttleRewards), (std::vector<std::string>{"lithonite", "crew"}));
    EXPECT_TRUE(faction->discovered);
    ASSERT_TRUE(faction->shuttleToken);
    EXPECT_EQ(faction->shuttleToken->symbol.ToUTF8(), "token");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(filedWhenRaised) << "the change comes after the registry has the faction";

    ASSERT_TRUE(faction->eventWinnerRewards && faction->eventWinnerRewards->GetLength() == 1);
    const Ref<EventWinnerRewards> winner = (*faction->eventWinnerRewards)[0];
    EXPECT_NEAR(winner->expiration.get_SecondsFromNow(), 3600.0f, 1.0f);
    EXPECT_FLOAT_EQ(winner->auxFloat, 1.5f);
    EXPECT_EQ(winner->auxInt1 * 10 + winner->auxInt2, 23);
    ASSERT_TRUE(winner->rewards && winner->rewards->GetLength() == 1);
    // Stat ids become skill names: 4 and 5 both name Defense (core and maximum); 9 is no stat.
    ASSERT_TRUE(winner->skillBonuses);
    EXPECT_EQ(winner->skillBonuses->Count(), 1);
    Ref<SkillValue> defense;
    ASSERT_TRUE(winner->skillBonuses->TryGetValue(String("Defense"), defense) && defense);
    EXPECT_EQ(defense->core, 30);
    EXPECT_EQ(defense->max, 60);

    // Every later visit raises the change, even one that carries nothing the faction knows.
    for (const char* json : {R"({"name":"Guild"})", R"({})", R"({"unknown":1})"})
        Load(*faction, json);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(faction->reputation, -40) << "a missing key leaves the member";
    EXPECT_EQ(Symbols(faction->shuttleRewards).size(), 2u);
}

TEST_F(GameFactionTest, TheDiscoveryToastComesOnceAfterTheResponseThatDiscoversTheFaction)
{
    captain->initialLoad = false;
    const struct
    {
        const char* members;
        size_t toasts; // queued after the exchange
    } steps[] = {
        {R"("name":"Guild","icon":{"file":"guild"})", 0},
        {R"("discovered":false)", 0},
        {R"("discovered":true,"name":"Guild")", 1},
        {R"("discovered":true)", 1},
        {R"("reputation":5)", 1},
    };
    for (const auto& step : steps)
    {
        size_t toastsDuringLoad = 99;
        if (const Ref<Faction> faction = Registered())
            faction->FactionChanged = ScriptRuntime::Delegate<void()>::From(
                [&toastsDuringLoad] { toastsDuringLoad = NotificationPopupPanel::QueuedToasts().size(); });
        const size_t before = NotificationPopupPanel::QueuedToasts().size();
        Exchange(FactionUpdate(step.members));
        EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), step.toasts) << step.members;
        if (toastsDuringLoad != 99)
            EXPECT_EQ(toastsDuringLoad, before) << "no toast inside the load: " << step.members;
    }
    ASSERT_EQ(NotificationPopupPanel::QueuedToastIcons().size(), 1u);
    EXPECT_EQ(PathOf(NotificationPopupPanel::QueuedToastIcons()[0]), "guild");

    // A faction that arrives discovered in its first load is announced too.
    Exchange(R"({"action":"update","faction":{"id":8,"discovered":true,"shuttle_mission_unlocked":true}})");
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), 2u) << "one toast for flags turning on together";
}

// [SECTION] Reputation

TEST_F(GameFactionTest, TheBucketIsTheFirstWhoseBoundHoldsTheReputation)
{
    config->faction = Loaded<FactionConfig>(
        R"({"buckets":[{"name":"hostile","threshold":-1001},{"name":"neutral","threshold":99},{"name":"known","threshold":198},
            {"name":"allied","threshold":500}]})");
    const struct
    {
        int32_t reputation;
        const char* label;
        float percent;
    } cases[] = {
        {-1500, "hostile", 50}, // floor(100 x 500 / 1000), from -2000
        {-2000, "hostile", 0},
        {-1001, "hostile", 99}, // on the bound: still this bucket
        {-1000, "neutral", 0},
        {152, "known", 53},     // 53 of 100 (100 to 198), not 52
        {198, "known", 99},
        {199, "allied", 100},   // the last bucket
        {500, "allied", 100},
        {501, "-", 100},        // above every bound: the fallback
    };
    const Ref<Faction> faction = New<Faction>();
    for (const auto& c : cases)
    {
        faction->reputation = c.reputation;
        EXPECT_EQ(faction->GetReputationLabel().ToUTF8(), c.label) << c.reputation;
        EXPECT_FLOAT_EQ(config->faction->PercentageTowardNextReputationBucket(c.reputation), c.percent) << c.reputation;
    }

    config->faction = nullptr;
    EXPECT_EQ(faction->GetReputationLabel().ToUTF8(), Protocol::FactionMember::kReputationFallback) << "no configuration";
}

// [SECTION] Home place

TEST_F(GameFactionTest, TheHomePlaceIsTheMapsFirstPlaceInTheHomeSystem)
{
    PutOnTheMap("sol", 0, 0, "earth");
    PutOnTheMap("vega", 5, 5, "vega_prime");
    PutOnTheMap("vega", 5, 5, "vega_outpost");
    PutOnTheMap("rigel");
    const struct
    {
        std::optional<std::string> homeSystem;
        const char* place;
    } cases[] = {{std::nullopt, "none"}, {"andor", "none"}, {"rigel", "none"}, {"vega", "vega_prime"}, {"sol", "earth"}};
    const Ref<Faction> faction = New<Faction>();
    for (const auto& c : cases)
    {
        faction->homeSystem = c.homeSystem ? String(*c.homeSystem) : String();
        const Ref<NavMapPlace> place = faction->FindHomePlace();
        EXPECT_EQ(place ? place->symbol.ToUTF8() : std::string("none"), c.place) << c.homeSystem.value_or("null");
    }
    captain->navMap = nullptr;
    faction->homeSystem = String("vega");
    EXPECT_FALSE(faction->FindHomePlace()) << "no map";
}

// [SECTION] Shuttle rewards

TEST_F(GameFactionTest, ShuttleRewardsComeAtOnceWhenSentElseAfterASuccessfulRefresh)
{
    Exchange(FactionUpdate(R"("shuttle_mission_rewards":[{"symbol":"sent"}])"));
    const Ref<Faction> sent = Registered();
    ASSERT_TRUE(sent);
    ScriptedTransport::Get().Clear();
    std::vector<std::string> heard;
    sent->GetShuttleRewards([&](Ref<Faction::RewardArray> rewards) { heard = Symbols(rewards); });
    EXPECT_EQ(heard, (std::vector<std::string>{"sent"})) << "synchronous";
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u) << "no request";

    // Without rewards: a refresh of the faction, then its rewards.
    Exchange(R"({"action":"update","faction":{"id":9}})");
    const Ref<Faction> unsent = NetMsg::GetInstanceById<Faction>(9);
    ASSERT_TRUE(unsent && !unsent->shuttleRewards);
    ScriptedTransport::Get().Clear();
    int calls = 0;
    unsent->GetShuttleRewards([&](Ref<Faction::RewardArray> rewards) {
        ++calls;
        heard = Symbols(rewards);
    });
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u);
    const ScriptedTransport::Request& refresh = ScriptedTransport::Get().At(0);
    EXPECT_EQ(refresh.method, "GET");
    EXPECT_NE(refresh.url.find(Protocol::Captain::kRefreshFactionPath), std::string::npos) << refresh.url;
    EXPECT_NE(refresh.url.find(std::string(Protocol::Captain::kFactionIdParameter) + "=9"), std::string::npos) << refresh.url;
    Answer(0, 200, R"({"action":"update","faction":{"id":9,"shuttle_mission_rewards":[{"symbol":"refreshed"}]}})");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"refreshed"}));

    // A failed refresh stays silent.
    Exchange(R"({"action":"update","faction":{"id":10}})");
    ScriptedTransport::Get().Clear();
    calls = 0;
    NetMsg::GetInstanceById<Faction>(10)->GetShuttleRewards([&](Ref<Faction::RewardArray>) { ++calls; });
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u);
    Answer(0, 500, R"({"error":"down"})");
    for (int i = 0; i < 3; ++i)
        loop->Frame();
    EXPECT_EQ(calls, 0);
    log->TakeAll(0);
}

// [SECTION] The running shuttle event and the location's faction

TEST_F(GameFactionTest, TheFirstRunningShuttleEventWithAnOverrideForTheTokenWins)
{
    account->npeComplete = true;
    captain->level = 10;
    const Ref<Faction> faction = New<Faction>();
    faction->shuttleTokenArchetypeId = 501;
    // An event of the kind, running or over, with overrides for the tokens.
    const auto add = [&](int32_t id, const char* kind, bool running, std::initializer_list<int> tokens) {
        const Ref<GameEvent> event = New<GameEvent>();
        event->id = id;
        AddPhaseEndingAt(*event, Timestamp(Timestamp::Now() + (running ? 600.0f : -600.0f)));
        std::string overrides;
        for (int token : tokens)
            overrides += (overrides.empty() ? "" : ",") + std::string(R"({"token":)") + std::to_string(token) + "}";
        Load(*event, std::string(R"({"content":{"content_type":")") + kind + R"(","shuttle_overrides":[)" + overrides + "]}}");
        captain->events->Add(event);
        return event;
    };
    add(1, "GatherKind", true, {});
    add(2, "ShuttleKind", false, {501});
    add(3, "ShuttleKind", true, {400});
    const Ref<GameEvent> first = add(4, "ShuttleKind", true, {300, 501});
    add(5, "ShuttleKind", true, {501});

    const Ref<ShuttleOverride> found = faction->FindGameEventShuttleDataForShuttleTokens();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tokenId, 501);
    ASSERT_TRUE(faction->FindGameEventForShuttleTokens());
    EXPECT_EQ(faction->FindGameEventForShuttleTokens()->id, 4);
    const auto* content = dynamic_cast<ShuttleEventContent*>(first->content.Get());
    ASSERT_TRUE(content && content->overrides);
    EXPECT_EQ(found.Get(), (*content->overrides)[1].Get()) << "the event's second override";

    faction->shuttleTokenArchetypeId = 777;
    EXPECT_FALSE(faction->FindGameEventShuttleDataForShuttleTokens()) << "no event names the token";
    EXPECT_FALSE(faction->FindGameEventForShuttleTokens());

    faction->shuttleTokenArchetypeId = 501;
    account->npeComplete = false;
    EXPECT_FALSE(faction->FindGameEventShuttleDataForShuttleTokens()) << "an account that may not take part sees none";
    EXPECT_FALSE(faction->FindGameEventForShuttleTokens());
}

TEST_F(GameFactionTest, TheLocationsFactionIsTheFirstWhoseHomeSystemIsTheLocationsSystem)
{
    for (const auto& [id, home] : std::vector<std::pair<int32_t, const char*>>{{1, nullptr}, {2, "sol"}, {3, "vega"}, {4, "vega"}})
    {
        const Ref<Faction> faction = New<Faction>();
        faction->id = id;
        faction->homeSystem = home ? String(home) : String();
        captain->factions->Add(faction);
    }
    const struct
    {
        const char* system;
        int32_t faction; // 0: none
    } cases[] = {{"vega", 3}, {"sol", 2}, {"andor", 0}, {nullptr, 0}};
    captain->location = New<Location>();
    for (const auto& c : cases)
    {
        captain->location->system = c.system ? String(c.system) : String();
        const Ref<Faction> found = captain->GetFactionForCurrentLocation();
        EXPECT_EQ(found ? found->id : 0, c.faction) << (c.system ? c.system : "null");
    }
    captain->location = nullptr;
    EXPECT_FALSE(captain->GetFactionForCurrentLocation()) << "no location";
}
}
}
