// Crew descriptions and avatars under the crew's own keys.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/CrewProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewInfo.h"
#include "game/features/ships/BattleModel.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Key = Protocol::Crew;
using ScriptRuntime::New;
using ScriptRuntime::Ref;

class CrewInfoTest : public GameWorld
{
};


TEST_F(CrewInfoTest, ADescriptionVisitsTheCrewKeysAndKeepsFourZerosWithoutEquipment)
{
    const Ref<CrewInfo> info = New<CrewInfo>();
    const std::vector<std::string> expected = {
        Key::kId, Key::kSymbol, Key::kName, Key::kShortName, Key::kFlavor, Key::kArchetypeId, Key::kPortrait, Key::kSecondImage,
        Key::kFullBodyImage, Key::kRarity, Key::kLevel, Key::kMaxLevel, Key::kMaxRarity, Key::kXp, Key::kXpForCurrentLevel,
        Key::kXpForNextLevel, Key::kXpCap, Key::kSkills, Key::kTraits, Key::kHiddenTraits, Key::kOverflowTime, Key::kShipBonus,
        Key::kAction, Key::kEquipmentRank, Key::kEquipmentSlots, Key::kEquipment};
    EXPECT_EQ(DistinctKeysOf(*info, Json::Read(R"({"id": 3, "level": 40, "skills": {"Research": {"core": 7}}, "action": {"symbol": "a"}})")), expected);
    EXPECT_EQ(info->level, 40);
    ASSERT_TRUE(info->GetSkillValues()->ContainsKey(SkillUtil::ToString(Skill::Research)));
    ASSERT_EQ(info->equipment->GetLength(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ((*info->equipment)[i], 0);
    ASSERT_TRUE(JsonSerializable::Deserialize(info.Get(), Json::Read(R"({"equipment": [[2, 8], [9, 1]]})"), 0));
    EXPECT_EQ((*info->equipment)[2], 8);
    EXPECT_EQ(log->TakeAll(2), 1) << "slot 9 is skipped";
    ASSERT_TRUE(JsonSerializable::Deserialize(info.Get(), Json::Read(R"({"equipment": null})"), 0));
    EXPECT_EQ((*info->equipment)[2], 0);

    const Ref<CrewInfo> copy = New<CrewInfo>();
    const Json::Value saved = JsonSerializable::Serialize(info.Get());
    JsonSerializable::Deserialize(copy.Get(), saved, 1);
    EXPECT_EQ(Json::Write(JsonSerializable::Serialize(copy.Get())), Json::Write(saved));
}

TEST_F(CrewInfoTest, AnAvatarSharesTheCrewKeysAndLeavesAbsentPicturesNull)
{
    const Ref<CrewAvatar> avatar = New<CrewAvatar>();
    EXPECT_EQ(DistinctKeysOf(*avatar, Json::Read(R"({"id": 8, "name": "Bo"})")),
              (std::vector<std::string>{Key::kId, Key::kSymbol, Key::kName, Key::kShortName, Key::kPortrait, Key::kSecondImage, Key::kMaxRarity,
                                        Key::kFullBodyImage, Key::kListedFirst, Key::kSecondFlag}));
    EXPECT_EQ(avatar->id, 8);
    EXPECT_EQ(avatar->name.ToUTF8(), "Bo");
    EXPECT_FALSE(avatar->portrait);
    EXPECT_FALSE(avatar->secondImage);
    EXPECT_FALSE(avatar->fullBodyImage);

    const Ref<CrewAvatar> full = New<CrewAvatar>();
    ASSERT_TRUE(JsonSerializable::Deserialize(full.Get(), Json::Read(std::string(R"({")") + Key::kFullBodyImage + R"(": {"file": "f"},
        ")" + Key::kMaxRarity + R"(": 4, ")" + Key::kSecondFlag + R"(": true})"), 1));
    EXPECT_EQ(full->fullBodyImage->path.ToUTF8(), "f");
    EXPECT_EQ(full->maxRarity, 4);
    EXPECT_TRUE(full->secondFlag);
    const Ref<CrewAvatar> copy = New<CrewAvatar>();
    JsonSerializable::Deserialize(copy.Get(), JsonSerializable::Serialize(full.Get()), 1);
    EXPECT_EQ(Json::Write(JsonSerializable::Serialize(copy.Get())), Json::Write(JsonSerializable::Serialize(full.Get())));
}
}
}
