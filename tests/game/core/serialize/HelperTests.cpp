// The JSON tree flattener, the keyed list and the type reference.
#include "tests/game/core/serialize/SerializeTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/serialize/JSONUtil.h"
#include "game/core/serialize/SerializableSystemType.h"
#include "game/core/protocol/Protocol.h"

#include "Runtime/Zamo/ZamoScript.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using Game::JSONUtil;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Json = Game::Json;
namespace Serialized = Game::Protocol::Serialized;

std::string Path(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : Serialized::kPathSeparator) + p;
    return out;
}

TEST_F(SerializeTest, TheFlattenerMapsLeafPathsToLeaves)
{
    const Json::Value number = JSONUtil::Parse("5");
    ASSERT_EQ(number.AsDict()->get_Count(), 1);
    EXPECT_EQ(number.AsDict()->get_Item("").AsInt64(), 5);

    const Json::Value nested = JSONUtil::Parse(R"({"a":{"b":1},"e":{},"f":[]})");
    ASSERT_EQ(nested.AsDict()->get_Count(), 1) << "empty dictionaries and lists give nothing";
    EXPECT_EQ(nested.AsDict()->KeyAt(0), Path({"a", "b"}));

    const Json::Value list = JSONUtil::Parse(R"([true,{"x":null}])");
    const std::string item = Serialized::kPathItem;
    EXPECT_EQ(list.AsDict()->KeyAt(0), item + "0") << "no separator before the first level";
    EXPECT_TRUE(list.AsDict()->get_Item(Path({item + "1", "x"})).IsNull());
    EXPECT_TRUE(list.AsDict()->ContainsKey(Path({item + "1", "x"})));

    const std::string joined = Path({"a", "b"});
    const Json::Value colliding = JSONUtil::Parse(std::string(R"({"a":{"b":1},")") + joined + R"(":2})");
    ASSERT_EQ(colliding.AsDict()->get_Count(), 1);
    EXPECT_EQ(colliding.AsDict()->get_Item(joined).AsInt64(), 2) << "the later leaf wins";

    EXPECT_TRUE(JSONUtil::Parse("not json").IsNull());
    EXPECT_TRUE(log->Take(3, Game::Protocol::Log::kFlattenNull));
}

TEST_F(SerializeTest, TheKeyedListKeepsItsTwoListsInStep)
{
    using Map = SerializeFixture::CountMap;
    CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Map>()); // the engine's script of the asset class
    const Ref<Map> map = ReravUveruv::ScriptableObject::CreateInstance<Map>();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->get_Item(String("none")), 0) << "the default, also on an empty map";
    map->KeysList->Add(String("a"));
    map->ValuesList->Add(1);
    map->KeysList->Add(String("a"));
    map->ValuesList->Add(2);
    EXPECT_EQ(map->get_Item(String("a")), 2) << "the last equal key";
    map->set_Item(String("a"), 3);
    EXPECT_EQ(map->get_Count(), 2) << "set of an existing key keeps the length";
    EXPECT_EQ((*map->ValuesList)[1], 3);
    EXPECT_TRUE(map->Remove(String("a")));
    EXPECT_EQ((*map->ValuesList)[0], 3) << "Remove takes the first";
    EXPECT_FALSE(map->Remove(String("z")));
    EXPECT_EQ(map->At(5), 0);
    map->RemoveAt(7);
    EXPECT_EQ(map->get_Count(), 1);

    map->Clear();
    map->set_Item(String("a"), 1);
    map->set_Item(String("b"), 2);
    auto keys = ScriptRuntime::New<ScriptRuntime::List<String>>();
    keys->Add(String("b"));
    keys->Add(String("c"));
    map->VerifyKeys(keys);
    ASSERT_EQ(map->get_Count(), 2);
    EXPECT_EQ((*map->KeysList)[0].ToUTF8(), "b");
    EXPECT_EQ((*map->ValuesList)[0], 2);
    EXPECT_EQ((*map->KeysList)[1].ToUTF8(), "c");
    EXPECT_EQ((*map->ValuesList)[1], 0);
    EXPECT_EQ(map->KeysList->Count(), map->ValuesList->Count());
}

TEST_F(SerializeTest, TypeReferencesResolveByQualifiedName)
{
    ScriptingClass* crew = ScriptRuntime::ClassOf<SerializeFixture::Crew>();
    Game::SerializableSystemType a(crew), b(crew);
    EXPECT_EQ(a.Name.ToUTF8(), "FixtureCrew");
    EXPECT_EQ(a.AssemblyName.ToUTF8(), "SerializeFixture");
    Game::SerializableSystemType byName;
    byName.AssemblyQualifiedName = a.AssemblyQualifiedName;
    EXPECT_TRUE(a.Equals(byName));
    EXPECT_EQ(a.GetHashCode(), byName.GetHashCode());
    EXPECT_TRUE(Game::SerializableSystemType::op_Equality(&a, &b));
    EXPECT_FALSE(Game::SerializableSystemType::op_Equality(&a, nullptr));

    Game::SerializableSystemType unknown;
    unknown.AssemblyQualifiedName = String("NoSuchType, Nowhere");
    EXPECT_EQ(unknown.get_SystemType(), nullptr);
    Game::SerializableSystemType note(ScriptRuntime::ClassOf<SerializeFixture::Note>());
    EXPECT_LT(Game::SerializableSystemType::Compare(a, note), 0) << "FixtureCrew before FixtureNote";
    EXPECT_TRUE(Game::SerializableSystemTypeComparer()(a, note));
}
}
}
