// The delete stream: elements and entries removed by id and key, each told first; deletes inside
// records; payloads of the wrong shape.
#include "tests/game/core/serialize/SerializeTestSupport.h"

#include "game/core/serialize/Streams.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace SerializeFixture;
using Game::JsonSerializable;
namespace Json = Game::Json;

void Delete(const Ref<Everything>& e, const char* json) { JsonSerializable::Delete(e.Get(), Json::Read(json)); }

TEST_F(SerializeTest, ListElementsGoByIdAfterHearingOfIt)
{
    Ref<Everything> e = Fresh();
    e->crew = CrewList({1, 2, 3});
    (*e->crew)[1]->gear = ScriptRuntime::New<ScriptRuntime::List<Ref<Gear>>>();
    for (int32_t id : {7, 8})
    {
        Ref<Gear> g = ScriptRuntime::New<Gear>();
        g->id = id;
        (*e->crew)[1]->gear->Add(g);
    }
    Delete(e, R"({"crew":[{"id":2,"gear":[{"id":7}]}]})");
    EXPECT_EQ(Ids(e->crew), (std::vector<int32_t>{1, 2, 3})) << "a nested payload deletes inside 2";
    EXPECT_EQ(Ids((*e->crew)[1]->gear), (std::vector<int32_t>{8}));
    EXPECT_EQ(Deleted(), (std::vector<std::string>{"gear 7"}));

    Delete(e, R"({"crew":[{"id":2}]})");
    EXPECT_EQ(Ids(e->crew), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Deleted().back(), "crew 2");

    Game::DeleteStream stream(Json::Read(R"({"crew":[{"id":9},5,{"x":1}]})"));
    EXPECT_TRUE(stream.SerializeList("crew", e->crew));
    EXPECT_TRUE(log->Take(2, "'crew' names no element with id 9"));
    EXPECT_EQ(Ids(e->crew), (std::vector<int32_t>{1, 3}));

    e->crew = CrewList({4, 4, 5});
    Delete(e, R"({"crew":[{"id":4}]})");
    EXPECT_EQ(Ids(e->crew), (std::vector<int32_t>{4, 5})) << "only the first of two with one id";

    Delete(e, R"({"notes":[{"id":1}],"crew":{"id":5},"numbers":[1]})");
    EXPECT_EQ(Ids(e->crew), (std::vector<int32_t>{4, 5})) << "wrong shapes and lists without ids stay";
}

TEST_F(SerializeTest, DictionaryEntriesAndRecordsGo)
{
    Ref<Everything> e = Fresh();
    Load(e, R"({"counts":{"a":1,"b":2},"roster":{"a":{"id":1,"gear":[{"id":3},{"id":4}]},"b":{"id":2}},"groups":{"g":[1]},
        "leader":{"id":6}})",
         0);
    Delete(e, R"({"counts":{"a":"anything","z":1}})");
    EXPECT_FALSE(e->counts->ContainsKey(String("a")));
    EXPECT_TRUE(e->counts->ContainsKey(String("b")));

    Delete(e, R"({"roster":{"a":{"gear":[{"id":3}]}}})");
    ASSERT_TRUE(e->roster->ContainsKey(String("a"))) << "a payload inside deletes inside a";
    EXPECT_EQ(Ids(e->roster->get_Item(String("a"))->gear), (std::vector<int32_t>{4}));
    Delete(e, R"({"roster":{"a":{},"b":7}})");
    EXPECT_FALSE(e->roster->ContainsKey(String("a")));
    EXPECT_TRUE(e->roster->ContainsKey(String("b"))) << "a payload of the wrong shape leaves the entry";
    EXPECT_EQ(Deleted(), (std::vector<std::string>{"gear 3", "crew 1"}));

    Game::DeleteStream stream(Json::Read(R"({"leader":{"id":6}})"));
    EXPECT_FALSE(stream.Serialize("leader", e->leader)) << "a leaf clears the record and gives false";
    EXPECT_FALSE(e->leader);
    EXPECT_EQ(Deleted().back(), "crew 6");

    EXPECT_FALSE(stream.HasKey("leader"));
    EXPECT_EQ(scripttest::Raised([&] { stream.GetValue("leader"); }).first, "System.InvalidOperationException");
    EXPECT_EQ(scripttest::Raised([&] { stream.SetValue("leader", Json::Value()); }).first, "System.InvalidOperationException");
    int32_t whole = 3;
    EXPECT_FALSE(stream.Serialize("whole", whole));
    EXPECT_FALSE(Game::DeleteStream::IsLeafDictionary(*Json::Read(R"({"id":1,"x":2})").AsDict()));
    EXPECT_TRUE(Game::DeleteStream::IsLeafDictionary(*Json::Read(R"({"id":1})").AsDict()));
}
}
}
