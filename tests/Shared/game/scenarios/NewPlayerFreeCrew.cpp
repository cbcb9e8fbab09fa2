// The segment of the free crew member: the time portal's store front with the tutorial's free
// pack, the pack's purchase opening a choice of three crew, the choice (which brings the factions'
// dispute, not started, and its intro mission), the special offer shown after it, and the
// dispute's acceptance; what the segment leaves on the account.
#include "tests/Shared/game/scenarios/NewPlayerFreeCrew.h"
#include "tests/Shared/game/scenarios/NewPlayerSegments.h"

#include "tests/Shared/game/doubles/DoubleText.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"
#include "game/core/protocol/StoreProtocol.h"

#include <string>

namespace GameTests
{
namespace
{
namespace Layout = Game::Protocol::StoreLayoutRecord;
namespace Packs = Game::Protocol::Packs;
namespace RewardKey = Game::Protocol::RewardMember;

// The free pack's content symbol, its pack and the crew it offers (the first is the one the
// tutorial names).
constexpr char kFreePack[] = "npe_free_crew";
constexpr char kStoreLayout[] = "npe_store";
constexpr char kOfferLayout[] = "npe_offer";
constexpr int kPackId = 61;
struct OfferedCrew
{
    int id;
    const char* symbol;
    const char* name;
    int rarity;
};
constexpr OfferedCrew kOffered[] = {{71, "ensign_vale", "Ensign", 1}, {72, "lt_okafor", "Lieutenant", 2}, {73, "cmdr_reyes", "Commander", 3}};

// The factions' dispute the map shows after the choice: not started, so its marker opens the
// intro's confirm before the dispute panel lists the intro mission's quests; the travel from its
// first quest accepts it.
constexpr int kBorderDisputeId = 81;
constexpr int kBorderMissionId = 91;
constexpr int kEnvoyQuestId = 92;

std::string BorderDispute(bool started)
{
    return "{\"id\":" + std::to_string(kBorderDisputeId) + R"(,"type":"Story","symbol":"border_dispute","name":"The border quarrel","started":)" +
           (started ? "true," : "false,") +
           R"("episode":1,"systems":["sol"],"map_position":{"x":6,"y":5},"max_influence":0,"first_mission_id":)" + std::to_string(kBorderMissionId) +
           R"(,"intro":{"text":"Two factions claim the same border worlds. Hear them out, Captain.","prompt":"Mediate","narrator":"Admiral"},"factions":[]})";
}

std::string EnvoyQuest()
{
    return "{\"type\":\"Conflict\",\"id\":" + std::to_string(kEnvoyQuestId) +
           R"(,"symbol":"border_envoys","name":"Meet the envoys","place":"sol_earth","status":"NotStarted",)"
           R"("intro":{"text":"The envoys wait on Earth.","prompt":"Engage"},"mastery_levels":[{"id":1,"energy_cost":0}],"mission_id":)" +
           std::to_string(kBorderMissionId) + "}";
}

// The intro mission as held complete (its symbol and quests), so the dispute needs no fetch; the
// envoys' quest is its current quest until the dispute is accepted.
std::string BorderMission(bool envoysCurrent)
{
    return "{\"id\":" + std::to_string(kBorderMissionId) + R"(,"symbol":"border_intro","title":"The border quarrel","state":"Active",)"
           R"("mission_type":"Standard","dispute_id":)" + std::to_string(kBorderDisputeId) + R"(,"map_position":{"x":6,"y":5},"quests":[{"id":)" +
           std::to_string(kEnvoyQuestId) + R"(,"symbol":"border_envoys","type":"Conflict","name":"Meet the envoys","flag":true}])" +
           (envoysCurrent ? "," + JsonMember(Game::Protocol::MissionMember::kCurrentQuest, EnvoyQuest()) : std::string()) + "}";
}

// Equipment rewards, as the road's answer to any other bundle gives kNewPlayerBundleLoot of them.
std::string OtherBundleLoot(int count = kNewPlayerBundleLoot)
{
    std::string loot;
    for (int i = 0; i < count; ++i)
        loot += std::string(i ? "," : "") + "{\"type\":2,\"id\":" + std::to_string(100 + i) + ",\"quantity\":1,\"rarity\":2}";
    return loot;
}


std::string CrewReward(const OfferedCrew& crew)
{
    return "{" + JsonMember(RewardKey::kType, "1") + "," + JsonMember("id", std::to_string(crew.id)) + "," + JsonMember(RewardKey::kSymbol, JsonQuoted(crew.symbol)) + "," +
           JsonMember(RewardKey::kName, JsonQuoted(crew.name)) + "," + JsonMember(RewardKey::kRarity, std::to_string(crew.rarity)) + "," +
           JsonMember(RewardKey::kQuantity, "1") + "}";
}

// The pack the free purchase opens, with its three crew.
std::string OpenPack()
{
    std::string choices;
    for (const OfferedCrew& crew : kOffered)
        choices += (choices.empty() ? "" : ",") + CrewReward(crew);
    return "{" + JsonMember(Packs::kId, std::to_string(kPackId)) + "," + JsonMember(Packs::kKey, JsonQuoted(kFreePack)) + "," + JsonMember(Packs::kChoices, "[" + choices + "]") + "}";
}

// A layout of one tile of the prefab showing the content.
std::string OneTileLayout(const char* symbol, const char* prefab, const std::string& content)
{
    const std::string grid = "{" + JsonMember(Layout::kPrefab, JsonQuoted(prefab)) + "," +
                             JsonMember(Layout::kClickAction, "{" + JsonMember(Layout::kType, JsonQuoted(Layout::kPurchaseAction)) + "," + JsonMember(Layout::kArgument, "\"\"") + "}") +
                             "," + JsonMember(Layout::kContents, "[" + content + "]") + "}";
    return GameServerDouble::PlainReply(JsonMember(Layout::kSymbol, JsonQuoted(symbol)) + "," + JsonMember(Layout::kGrids, "[" + grid + "]"));
}
}

std::string NewPlayerStoreLayouts()
{
    namespace Config = Game::Protocol::ServerConfig;
    const auto entry = [](const char* name, const char* id) {
        return "{" + JsonMember(Config::kStoreLayoutName, JsonQuoted(name)) + "," + JsonMember(Config::kStoreLayoutId, JsonQuoted(id)) + "}";
    };
    return JsonMember(Config::kStoreLayouts, "[" + entry(Game::Protocol::Hud::kMapStoreLayout, kStoreLayout) + "," + entry(kOfferLayout, kOfferLayout) + "]");
}

// The chosen crew member, and the factions' dispute with its intro mission that the choice brought,
// as the acceptance leaves them: started, the envoys' quest held back.
void NewPlayerFreeCrewLeaves(NewPlayerAccount& account)
{
    account.crew.push_back("{\"id\":" + std::to_string(kOffered[0].id) + ",\"symbol\":\"" + kOffered[0].symbol + "\"}");
    account.members[Game::Protocol::CharacterMember::kMissions] = "[" + BorderMission(false) + "]";
    account.members[Game::Protocol::CharacterMember::kDisputes] = "[" + BorderDispute(true) + "]";
}

void NewPlayerFreeCrewRoutes(GameServerDouble& game)
{
    // The time portal's store front: the tutorial's premium pack, free.
    const std::string freePack = "{" + JsonMember(Layout::kSymbol, JsonQuoted(kFreePack)) + "," + JsonMember(Layout::kKind, JsonQuoted(Layout::kBundleKind)) + "," +
                                 JsonMember(Layout::kTitle, "\"Recruit\"") + "," + JsonMember(Layout::kButtonLabel, "\"FREE\"") + "," +
                                 JsonMember(Layout::kBundle, "{\"price\":{\"currency\":\"credits\",\"amount\":0}}") + "}";
    game.Route("GET", std::string(Game::Protocol::Hud::kStoreLayoutPath) + kStoreLayout, {{200, OneTileLayout(kStoreLayout, Game::Protocol::StoreTiles::kPremiumPackRow, freePack), {}}}, true);
    const std::string offer = "{" + JsonMember(Layout::kSymbol, "\"npe_starter_offer\"") + "," + JsonMember(Layout::kKind, JsonQuoted(Layout::kBundleKind)) + "," +
                              JsonMember(Layout::kTitle, "\"Starter offer\"") + "," + JsonMember(Layout::kButtonLabel, "\"Buy\"") + "," +
                              JsonMember(Layout::kBundle, "{\"price\":{\"currency\":\"veltrium\",\"amount\":100}}") + "}";
    game.Route("GET", std::string(Game::Protocol::Hud::kStoreLayoutPath) + kOfferLayout, {{200, OneTileLayout(kOfferLayout, "tile_1x1", offer), {}}}, true);
    // The free pack's purchase: the captain's new open pack, and the rewards that reveal it.
    const std::string packReward = "{" + JsonMember(RewardKey::kType, "6") + "," + JsonMember(RewardKey::kQuantity, "1") + "," +
                                   JsonMember(RewardKey::kInstance, "{" + JsonMember(RewardKey::kInstanceKind, JsonQuoted(Packs::kRewardInstanceKind)) + "," +
                                                                    JsonMember("id", std::to_string(kPackId)) + "}") + "}";
    // Two items before the pack: the reveal runs, with its fast-forward, before the choice stops it.
    const std::string loot = "[" + OtherBundleLoot(2) + "," + packReward + "]";
    const std::string captain = "{\"action\":\"update\",\"" + std::string(Game::Protocol::ObjectType::kCharacter) + "\":{\"id\":2," +
                                JsonMember(Game::Protocol::CharacterMember::kOpenPacks, "[" + OpenPack() + "]") + "}}";
    const std::string rewards = GameServerDouble::PlainReply(JsonMember(RewardKey::kRewards, "{" + JsonMember(RewardKey::kLoot, loot) + "}"));
    const std::string road = GameServerDouble::PlainReply(JsonMember(RewardKey::kRewards, "{" + JsonMember(RewardKey::kLoot, "[" + OtherBundleLoot() + "]") + "}"));
    game.Answer("POST", Game::Protocol::CommerceRequest::kItemBundlePurchasePath, [captain, rewards, road](const GameServerDouble::Call& call) {
        for (const auto& [name, value] : call.form)
            if (name == Game::Protocol::CommerceRequest::kIdKey && value == kFreePack)
                return GameServerDouble::MakeReply(200, "[" + captain + "," + rewards + "]");
        return GameServerDouble::MakeReply(200, road);
    });
    // The choice of the free pack's crew; the captain's update brings the factions' dispute.
    namespace Char = Game::Protocol::CharacterMember;
    const std::string dispute = "{\"action\":\"update\",\"" + std::string(Game::Protocol::ObjectType::kCharacter) + "\":{\"id\":2," +
                                JsonMember(Char::kMissions, "[" + BorderMission(true) + "]") + "," + JsonMember(Char::kDisputes, "[" + BorderDispute(false) + "]") + "}}";
    game.Route("POST", Packs::kChoosePath, {{200, "[" + dispute + "," + GameServerDouble::PlainReply("") + "]", {}}}, true);
    // The dispute's acceptance (the travel from its first quest): it starts, and its intro
    // mission's envoys' quest is held back until the enemy captain's story is told, so the mission
    // has no current quest for the game to play.
    const std::string accepted = "{\"action\":\"update\",\"" + std::string(Game::Protocol::ObjectType::kCharacter) + "\":{\"id\":2," +
                                 JsonMember(Char::kDisputes, "[{" + JsonMember("id", std::to_string(kBorderDisputeId)) + "," +
                                                                 JsonMember(Game::Protocol::DisputeMember::kStarted, "true") + "}]") + "," +
                                 JsonMember(Char::kMissions, "[{" + JsonMember("id", std::to_string(kBorderMissionId)) + "," +
                                                                 JsonMember(Game::Protocol::MissionMember::kCurrentQuest, "null") + "}]") + "}}";
    game.Route("POST", Game::Protocol::DisputeRequest::kAcceptPath, {{200, "[" + accepted + "," + GameServerDouble::PlainReply("") + "]", {}}}, true);
}
}
