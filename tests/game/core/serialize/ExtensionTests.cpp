// Enums by name, bit sets, server timestamps and deep copies.
#include "tests/game/core/serialize/SerializeTestSupport.h"

#include "game/core/serialize/Streams.h"
#include "game/features/crew/CrewTypes.h"
#include "game/features/items/ItemTypes.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace SerializeFixture;
using Game::ISerializableExtension::SerializeEnum;
using Game::JsonSerializable;
namespace Json = Game::Json;
int32_t Int(Duty d) { return int32_t(d); }

// The enums that travel by name have their tables (keyed by the enum type).
static_assert(Game::kIsSerializedEnum<Game::ItemType> && Game::kIsSerializedEnum<Game::Skill> &&
              Game::kIsSerializedEnum<Game::Stat> && Game::kIsSerializedEnum<Rank> && Game::kIsSerializedEnum<Duty>);

TEST_F(SerializeTest, EnumsLoadByNameNumberOrNamesAndSaveTheirText)
{
    struct Case
    {
        const char* value;
        int32_t rank; // from Lieutenant (1)
        bool loaded;
        int errors;
    };
    const Case cases[] = {
        {R"("Captain")", 5, true, 0},   {R"("5")", 5, true, 0},      {"3", 3, true, 0},
        {R"("Ensign, Captain")", 5, true, 0}, {R"("captain")", 1, false, 1}, {R"("Admiral")", 1, false, 1},
        {"null", 1, false, 1},          {"2.5", 1, false, 1},        {"{}", 1, false, 1},
        {"4.0", 4, true, 0},
    };
    for (const Case& c : cases)
    {
        Rank rank = Rank::Lieutenant;
        Game::LoadStream stream(Json::Read(std::string(R"({"r":)") + c.value + "}"), 0);
        EXPECT_EQ(SerializeEnum(stream, "r", rank), c.loaded) << c.value;
        EXPECT_EQ(int32_t(rank), c.rank) << c.value;
        EXPECT_EQ(log->TakeAll(0), c.errors) << c.value;
    }
    Rank kept = Rank::Captain;
    Game::LoadStream absent(Json::Read("{}"), 0);
    EXPECT_FALSE(SerializeEnum(absent, "r", kept));

    const std::pair<int32_t, const char*> saved[] = {{5, "Captain"}, {3, "3"}};
    for (const auto& [value, text] : saved)
    {
        Game::SaveStream stream(Json::Value::NewDict());
        Rank rank = Rank(value);
        EXPECT_TRUE(SerializeEnum(stream, "r", rank));
        EXPECT_EQ(stream.GetValue("r").AsText(), text);
    }
    Game::SaveStream flags(Json::Value::NewDict());
    Duty duty = Duty(Int(Duty::Bridge) | Int(Duty::Science));
    SerializeEnum(flags, "d", duty);
    EXPECT_EQ(flags.GetValue("d").AsText(), "Bridge, Science");
    Game::LoadStream back(Json::Read(R"({"d":"Bridge, Science"})"), 0);
    Duty loaded = Duty::None;
    EXPECT_TRUE(SerializeEnum(back, "d", loaded));
    EXPECT_EQ(loaded, duty);
    Game::DeleteStream erase(Json::Read(R"({"d":"Bridge"})"));
    EXPECT_FALSE(SerializeEnum(erase, "d", loaded));
}

TEST_F(SerializeTest, BitSetsTimestampsAndCopies)
{
    Ref<Everything> e = Fresh();
    e->duties = Duty(Int(Duty::Bridge) | Int(Duty::Science));
    const Json::Value tree = JsonSerializable::Serialize(e.Get());
    EXPECT_EQ(tree.AsDict()->get_Item("duties").AsInt32(), 5);
    Ref<Everything> back = Fresh();
    JsonSerializable::Deserialize(back.Get(), tree, 1);
    EXPECT_EQ(back->duties, e->duties);

    loop->Frame();
    const float before = Game::Timestamp::Now();
    Load(e, R"({"due":90})", 0);
    EXPECT_FLOAT_EQ(e->due.time, before + 90.0f) << "90 seconds after the load";
    Load(e, R"({"due":-1})", 0);
    EXPECT_FALSE(e->due.get_IsDefined());
    e->due = Game::Timestamp::FromOffset(5);
    Game::LoadStream nulls(Json::Read(R"({"due":null})"), 0);
    EXPECT_TRUE(Game::JsonSerializableExtensions::SerializeTimestamp(nulls, "due", e->due));
    EXPECT_FALSE(e->due.get_IsDefined());
    Game::LoadStream huge(Json::Read(R"({"due":1e300})"), 0);
    EXPECT_TRUE(Game::JsonSerializableExtensions::SerializeTimestamp(huge, "due", e->due));
    EXPECT_TRUE(e->due.get_IsDefined()) << "an offset beyond float's range is held to its largest";
    EXPECT_GT(e->due.get_SecondsFromNow(), 1e38f);
    e->due = Game::Timestamp::FromOffset(5);
    EXPECT_FALSE(JsonSerializable::Serialize(e.Get()).AsDict()->ContainsKey("due")) << "never saved";

    Load(e, R"({"leader":{"id":3,"name":"Ann"},"numbers":[1,2],"slots":[4],"notes":[{"text":"n"}]})", 1);
    const Ref<Everything> copy = Game::ISerializableExtension::Copy(e);
    ASSERT_TRUE(copy->leader);
    EXPECT_NE(copy->leader.Get(), e->leader.Get()) << "a new record";
    EXPECT_EQ(copy->leader->name.ToUTF8(), "Ann");
    EXPECT_NE((*copy->notes)[0].Get(), (*e->notes)[0].Get());
    // As the save stream stores them by reference, the copy shares its plain lists and arrays.
    EXPECT_EQ(copy->numbers.Get(), e->numbers.Get());
    EXPECT_EQ(copy->slots.Get(), e->slots.Get());
    EXPECT_FALSE(copy->due.get_IsDefined()) << "no timestamps are copied";
}
}
}
