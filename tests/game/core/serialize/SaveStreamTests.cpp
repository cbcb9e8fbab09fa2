// The save stream: what each field kind becomes in the tree, and the round trip through a load.
#include "tests/game/core/serialize/SerializeTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/serialize/Streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GameTests
{
namespace
{
using namespace SerializeFixture;
using Game::JsonSerializable;
namespace Json = Game::Json;

const Json::ArrayDict& Saved(const Json::Value& tree) { return *tree.AsDict(); }

TEST_F(SerializeTest, NullsListsAndBoxedValuesAreWrittenAsTheirOwnKinds)
{
    Ref<Everything> e = Fresh();
    e->text = String();
    const Json::Value empty = JsonSerializable::Serialize(e.Get());
    for (const char* absent : {"leader", "numbers", "crew", "slots", "shape", "shapes", "gradient", "curve", "due"})
        EXPECT_FALSE(Saved(empty).ContainsKey(absent)) << absent;
    EXPECT_TRUE(Saved(empty).get_Item("text").IsNull());
    EXPECT_TRUE(Saved(empty).get_Item("counts").IsNull());
    EXPECT_TRUE(Saved(empty).get_Item("raw").IsNull());

    Game::SaveStream stream(Json::Value::NewDict());
    EXPECT_FALSE(stream.Serialize("leader", e->leader)) << "a null record writes nothing";
    EXPECT_FALSE(stream.SerializeList("numbers", e->numbers));

    e->whole = 7;
    e->wide = 8;
    e->real = 0.1f;
    e->flag = true;
    e->numbers = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    e->numbers->Add(3);
    e->crew = CrewList({5, 6});
    const Json::Value tree = JsonSerializable::Serialize(e.Get());
    EXPECT_EQ(Saved(tree).get_Item("whole").GetKind(), Json::Kind::Int32) << "not widened";
    EXPECT_EQ(Saved(tree).get_Item("wide").GetKind(), Json::Kind::Int64);
    EXPECT_EQ(Saved(tree).get_Item("real").GetKind(), Json::Kind::Float);
    EXPECT_EQ(Saved(tree).get_Item("real").AsFloat(), 0.1f);
    EXPECT_TRUE(Saved(tree).get_Item("flag").AsBool());
    const Json::SharedList* numbers = Saved(tree).get_Item("numbers").AsShared();
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->Identity(), e->numbers.Get()) << "the same list object, by reference";
    const Json::List* crew = Saved(tree).get_Item("crew").AsList();
    ASSERT_TRUE(crew && crew->size() == 2);
    EXPECT_EQ((*crew)[1].AsDict()->get_Item("id").AsInt32(), 6) << "one dictionary per element, in order";
    EXPECT_EQ(Json::Write(Saved(tree).get_Item("numbers")), "[3]");

    stream.Serialize("k", e->whole);
    e->whole = 9;
    stream.Serialize("k", e->whole);
    EXPECT_EQ(stream.GetValue("k").AsInt32(), 9) << "the second write of a key stands";
}

TEST_F(SerializeTest, ShapesGradientsAndCurvesBecomeFloatLists)
{
    Ref<Everything> e = Fresh();
    e->area = ReravUveruv::Rect{1, 2, 3, 4};
    e->tint = ReravUveruv::Color{0.5f, 0.25f, 0, 1};
    e->turn = ReravUveruv::Quaternion{0, 0, 0, 1};
    e->gradient = ScriptRuntime::New<ReravUveruv::Gradient>();
    auto alphas = ScriptRuntime::NewArray<ReravUveruv::GradientAlphaKey>(2);
    (*alphas)[0] = {1.0f, 0.0f};
    (*alphas)[1] = {0.5f, 1.0f};
    auto colors = ScriptRuntime::NewArray<ReravUveruv::GradientColorKey>(3);
    (*colors)[0] = {ReravUveruv::Color{1, 0, 0, 0.2f}, 0.0f};
    (*colors)[1] = {ReravUveruv::Color{0, 1, 0, 0.2f}, 0.5f};
    (*colors)[2] = {ReravUveruv::Color{0, 0, 1, 0.2f}, 1.0f};
    e->gradient->SetKeys(colors, alphas);
    auto frames = ScriptRuntime::NewArray<ReravUveruv::Keyframe>(3);
    (*frames)[0] = {0, 1, std::numeric_limits<float>::infinity(), 0};
    (*frames)[1] = {1, 2, 0.5f, 0.5f};
    (*frames)[2] = {2, 3, 0, std::numeric_limits<float>::quiet_NaN()};
    e->curve = ScriptRuntime::New<ReravUveruv::AnimationCurve>();
    e->curve->SetKeys(frames);
    e->curve->set_postWrapMode(2);

    const Json::Value tree = JsonSerializable::Serialize(e.Get());
    EXPECT_EQ(*Saved(tree).get_Item("area").AsFloats(), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(*Saved(tree).get_Item("tint").AsFloats(), (std::vector<float>{0.5f, 0.25f, 0, 1}));
    EXPECT_EQ(Saved(tree).get_Item("v2").AsFloats()->size(), 2u);
    EXPECT_EQ(*Saved(tree).get_Item("turn").AsFloats(), (std::vector<float>{0, 0, 0, 1}));
    const Json::List& gradient = *Saved(tree).get_Item("gradient").AsList();
    ASSERT_EQ(gradient[0].AsFloats()->size(), 4u);
    EXPECT_EQ((*gradient[0].AsFloats())[2], 1.0f) << "(time, alpha) per key";
    EXPECT_NEAR((*gradient[0].AsFloats())[3], 0.5f, 0.01f);
    EXPECT_EQ(gradient[1].AsFloats()->size(), 12u);
    const Json::ArrayDict& curve = *Saved(tree).get_Item("curve").AsDict();
    const std::vector<float>& keys = *curve.get_Item("keys").AsFloats();
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys[2], 0.0f) << "an infinite tangent is written as 0";
    EXPECT_EQ(keys[13], 0.0f) << "a NaN tangent too";
    EXPECT_EQ(curve.get_Item("postWrapMode").GetKind(), Json::Kind::Int32);
    EXPECT_EQ(curve.get_Item("postWrapMode").AsInt32(), 2);

    Ref<Everything> back = Fresh();
    back->gradient = ScriptRuntime::New<ReravUveruv::Gradient>();
    back->curve = ScriptRuntime::New<ReravUveruv::AnimationCurve>();
    JsonSerializable::Deserialize(back.Get(), tree, 1);
    const auto loadedColors = back->gradient->get_colorKeys();
    ASSERT_EQ(loadedColors->GetLength(), 3u);
    EXPECT_FLOAT_EQ((*loadedColors)[1].color.g, 1.0f);
    EXPECT_FLOAT_EQ((*loadedColors)[1].color.a, 1.0f) << "colours load with alpha 1";
    EXPECT_EQ(back->gradient->get_alphaKeys()->GetLength(), 2u);
    ASSERT_EQ(back->curve->GetKeys()->GetLength(), 3u);
    EXPECT_FLOAT_EQ((*back->curve->GetKeys())[2].m_Value, 3.0f);
    EXPECT_EQ(back->curve->get_postWrapMode(), 2);
}

TEST_F(SerializeTest, SaveThenLoadInReplaceModeReproducesEveryFieldKind)
{
    Ref<Everything> e = Fresh();
    Load(e, R"({"flag":true,"whole":-3,"wide":-9000000000,"real":1.25,"text":"hi","when":"2001-02-03T04:05:06.5",
        "area":[1,2,3,4],"v2":[1,2],"v3":[1,2,3],"v4":[1,2,3,4],"tint":[1,0,0,1],"turn":[0,1,0,0],"raw":{"deep":[1]},
        "leader":{"id":1,"name":"Ann","gear":[{"id":2,"power":3}]},"stats":{"attack":4,"speed":1.5},
        "numbers":[1,2],"words":["a","b"],"crew":[{"id":5},{"id":6,"level":2}],"notes":[{"text":"n"}],
        "slots":[7,8,9],"pinned":[{"text":"p"}],"counts":{"a":1},"roster":{"x":{"id":9}},"groups":{"g":[4]},
        "shape":{"kind":"square","id":3,"side":2},"shapes":[{"kind":"circle","id":4,"radius":1}],
        "rank":"Captain","duties":5})",
         1);
    const Json::Value first = JsonSerializable::Serialize(e.Get());
    Ref<Everything> copy = Fresh();
    JsonSerializable::Deserialize(copy.Get(), first, 1);
    EXPECT_EQ(Json::Write(JsonSerializable::Serialize(copy.Get())), Json::Write(first));
    EXPECT_EQ(copy->rank, Rank::Captain);
    EXPECT_EQ(int32_t(copy->duties), 5);
    EXPECT_EQ(copy->when.dateData, e->when.dateData);
    EXPECT_EQ(copy->stats.attack, 4);
    EXPECT_EQ(dynamic_cast<Square*>(copy->shape.Get())->side, 2.0f);
    EXPECT_EQ((*copy->leader->gear)[0]->power, 3);
    EXPECT_NE(copy->leader.Get(), e->leader.Get()) << "records are new objects";
}
}
}
