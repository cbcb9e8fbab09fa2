// Other players' public captain: the seven visited fields, the defaults an absent key keeps, the
// save order, and members of the wrong kinds through the response path.
#include "tests/game/core/player/PlayerTestSupport.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/player/CharacterPublic.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/map/Map.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/social/Social.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Key = Protocol::CharacterMember;

constexpr char kFull[] = R"({"id":42,"display_name":"Kira","level":12,"location":{"system":"vega","place":"dock"},)"
                         R"("current_ship":{"id":3,"name":"Lance","icon":{"file":"lance.png"}},"crew_avatar":{"id":5,"symbol":"medic"},)"
                         R"("crew":[{"id":1,"symbol":"pilot","level":9},{"id":2,"symbol":"cook","level":4}],"roster":{"x":1}})";

class CharacterPublicTest : public PlayerWorld
{
};

TEST_F(CharacterPublicTest, TheVisitedFieldsLoadAndAbsentKeysKeepTheDefaults)
{
    const Ref<CharacterPublic> other = New<CharacterPublic>();
    const Ref<Roster> roster = other->roster;
    Load(*other, kFull);
    EXPECT_EQ(other->id, 42);
    EXPECT_EQ(other->displayName.ToUTF8(), "Kira");
    EXPECT_EQ(other->level, 12);
    EXPECT_EQ(other->location->system.ToUTF8(), "vega");
    ASSERT_TRUE(other->get_CurrentShip());
    EXPECT_EQ(other->get_CurrentShip()->name.ToUTF8(), "Lance");
    ASSERT_TRUE(other->crewAvatar);
    EXPECT_EQ(other->crewAvatar->symbol.ToUTF8(), "medic");
    ASSERT_EQ(other->crew->Count(), 2);
    EXPECT_EQ((*other->crew)[1]->level, 4);
    EXPECT_EQ(other->roster.Get(), roster.Get()) << "the roster is never visited";

    const Ref<CharacterPublic> bare = New<CharacterPublic>();
    Load(*bare, R"({"id":7,"display_name":"Ro"})");
    EXPECT_EQ(bare->level, 1);
    EXPECT_FALSE(bare->get_CurrentShip());
    EXPECT_TRUE(bare->location && bare->crew && bare->crew->Count() == 0);
}

TEST_F(CharacterPublicTest, SavingWritesTheSevenFieldsInOrderAndNothingForTheRoster)
{
    const Ref<CharacterPublic> other = New<CharacterPublic>();
    Load(*other, kFull);
    const Json::Value saved = JsonSerializable::Serialize(other.Get());
    const Json::ArrayDict& dict = *saved.AsDict();
    std::vector<std::string> keys;
    for (int32_t i = 0; i < dict.get_Count(); ++i)
        keys.emplace_back(dict.KeyAt(i));
    EXPECT_EQ(keys, (std::vector<std::string>{Protocol::Response::kIdMember, Key::kDisplayName, Key::kLevel, Key::kLocation,
                                              Protocol::CaptainMember::kCurrentShip, Key::kCrewAvatar, Key::kCrew}));
}

TEST_F(CharacterPublicTest, MembersOfTheWrongKindsThroughTheResponsePathLoadPerTheSerializerRules)
{
    const size_t filedCrew = [] {
        try
        {
            return size_t(NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kOwnedCrew)).Count());
        }
        catch (...)
        {
            return size_t(0);
        }
    }();
    const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
    NetMsg::ApplyResponse(Json::Read(R"({"action":"data","player":{"id":9,"character":{"id":"x","display_name":5,"level":"high",)"
                                     R"("location":[1],"current_ship":7,"crew_avatar":"a","crew":[{"id":1},3,null]}}})"),
                          response);
    const Ref<PlayerPublic> player = New<PlayerPublic>();
    response->DeserializeInto("player", player.Get());
    log->TakeAll(LogType_Error);
    ASSERT_TRUE(player->character);
    EXPECT_EQ(player->id, 9);
    EXPECT_EQ(player->character->id, 0);
    EXPECT_EQ(player->character->level, 1);
    EXPECT_FALSE(player->character->get_CurrentShip());
    ASSERT_TRUE(player->character->crew);
    EXPECT_GE(player->character->crew->Count(), 1);
    const size_t filedAfter = [] {
        try
        {
            return size_t(NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kOwnedCrew)).Count());
        }
        catch (...)
        {
            return size_t(0);
        }
    }();
    EXPECT_EQ(filedAfter, filedCrew) << "another player's crew is never filed with the player's own";
}
}
}
