// The vector swizzles and conversions, the transform helpers and the list helpers.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/util/Extensions.h"
#include "game/util/UIExtensions.h"
#include "game/util/VectorExtensions.h"


#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace GameTests
{
namespace
{
using Game::ExtensionMethods;
using Game::TransformExtensions;
using Game::VectorExtensions;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The letters of a swizzle and what it returned, as component values.
struct Swizzle
{
    std::string name;
    std::vector<float> result;
};

#define KORVO_TEST_S2(From, value, a, b) {#a #b, [] { auto r = VectorExtensions::a##b(value); return std::vector<float>{r.x, r.y}; }()},
#define KORVO_TEST_S3(From, value, a, b, c) \
    {#a #b #c, [] { auto r = VectorExtensions::a##b##c(value); return std::vector<float>{r.x, r.y, r.z}; }()},
#define KORVO_TEST_S2_ROW3(v, a) KORVO_TEST_S2(V3, v, a, x) KORVO_TEST_S2(V3, v, a, y) KORVO_TEST_S2(V3, v, a, z)
#define KORVO_TEST_S2_ROW4(v, a) KORVO_TEST_S2(V4, v, a, x) KORVO_TEST_S2(V4, v, a, y) KORVO_TEST_S2(V4, v, a, z) KORVO_TEST_S2(V4, v, a, w)
#define KORVO_TEST_S3_ROW(v, a, b) \
    KORVO_TEST_S3(V4, v, a, b, x) KORVO_TEST_S3(V4, v, a, b, y) KORVO_TEST_S3(V4, v, a, b, z) KORVO_TEST_S3(V4, v, a, b, w)
#define KORVO_TEST_S3_PLANE(v, a) KORVO_TEST_S3_ROW(v, a, x) KORVO_TEST_S3_ROW(v, a, y) KORVO_TEST_S3_ROW(v, a, z) KORVO_TEST_S3_ROW(v, a, w)

TEST(VectorExtensionsTest, EverySwizzleReturnsItsNamedComponents)
{
#define V3 Vector3(1, 2, 3)
#define V4 Vector4(1, 2, 3, 4)
    const std::vector<Swizzle> on3 = {KORVO_TEST_S2_ROW3(V3, x) KORVO_TEST_S2_ROW3(V3, y) KORVO_TEST_S2_ROW3(V3, z)};
    const std::vector<Swizzle> on4to2 = {KORVO_TEST_S2_ROW4(V4, x) KORVO_TEST_S2_ROW4(V4, y) KORVO_TEST_S2_ROW4(V4, z) KORVO_TEST_S2_ROW4(V4, w)};
    const std::vector<Swizzle> on4to3 = {KORVO_TEST_S3_PLANE(V4, x) KORVO_TEST_S3_PLANE(V4, y) KORVO_TEST_S3_PLANE(V4, z) KORVO_TEST_S3_PLANE(V4, w)};
#undef V3
#undef V4
    EXPECT_EQ(on3.size(), 9u);
    EXPECT_EQ(on4to2.size(), 16u);
    EXPECT_EQ(on4to3.size(), 64u);
    const std::map<char, float> component = {{'x', 1}, {'y', 2}, {'z', 3}, {'w', 4}};
    std::set<std::string> names;
    int source = 0;
    for (const auto* list : {&on3, &on4to2, &on4to3})
        for (const Swizzle& s : *list)
        {
            names.insert(std::to_string(list == &on3 ? 3 : 4) + ":" + s.name);
            ++source;
            ASSERT_EQ(s.name.size(), s.result.size());
            for (size_t i = 0; i < s.name.size(); ++i)
                EXPECT_EQ(s.result[i], component.at(s.name[i])) << s.name;
        }
    EXPECT_EQ(source, 89);
    EXPECT_EQ(names.size(), 89u) << "no name twice on one source type";

    const Vector3 xy1 = VectorExtensions::xy1(Vector2(2, 3));
    EXPECT_EQ((std::vector<float>{xy1.x, xy1.y, xy1.z}), (std::vector<float>{2, 3, 1}));
    const Vector4 xyz0 = VectorExtensions::xyz0(Vector3(1, 2, 3));
    EXPECT_EQ((std::vector<float>{xyz0.x, xyz0.y, xyz0.z, xyz0.w}), (std::vector<float>{1, 2, 3, 0}));
    const ReravUveruv::Color rgb = VectorExtensions::rgb(Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ((std::vector<float>{rgb.r, rgb.g, rgb.b, rgb.a}), (std::vector<float>{0.1f, 0.2f, 0.3f, 1}));
    const Vector4 xyza = VectorExtensions::xyza(ReravUveruv::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(xyza.w, 0.4f);
    EXPECT_EQ(VectorExtensions::xyz(ReravUveruv::Color(0.1f, 0.2f, 0.3f, 0.4f)).z, 0.3f);
    EXPECT_EQ(VectorExtensions::asVector4(5).w, 5);
}

TEST(ExtensionMethodsTest, SortedInsertAndRemove)
{
    struct Case
    {
        int item;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{3, {1, 3, 5}}, Case{5, {1, 3, 5, 5}}, Case{1, {1, 1, 3, 5}}, Case{4, {1, 3, 4, 5}}, Case{0, {0, 1, 3, 5}}})
    {
        std::vector<int> list{1, 3, 5};
        ExtensionMethods::AddSorted(&list, c.item);
        EXPECT_EQ(list, c.expected) << c.item;
    }
    std::vector<int> empty;
    ExtensionMethods::AddSorted(&empty, 7);
    EXPECT_EQ(empty, std::vector<int>{7});
    std::vector<int> none;
    EXPECT_FALSE(ExtensionMethods::RemoveSorted(&none, 1));
    EXPECT_FALSE(ExtensionMethods::RemoveSorted<int>(nullptr, 1));
    std::vector<int> list{1, 3, 5};
    EXPECT_FALSE(ExtensionMethods::RemoveSorted(&list, 4));
    EXPECT_TRUE(ExtensionMethods::RemoveSorted(&list, 3));
    EXPECT_EQ(list, (std::vector<int>{1, 5}));
    const std::vector<int> other{9, 5};
    EXPECT_TRUE(ExtensionMethods::Overlaps(&list, &other));
    EXPECT_FALSE(ExtensionMethods::Overlaps(&none, &other));
}

class ExtensionsWorld : public GameWorld
{
};

TEST_F(ExtensionsWorld, ShufflesPicksAndTheJukebox)
{
    // Shuffling 0 or 1 element draws nothing: the seeded sequence is unchanged afterwards.
    ReravUveruv::Random::set_seed(11);
    const int expected = ReravUveruv::Random::Range(0, 1000);
    ReravUveruv::Random::set_seed(11);
    std::vector<int> zero, one{4};
    ExtensionMethods::Shuffle(&zero);
    ExtensionMethods::Shuffle(&one);
    ExtensionMethods::Shuffle<int>(nullptr);
    EXPECT_EQ(ReravUveruv::Random::Range(0, 1000), expected);
    EXPECT_EQ(one, std::vector<int>{4});

    std::vector<int> many{1, 2, 3, 4, 5, 6};
    ExtensionMethods::Shuffle(&many);
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ExtensionMethods::SelectRandom(&zero), 0);
    EXPECT_EQ(ExtensionMethods::SelectRandom(&one), 4);

    const std::vector<int> source{1, 2, 3};
    std::vector<int> queue;
    int previous = -1;
    for (int round = 0; round < 60; ++round)
    {
        std::vector<int> played;
        for (int i = 0; i < 3; ++i)
        {
            const int next = ExtensionMethods::Jukebox(&queue, &source);
            EXPECT_NE(next, previous) << "never twice in a row";
            previous = next;
            played.push_back(next);
        }
    }
    const std::vector<int> single{8};
    std::vector<int> singleQueue;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ExtensionMethods::Jukebox(&singleQueue, &single), 8);
    const std::vector<int> nothing;
    EXPECT_EQ(ExtensionMethods::Jukebox(&queue, &nothing), 0);
    EXPECT_EQ(ExtensionMethods::Jukebox<int>(&queue, nullptr), 0);
}

TEST_F(ExtensionsWorld, TransformWalksClearsAndDestroys)
{
    const Ref<ReravUveruv::GameObject> root = Make("root");
    const Ref<ReravUveruv::GameObject> child0 = Make("child0", root);
    const Ref<ReravUveruv::GameObject> grandchild = Make("target", child0);
    const Ref<ReravUveruv::GameObject> child1 = Make("target", root);
    EXPECT_EQ(TransformExtensions::FindChildRecursive(root->get_transform(), String("target")).Get(), grandchild->get_transform().Get())
        << "pre-order: under child 0 first";
    EXPECT_FALSE(TransformExtensions::FindChildRecursive(root->get_transform(), String("root"))) << "itself is not tested";
    const std::vector<Ref<ReravUveruv::GameObject>> all = TransformExtensions::GetChildrenRecursive(root);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Get(), child0.Get());
    EXPECT_EQ(all[1].Get(), grandchild.Get());
    EXPECT_EQ(all[2].Get(), child1.Get());
    EXPECT_TRUE(TransformExtensions::GetChildrenRecursive(nullptr).empty());

    TransformExtensions::SetLayerRecursive(root->get_transform(), 5);
    for (const Ref<ReravUveruv::GameObject>& object : {root, child0, grandchild, child1})
        EXPECT_EQ(object->get_layer(), 5);

    const Ref<Game::UIConfig> config = TransformExtensions::FindOrCreate<Game::UIConfig>(child1);
    ASSERT_TRUE(config);
    EXPECT_EQ(TransformExtensions::FindOrCreate<Game::UIConfig>(child1->get_transform()).Get(), config.Get());

    child0->get_transform()->set_localScale(Vector3(2, 2, 2));
    TransformExtensions::Reset(child0->get_transform());
    EXPECT_EQ(child0->get_transform()->get_localScale().x, 1);

    TransformExtensions::ClearChildren(grandchild->get_transform()); // a leaf: nothing
    EXPECT_TRUE(grandchild);
    TransformExtensions::DestroyAllChildren(root->get_transform());
    EXPECT_EQ(root->get_transform()->get_childCount(), 2) << "deferred to the end of the frame";
    loop->Frame();
    EXPECT_FALSE(child0);
    EXPECT_EQ(root->get_transform()->get_childCount(), 0);

    const Ref<ReravUveruv::GameObject> again = Make("again", root);
    TransformExtensions::ClearChildren(root->get_transform());
    EXPECT_EQ(root->get_transform()->get_childCount(), 0) << "immediate";
    EXPECT_FALSE(again);
    TransformExtensions::ClearChildren(nullptr);
}

struct FakeClip
{
    float length = 0;
    float get_length() const { return length; }
};

TEST(ExtensionMethodsTest, TotalClipLengthAddsTheLengths)
{
    std::vector<std::shared_ptr<FakeClip>> clips;
    for (float length : {0.5f, 1.25f, 2.0f})
        clips.push_back(std::make_shared<FakeClip>(FakeClip{length}));
    clips.push_back(nullptr);
    EXPECT_FLOAT_EQ(ExtensionMethods::TotalClipLength(&clips), 3.75f);
    EXPECT_EQ(ExtensionMethods::TotalClipLength<std::shared_ptr<FakeClip>>(nullptr), 0);
}
}
}
