// The load stream: list merging and replacing, records and polymorphic fields, dictionaries, the
// conversions of plain values, shapes, gradients and curves, errors, and the entry points.
#include "tests/game/core/serialize/SerializeTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/serialize/Streams.h"
#include "game/features/items/ItemsRecords.h"

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace GameTests
{
namespace
{
using namespace SerializeFixture;
using Game::JsonSerializable;
namespace Json = Game::Json;

TEST_F(SerializeTest, ListsMergeByIdOrAreReplaced)
{
    const char* payload = R"({"crew":[{"id":2,"level":20},{"id":3,"level":3}]})";
    Ref<Everything> merged = Fresh();
    merged->crew = CrewList({1, 2});
    const Ref<Crew> two = (*merged->crew)[1];
    Load(merged, payload, 0);
    EXPECT_EQ(Ids(merged->crew), (std::vector<int32_t>{1, 2, 3})) << "1 stays, 3 is appended";
    EXPECT_EQ((*merged->crew)[1].Get(), two.Get()) << "2 is updated in place";
    EXPECT_EQ(two->level, 20);

    Ref<Everything> replaced = Fresh();
    replaced->crew = CrewList({1, 2});
    Load(replaced, payload, 1);
    EXPECT_EQ(Ids(replaced->crew), (std::vector<int32_t>{2, 3}));
    EXPECT_NE((*replaced->crew)[0].Get(), two.Get()) << "rebuilt";

    Ref<Everything> empty = Fresh();
    empty->crew = CrewList({});
    Load(empty, payload, 0);
    EXPECT_EQ(Ids(empty->crew), (std::vector<int32_t>{2, 3})) << "merge on an empty list replaces";

    Ref<Everything> twins = Fresh();
    twins->crew = CrewList({4, 4});
    Load(twins, R"({"crew":[{"id":4,"level":9},{"id":4294967300,"level":1}]})", 0);
    ASSERT_EQ(Ids(twins->crew), (std::vector<int32_t>{4, 4, 4})) << "a 64-bit id is no match for 4";
    EXPECT_EQ((*twins->crew)[0]->level, 9);
    EXPECT_EQ((*twins->crew)[1]->level, 9) << "both elements of the id load from the entry";

    Ref<Everything> again = Fresh();
    again->crew = CrewList({1});
    Load(again, R"({"crew":[{"id":9,"level":1},{"id":9,"level":2},{"id":1,"level":3}]})", 0);
    ASSERT_EQ(Ids(again->crew), (std::vector<int32_t>{1, 9})) << "an element appended by the payload matches its later entries";
    EXPECT_EQ((*again->crew)[1]->level, 2);
    EXPECT_EQ((*again->crew)[0]->level, 3);

    Ref<Everything> notes = Fresh();
    Load(notes, R"({"notes":[{"text":"a"}]})", 0);
    Load(notes, R"({"notes":[{"text":"b"},{"text":"c"}]})", 0);
    ASSERT_EQ(notes->notes->Count(), 2) << "elements without ids are always rebuilt";
    EXPECT_EQ((*notes->notes)[0]->text.ToUTF8(), "b");

    Load(notes, R"({"notes":[null,{"text":"d"},7]})", 1);
    EXPECT_EQ(notes->notes->Count(), 1) << "null and wrong entries are skipped";
    EXPECT_EQ(log->TakeAll(0), 2);
}

TEST_F(SerializeTest, RecordsAndPolymorphicFields)
{
    Ref<Everything> e = Fresh();
    Load(e, R"({"leader":{"id":1,"name":"Ann"},"shape":{"id":1,"kind":"circle","radius":2}})", 0);
    ASSERT_TRUE(e->leader);
    const Ref<Crew> leader = e->leader;
    Load(e, R"({"leader":{"level":4}})", 0);
    EXPECT_EQ(e->leader.Get(), leader.Get()) << "loaded in place";
    EXPECT_EQ(leader->name.ToUTF8(), "Ann");
    EXPECT_EQ(leader->level, 4);

    const Ref<Shape> circle = e->shape;
    ASSERT_TRUE(dynamic_cast<Circle*>(circle.Get()));
    Load(e, R"({"shape":{"id":1,"radius":5}})", 0);
    EXPECT_EQ(e->shape.Get(), circle.Get()) << "the same id loads in place";
    EXPECT_FLOAT_EQ(static_cast<Circle*>(circle.Get())->radius, 5.0f);
    EXPECT_TRUE(Deleted().empty());

    Load(e, R"({"shape":{"id":2,"kind":"square","side":3}})", 0);
    EXPECT_EQ(Deleted(), (std::vector<std::string>{"shape 1"})) << "the old object hears AfterDelete";
    ASSERT_TRUE(dynamic_cast<Square*>(e->shape.Get()));
    EXPECT_FLOAT_EQ(static_cast<Square*>(e->shape.Get())->side, 3.0f);

    Load(e, R"({"shape":null})", 0);
    EXPECT_FALSE(e->shape);
    EXPECT_EQ(Deleted().back(), "shape 2");

    Load(e, R"({"shape":{"id":3,"kind":"hexagon"}})", 0);
    EXPECT_FALSE(e->shape) << "the factory knows no hexagon";

    Load(e, R"({"shapes":[{"kind":"square","id":5},{"kind":"blob"},{"kind":"circle","id":6}]})", 1);
    EXPECT_EQ(e->shapes->Count(), 2);

    Game::LoadStream stream(Json::Read(R"({"leader":null})"), 0);
    EXPECT_TRUE(stream.Serialize("leader", e->leader)) << "an explicit null clears the record";
    EXPECT_FALSE(e->leader);
}

TEST_F(SerializeTest, DictionariesMergeOrReplace)
{
    Ref<Everything> e = Fresh();
    Load(e, R"({"counts":{"a":1,"b":2},"roster":{"x":{"id":1,"level":1}},"groups":{"g":[1,2]}})", 0);
    const Ref<Crew> x = e->roster->get_Item(String("x"));
    Load(e, R"({"counts":{"c":3},"roster":{"x":{"level":7}},"groups":{"g":[3]}})", 0);
    EXPECT_EQ(e->counts->Count(), 3) << "merge keeps the unnamed entries";
    EXPECT_EQ(e->roster->get_Item(String("x")).Get(), x.Get());
    EXPECT_EQ(x->level, 7);
    EXPECT_EQ(e->groups->get_Item(String("g"))->Count(), 1);

    Load(e, R"({"counts":{"neg":-3}})", 0);
    EXPECT_EQ(e->counts->get_Item(String("neg")), -3) << "a negative whole number is an element too";

    Load(e, R"({"counts":{"d":"4"}})", 1);
    EXPECT_EQ(e->counts->Count(), 0) << "replace removes them, and a text is no whole number in a dictionary";
    EXPECT_EQ(log->TakeAll(0), 1);

    Load(e, R"({"counts":5})", 0);
    EXPECT_TRUE(e->counts) << "merge leaves the dictionary";
    Load(e, R"({"counts":5})", 1);
    EXPECT_FALSE(e->counts) << "replace sets it to null";
    EXPECT_EQ(log->TakeAll(0), 2);
}

// A field of each plain kind and what it becomes from one value, or that it stays.
TEST_F(SerializeTest, PlainValuesConvertByTheTable)
{
    struct Case
    {
        const char* value;
        int32_t whole; // expected afterwards (from 77)
        bool flag;     // expected afterwards (from false)
        bool wholeLoaded, flagLoaded;
    };
    const Case cases[] = {
        {"2.5", 2, true, true, true},
        {"3.5", 4, true, true, true},
        {"-2.5", -2, true, true, true},
        {"2147483647", 2147483647, true, true, true},
        {"true", 1, true, true, true},
        {"false", 0, false, true, true},
        {"\"12\"", 12, false, true, false},
        {"\" -7 \"", -7, false, true, false},
        {"\"TRUE\"", 77, true, false, true},
        {"\"False\"", 77, false, false, true},
        {"\"1.5\"", 77, false, false, false},
        {"null", 0, false, true, true},
        {"0", 0, false, true, true},
        {"1e30", 77, true, false, true},
        {"[1]", 77, false, false, false},
    };
    for (const Case& c : cases)
    {
        Ref<Everything> e = Fresh();
        e->whole = 77;
        Game::LoadStream stream(Json::Read(std::string(R"({"v":)") + c.value + "}"), 0);
        EXPECT_EQ(stream.Serialize("v", e->whole), c.wholeLoaded) << c.value;
        EXPECT_EQ(e->whole, c.whole) << c.value;
        EXPECT_EQ(stream.Serialize("v", e->flag), c.flagLoaded) << c.value;
        EXPECT_EQ(e->flag, c.flag) << c.value;
        log->TakeAll(0);
    }

    Ref<Everything> e = Fresh();
    Load(e, R"({"wide":9007199254740993,"real":"0.25","text":12.5,"whole":"x","flag":true})", 0);
    EXPECT_EQ(e->wide, 9007199254740993) << "a 64-bit value in range is kept";
    EXPECT_FLOAT_EQ(e->real, 0.25f);
    EXPECT_EQ(e->text.ToUTF8(), "12.5");
    EXPECT_TRUE(e->flag) << "the siblings of a bad value load";
    ASSERT_TRUE(log->Take(0, "'whole' expects a 32-bit integer but holds a text"));

    Load(e, R"({"text":null})", 0);
    EXPECT_TRUE(e->text.IsNull());
}

TEST_F(SerializeTest, ShapesGradientsCurvesAndDates)
{
    Ref<Everything> e = Fresh();
    Load(e, R"({"area":[1,2,3,4],"v2":[1,2],"v3":[1,2,3],"v4":[1,2,3,4],"tint":[0.5,0.25,0,1],"turn":[0,0,0,1]})", 0);
    EXPECT_FLOAT_EQ(e->area.m_Height, 4.0f);
    EXPECT_FLOAT_EQ(e->v3.z, 3.0f);
    EXPECT_FLOAT_EQ(e->tint.g, 0.25f);
    EXPECT_FLOAT_EQ(e->turn.w, 1.0f);

    Game::LoadStream bad(Json::Read(R"({"area":[9,9,9],"tint":[9,9,9,9,9],"v2":"x"})"), 0);
    EXPECT_FALSE(bad.Serialize("area", e->area));
    EXPECT_FALSE(bad.Serialize("tint", e->tint));
    EXPECT_FALSE(bad.Serialize("v2", e->v2));
    EXPECT_FLOAT_EQ(e->area.m_XMin, 1.0f) << "left untouched";
    EXPECT_FLOAT_EQ(e->tint.r, 0.5f);

    e->gradient = ScriptRuntime::New<ReravUveruv::Gradient>();
    Game::LoadStream parsed(Json::Read(R"({"g":[[0,1,1,0.5],[0,1,0,0]]})"), 0);
    EXPECT_FALSE(parsed.Serialize("g", e->gradient)) << "parsed JSON is no typed list";

    e->curve = ScriptRuntime::New<ReravUveruv::AnimationCurve>();
    Json::Value curve = Json::Value::NewDict();
    curve.AsDict()->Add("keys", Floats({0, 1, 0, 0, 0, 1, 2, 0.5f, 0.5f, 0, 2, 3, 0, 0, 0}));
    curve.AsDict()->Add("postWrapMode", Json::Value::Int64(2));
    curve.AsDict()->Add("preWrapMode", Json::Value::Int64(8));
    Json::Value holder = Json::Value::NewDict();
    holder.AsDict()->Add("c", curve);
    Game::LoadStream curves(holder, 0);
    EXPECT_TRUE(curves.Serialize("c", e->curve));
    ASSERT_EQ(e->curve->GetKeys()->GetLength(), 3u);
    EXPECT_FLOAT_EQ((*e->curve->GetKeys())[1].m_InTangent, 0.5f);
    EXPECT_EQ(e->curve->get_postWrapMode(), 2);
    EXPECT_EQ(e->curve->get_preWrapMode(), 8);
    curve.AsDict()->Remove("preWrapMode");
    EXPECT_FALSE(curves.Serialize("c", e->curve)) << "all three keys are needed";

    Load(e, R"({"when":"2026-12-19T18:07:20.1234567"})", 0);
    EXPECT_EQ(Game::DateTimeText(e->when), "2026-12-19T18:07:20.1234567");
    Load(e, R"({"when":"2026-02-30T00:00:00"})", 0);
    EXPECT_TRUE(log->Take(2, "'when' is no date and time"));
    EXPECT_EQ(Game::DateTimeText(e->when), "2026-12-19T18:07:20.1234567") << "left untouched";
    Load(e, R"({"when":null})", 0);
    EXPECT_EQ(log->TakeAll(2), 0);
}

TEST_F(SerializeTest, WrongKindsAreLoggedOnceAndTheSiblingsLoad)
{
    Ref<Everything> e = Fresh();
    e->crew = CrewList({1});
    Load(e, R"({"leader":5,"crew":{"id":1},"roster":[1],"stats":"x","whole":3,"numbers":[1,"2",3.5]})", 1);
    EXPECT_FALSE(e->leader);
    EXPECT_EQ(Ids(e->crew), (std::vector<int32_t>{1}));
    EXPECT_EQ(e->whole, 3);
    for (const char* line : {"'leader' expects", "'crew' expects", "'roster' expects", "'stats' expects"})
        EXPECT_TRUE(log->Take(0, line)) << line;
    ASSERT_EQ(e->numbers->Count(), 2) << "a text element is skipped; 3.5 becomes 4";
    EXPECT_EQ((*e->numbers)[1], 4);
    EXPECT_EQ(log->TakeAll(0), 1);

    EXPECT_EQ(JsonSerializable::CreateInstance<String>().ToUTF8(), "");
    EXPECT_FALSE(JsonSerializable::CreateInstance<String>().IsNull());
    EXPECT_EQ(JsonSerializable::CreateInstance<int32_t>(), 0);
    EXPECT_TRUE(JsonSerializable::CreateInstance<Ref<Note>>());
    EXPECT_EQ(JsonSerializable::FixAOTCompileIssues(), 0);

    Game::LoadStream stream(Json::Read("{}"), 0);
    stream.SetValue("x", Json::Value::Int64(1));
    EXPECT_FALSE(stream.HasKey("x"));
    EXPECT_TRUE(log->Take(0, "a load stream stores nothing"));
}

TEST_F(SerializeTest, FilesLoadOnlyWhenTheyHoldADictionary)
{
    const std::string folder = korvotest::MakeTempDir("serialize");
    const std::string path = folder + "/record.json";
    Ref<Everything> e = Fresh();
    e->whole = 5;
    for (const char* text : {"[1,2]", "7", "not json", ""})
    {
        std::ofstream(path) << text;
        JsonSerializable::LoadFromFile(e.Get(), path);
        EXPECT_EQ(e->whole, 5) << text;
    }
    JsonSerializable::LoadFromFile(e.Get(), folder + "/absent.json");
    log->TakeAll(0);

    // A hand-written three-level file: a record, a list of records, a polymorphic list.
    std::ofstream(path) << R"({
        "whole": 12,
        "leader": {"id": 1, "name": "Ann", "gear": [{"id": 10, "power": 3}]},
        "crew": [{"id": 2, "gear": [{"id": 20}, {"id": 21, "power": 7}]}, {"id": 3}],
        "shapes": [{"kind": "circle", "id": 1, "radius": 1.5}, {"kind": "square", "id": 2, "side": 4}]
    })";
    JsonSerializable::LoadFromFile(e.Get(), path);
    EXPECT_EQ(e->whole, 12);
    EXPECT_EQ((*e->leader->gear)[0]->power, 3);
    EXPECT_EQ(Ids(e->crew), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ((*(*e->crew)[0]->gear)[1]->power, 7);
    ASSERT_EQ(e->shapes->Count(), 2);
    EXPECT_FLOAT_EQ(static_cast<Square*>((*e->shapes)[1].Get())->side, 4.0f);

    e->text = String("saved");
    ASSERT_TRUE(JsonSerializable::SaveToFile(e.Get(), path));
    Ref<Everything> back = Fresh();
    JsonSerializable::LoadFromFile(back.Get(), path);
    EXPECT_EQ(back->text.ToUTF8(), "saved");
    EXPECT_EQ(Ids(back->crew), (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(JsonSerializable::SaveToFile(e.Get(), folder + "/absent/record.json"));
}

TEST_F(SerializeTest, ARootObjectFilesItselfWithTheRegistry)
{
    Game::NetMsg::InitObjectTypesIfRequired();
    Ref<Game::Item> item = ScriptRuntime::New<Game::Item>();
    JsonSerializable::Deserialize(item.Get(), Json::Read(R"({"id":41,"rarity":2})"), 0);
    EXPECT_EQ(Game::NetMsg::GetInstanceById<Game::Item>(41).Get(), item.Get()) << "AfterLoad files it";
    item->AfterDelete();
    EXPECT_FALSE(Game::NetMsg::GetInstanceById<Game::Item>(41)) << "AfterDelete removes it";
}
}
}
