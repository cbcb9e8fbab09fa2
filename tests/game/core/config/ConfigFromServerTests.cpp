// The server configuration: the order of its members, what a load keeps and replaces, its cached
// instance, and its own queries.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/ServerConfigProtocol.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Member = Protocol::ServerConfig;

// Notes every member name a visit touches (once per run of the same name), and finds none of them.
class RecordingVisitor final : public IStreamSerializer
{
public:
    std::vector<std::string> keys;

    bool isSaving() const override { return false; }
    bool isLoading() const override { return true; }
    Json::Value GetValue(std::string_view key) const override
    {
        Note(key);
        return Json::Value();
    }
    bool HasKey(std::string_view key) const override
    {
        Note(key);
        return false;
    }
    int32_t Mode() const override { return 0; }
    bool Serialize(std::string_view key, Json::Value&) override { return Note(key); }
    bool Serialize(std::string_view key, bool&) override { return Note(key); }
    bool Serialize(std::string_view key, int32_t&) override { return Note(key); }
    bool Serialize(std::string_view key, int64_t&) override { return Note(key); }
    bool Serialize(std::string_view key, float&) override { return Note(key); }
    bool Serialize(std::string_view key, ScriptRuntime::String&) override { return Note(key); }
    bool Serialize(std::string_view key, ScriptRuntime::DateTime&) override { return Note(key); }
    bool Serialize(std::string_view key, ReravUveruv::Rect&) override { return Note(key); }
    bool Serialize(std::string_view key, ReravUveruv::Vector2&) override { return Note(key); }
    bool Serialize(std::string_view key, ReravUveruv::Vector3&) override { return Note(key); }
    bool Serialize(std::string_view key, ReravUveruv::Vector4&) override { return Note(key); }
    bool Serialize(std::string_view key, ReravUveruv::Color&) override { return Note(key); }
    bool Serialize(std::string_view key, ReravUveruv::Quaternion&) override { return Note(key); }
    bool Serialize(std::string_view key, Ref<ReravUveruv::Gradient>&) override { return Note(key); }
    bool Serialize(std::string_view key, Ref<ReravUveruv::AnimationCurve>&) override { return Note(key); }
    using IStreamSerializer::Serialize;
    void SetValue(std::string_view key, const Json::Value&) override { Note(key); }
    bool VisitRecord(std::string_view key, Game::RecordSlot&, bool) override { return Note(key); }
    bool VisitInline(std::string_view key, Game::RecordSlot&) override { return Note(key); }
    bool VisitList(std::string_view key, Game::ListSlot&) override { return Note(key); }
    bool VisitArray(std::string_view key, Game::ListSlot&) override { return Note(key); }
    bool VisitDictionary(std::string_view key, Game::DictSlot&) override { return Note(key); }
    void SerializeWith(Game::ISerializable& object, const Json::Value&) override { object.Serialize(*this); }
    Json::Value SerializeNested(Game::ISerializable&) override { return Json::Value(); }

private:
    bool Note(std::string_view key) const
    {
        auto& out = const_cast<std::vector<std::string>&>(keys);
        if (out.empty() || out.back() != key)
            out.emplace_back(key);
        return false;
    }
};

Ref<ConfigFromServer> Registered()
{
    return NetMsg::GetFirstAvailableInstance<ConfigFromServer>(String(Protocol::ObjectType::kConfigFromServer));
}

std::vector<int> Rarities(const Ref<ScriptRuntime::List<Ref<EquipmentArchetype>>>& list)
{
    std::vector<int> out;
    for (int32_t i = 0; list && i < list->Count(); ++i)
        out.push_back((*list)[i]->rarity);
    return out;
}

using ConfigFromServerTest = GameWorld;

TEST_F(ConfigFromServerTest, TheVisitCoversEveryMemberInOrderWithTheAssetMembersInline)
{
    RecordingVisitor visitor;
    Ref<ConfigFromServer> config = ScriptRuntime::New<ConfigFromServer>();
    config->Serialize(visitor);
    const std::vector<std::string> expected = {
        Protocol::Response::kIdMember, Member::kTokens, Member::kConflict, Member::kShuttle, Member::kShip, Member::kScan,
        Member::kVip, Member::kPvp, Member::kFeaturesUnlock, Member::kGameConfig, Member::kCraft, Member::kCrew,
        Member::kFaction, Member::kStats, Member::kQualityLevel, Member::kCrewTraitNames, Member::kShipTraitNames,
        Member::kAssetHost, Member::kAssetPath, Member::kCacheCleanId, Member::kMapStartPosition, Member::kMapStartZoom,
        Member::kAnalyticsBatchDelay, Member::kAnalyticsBatchLimit, Member::kReplicator, Member::kServerEnvironment,
        Member::kSellCrewThreshold, Member::kFleetActivityUnlockHours, Member::kVoyageShipTraitBonus,
        Member::kVoyageCrewTraitBonus, Member::kVoyageReviveCountdown, Member::kVoyageButtonThreshold,
        Member::kHazardDelayMin, Member::kHazardDelayMax, Member::kVoyageLogRefreshSeconds, Member::kTrainingArchetypes, Member::kOtherArchetypes,
        Member::kFusionCosts, Member::kStoreLayouts, Protocol::LocalNotification::kDefinitionsMember,
    };
    EXPECT_EQ(visitor.keys, expected);
    EXPECT_TRUE(config->loaded);
}

TEST_F(ConfigFromServerTest, BeforeTheDataTheDefaultsHold)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    ASSERT_TRUE(config);
    EXPECT_EQ(config.Get(), Registered().Get()) << "the registration instance";
    EXPECT_EQ(config->pvp->opponentsRefreshSeconds, 300);
    EXPECT_EQ(config->pvp->divisionRefreshSeconds, 1800);
    EXPECT_TRUE(config->assets);
    EXPECT_EQ(config->assets->assetPath.ToUTF8(), "");
    EXPECT_EQ(config->crewTraitNames->Count(), 0);
    EXPECT_FALSE(config->vip);
    EXPECT_FALSE(ConfigFromServer::get_Loaded());
    EXPECT_EQ(config->FusionCost(5, 5), 999) << "an empty table";
}

TEST_F(ConfigFromServerTest, ArchetypeListsAreSortedOnlyWhenTheirMemberIsPresent)
{
    Ref<ConfigFromServer> config = ScriptRuntime::New<ConfigFromServer>();
    JsonSerializable::Deserialize(config.Get(), Json::Read(R"({"training_archetypes":[{"rarity":3},{"rarity":1},{"rarity":2}],
        "other_archetypes":[{"rarity":5},{"rarity":4}]})"), 0);
    EXPECT_EQ(Rarities(config->trainingArchetypes), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Rarities(config->otherArchetypes), (std::vector<int>{4, 5}));

    std::swap((*config->trainingArchetypes)[0], (*config->trainingArchetypes)[2]);
    JsonSerializable::Deserialize(config.Get(), Json::Read(R"({"other_archetypes":[{"rarity":9},{"rarity":8}]})"), 1);
    EXPECT_EQ(Rarities(config->trainingArchetypes), (std::vector<int>{3, 2, 1})) << "kept as it was, unsorted";
    EXPECT_EQ(Rarities(config->otherArchetypes), (std::vector<int>{8, 9}));
}

TEST_F(ConfigFromServerTest, FusionCostsAndTheQualityLevelAreReadFromTheRawMembers)
{
    Ref<ConfigFromServer> config = ScriptRuntime::New<ConfigFromServer>();
    JsonSerializable::Deserialize(config.Get(), Json::Read(R"({"fusion_costs":{"5_5":0,"3_1":"12","2_2":4},
        "quality_level":{"shadows":2},"crew_trait_names":{"pilot":"Pilot"},
        "tokens":[{"id":7,"name":"first"},{"id":7,"name":"second"},{"id":8}]})"), 0);
    EXPECT_EQ(config->FusionCost(5, 5), 1) << "at least 1";
    EXPECT_EQ(config->FusionCost(3, 1), 12);
    const std::pair<int, int> outside[] = {{1, 3}, {6, 1}, {3, 0}, {-1, 2}, {2, 6}, {4, 4}};
    for (const auto& [maxRarity, rarity] : outside)
        EXPECT_EQ(config->FusionCost(maxRarity, rarity), 999) << maxRarity << "," << rarity;
    ASSERT_TRUE(config->qualityLevel);
    ASSERT_TRUE(config->qualityLevelData.IsDict());
    EXPECT_EQ(config->qualityLevelData.AsDict()->get_Item("shadows").AsInt64(), 2);
    EXPECT_EQ(config->NameForTrait(String("pilot")).ToUTF8(), "Pilot");
    EXPECT_EQ(config->NameForTrait(String("absent")).ToUTF8(), "absent");
    EXPECT_EQ(config->NameForShipTrait(String("absent")).ToUTF8(), "absent");
    ASSERT_TRUE(config->GetTokenInfo(7));
    EXPECT_EQ(config->GetTokenInfo(7)->text.ToUTF8(), "first");
    EXPECT_FALSE(config->GetTokenInfo(9));

    JsonSerializable::Deserialize(config.Get(), Json::Read(R"({"fusion_costs":[1,2],"quality_level":{"x":1}})"), 1);
    EXPECT_EQ(config->FusionCost(3, 1), 12) << "a member that is no object keeps the table";
    EXPECT_TRUE(config->qualityLevelData.AsDict()->ContainsKey("x"));

    Ref<ConfigFromServer> fresh = ScriptRuntime::New<ConfigFromServer>();
    EXPECT_EQ(scripttest::Raised([&] {
                  JsonSerializable::Deserialize(fresh.Get(), Json::Read(R"({"fusion_costs":{"2_1":2.5}})"), 0);
              }).first,
              "System.FormatException");
    EXPECT_FALSE(fresh->loaded) << "the error leaves before the flag";
}

TEST_F(ConfigFromServerTest, LoadedStaysFalseUntilAReaderFetchedTheInstance)
{
    NetMsgResponse* none = nullptr;
    NetMsg::ApplyResponse(Json::Read(std::string(R"({"action":"create","config":{"id":1,"sell_crew_threshold":250}})")), Ref<NetMsgResponse>(none));
    EXPECT_TRUE(Registered()->loaded);
    EXPECT_FALSE(ConfigFromServer::get_Loaded()) << "no reader has fetched it";
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    EXPECT_EQ(config->sellCrewThreshold, 250);
    EXPECT_TRUE(ConfigFromServer::get_Loaded());

    NetMsg::ApplyResponse(Json::Read(std::string(R"({"action":"update","config":{"id":1,"voyage_crew_trait_bonus":25}})")), nullptr);
    EXPECT_EQ(ConfigFromServer::get_Instance().Get(), config.Get());
    EXPECT_EQ(config->sellCrewThreshold, 250) << "member by member";
    EXPECT_EQ(config->voyageCrewTraitBonus, 25);

    ConfigFromServer::Reset();
    EXPECT_FALSE(ConfigFromServer::get_Loaded());
    EXPECT_EQ(ConfigFromServer::get_Instance().Get(), config.Get()) << "the registry still holds it";
    NetMsg::Reset();
    ConfigFromServer::Reset();
    EXPECT_NE(ConfigFromServer::get_Instance().Get(), config.Get());
}
}
}
