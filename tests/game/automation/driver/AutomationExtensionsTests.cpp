// The list and scene-tree helpers, as tables of cases; none changes its input.
#include "tests/Shared/game/automation/AutomationWorld.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/driver/Driver.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include "tests/Shared/game/automation/ScriptErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace GameTests
{
namespace
{
using Game::Assert;
using Game::AutomationExtensions;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Ext = AutomationExtensions;
using Objects = std::vector<Ref<GameObject>>;


class AutomationExtensionsTest : public AutomationWorld
{
protected:
    static std::vector<std::string> Names(const Objects& objects)
    {
        std::vector<std::string> names;
        for (const Ref<GameObject>& object : objects)
            names.push_back(object ? object->get_name().ToUTF8() : "null");
        return names;
    }
};

TEST_F(AutomationExtensionsTest, ChildrenComeInPreOrder)
{
    Ref<GameObject> root = Make("root");
    Ref<GameObject> a = Make("A", root);
    Make("A1", a);
    Make("A2", a);
    Make("B", root);
    using Names_ = std::vector<std::string>;
    EXPECT_EQ(Names(Ext::GetChildren(root)), (Names_{"A", "A1", "A2", "B"}));
    EXPECT_EQ(Names(Ext::GetChildren(Objects{root}, true)), (Names_{"A", "A1", "A2", "B", "root"}));
    EXPECT_EQ(Names(Ext::GetChildren(Objects{a, root}, false)), (Names_{"A1", "A2", "A", "A1", "A2", "B"}));
    EXPECT_EQ(Names(Ext::GetChildren(Ref<ReravUveruv::Component>(root->get_transform()))), (Names_{"A", "A1", "A2", "B"}));
    EXPECT_TRUE(Ext::GetChildren(Ref<GameObject>()).empty()) << "a null object has no children";
    EXPECT_EQ(Raised([] { Ext::GetChildren(Ref<ReravUveruv::Component>()); }), "System.NullReferenceException");

    const std::vector<Ref<ReravUveruv::Object>> mixed = {root, root->get_transform(), a};
    EXPECT_EQ(Names(Ext::Transmute(mixed)), (Names_{"root", "null", "A"})) << "the length is kept";
}

TEST_F(AutomationExtensionsTest, ComponentsTheirTypesAndTheActiveObjects)
{
    Ref<GameObject> root = Make("root");
    Ref<GameObject> shown = Make("shown", root);
    Ref<GameObject> hidden = Make("hidden", root);
    Ref<GameObject> belowHidden = Make("belowHidden", hidden);
    Ref<GameObject> locked = Make("locked", root);
    Ref<GameObject> underLocked = Make("underLocked", locked);
    hidden->SetActive(false);
    locked->AddComponent<ReravUveruv::CanvasGroup>()->set_interactable(false);
    Ref<ReravUveruv::CanvasGroup> open = shown->AddComponent<ReravUveruv::CanvasGroup>();
    using Names_ = std::vector<std::string>;

    // Only an own canvas group counts; inactive and inactive-in-hierarchy objects are out; null is false.
    const Objects all = {root, shown, hidden, belowHidden, locked, underLocked, Ref<GameObject>()};
    EXPECT_EQ(Names(Ext::GetActiveAndVisibleObjectsInList(all)), (Names_{"root", "shown", "underLocked"}));
    const std::vector<Ref<ReravUveruv::Component>> components = {open, hidden->get_transform(), underLocked->get_transform()};
    EXPECT_EQ(Names(Ext::GetActiveAndVisibleObjectsInList(components)), (Names_{"shown", "underLocked"}));
    EXPECT_EQ(Raised([] { Ext::GetActiveAndVisibleObjectsInList(std::vector<Ref<ReravUveruv::Component>>{nullptr}); }),
              "System.NullReferenceException");
    EXPECT_FALSE(Game::Driver::IsActiveVisibleAndInteractable(Ref<ReravUveruv::Component>()));
    SetWallTime(1798416000.0 + 7, 0);
    Game::Driver::IsActiveVisibleAndInteractable(Ref<GameObject>());
    EXPECT_EQ(ReravUveruv::DateTimeTicks(Game::AutomationState().LastUseTimer),
              ReravUveruv::kDateTimeTicksAtUnixEpoch + (1798416000LL + 7) * 10000000LL)
        << "every call stamps the last use";

    // Each object's component of T, null where it has none, from objects or from components.
    const auto groups = Ext::ToComponenentList<ReravUveruv::CanvasGroup>(Objects{shown, root, locked});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Get(), open.Get());
    EXPECT_FALSE(groups[1]);
    EXPECT_TRUE(groups[2]);
    const auto fromComponents = Ext::ToComponenentList<ReravUveruv::CanvasGroup>(
        std::vector<Ref<ReravUveruv::Component>>{shown->get_transform(), root->get_transform()});
    ASSERT_EQ(fromComponents.size(), 2u);
    EXPECT_EQ(fromComponents[0].Get(), open.Get());
    EXPECT_FALSE(fromComponents[1]);

    // The run-time type of each object's component of a type: a base type gives the derived one.
    const auto types = Ext::Transmute(Objects{shown, locked}, ReravUveruv::SystemTypeOf<ReravUveruv::Behaviour>());
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].Get(), ReravUveruv::SystemTypeOf<ReravUveruv::CanvasGroup>().Get());
    EXPECT_TRUE(Ext::Transmute(Objects{}, ReravUveruv::SystemTypeOf<ReravUveruv::Behaviour>()).empty());
    EXPECT_EQ(Raised([&] { Ext::Transmute(Objects{shown, root}, ReravUveruv::SystemTypeOf<ReravUveruv::CanvasGroup>()); }),
              "System.NullReferenceException")
        << "an object without the component";
}

TEST_F(AutomationExtensionsTest, ListHelpers)
{
    Ref<GameObject> x = Make("x"), y = Make("y"), z = Make("z");
    const Objects xy = {x, y};
    EXPECT_FALSE(Ext::First(Objects{}));
    EXPECT_EQ(Ext::FirstOfArray(Objects{Ref<GameObject>(), y}).Get(), y.Get()) << "the array form skips nulls";
    EXPECT_EQ(Ext::LastOfArray(Objects{x, Ref<GameObject>()}).Get(), x.Get());
    EXPECT_EQ(Names(Ext::AddAt(xy, 1, z)), (std::vector<std::string>{"x", "z", "y"}));
    EXPECT_EQ(Names(Ext::AddAt(xy, 2, z)), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Names(Ext::AddAt(xy, -1, z)), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Names(xy), (std::vector<std::string>{"x", "y"})) << "the input is unchanged";

    EXPECT_EQ(Ext::GetItemNumber(xy, 1).Get(), x.Get());
    EXPECT_FALSE(Ext::GetItemNumber(xy, 3)) << "count + 1 is default";
    EXPECT_EQ(Ext::GetItemNumberOfArray(Objects{Ref<GameObject>(), y}, 1).Get(), y.Get()) << "over the non-null elements";
    EXPECT_TRUE(Assert::Failures().empty());
    EXPECT_EQ(Raised([&] { Ext::GetItemNumber(xy, 0); }), "System.ArgumentOutOfRangeException");
    EXPECT_FALSE(Ext::GetIndex(xy, 2));
    EXPECT_EQ(Assert::Failures().size(), 1u) << "past the end is one failure";
    EXPECT_EQ(Raised([&] { Ext::GetIndex(xy, -1); }), "System.ArgumentOutOfRangeException");

    Objects list = xy;
    Ext::AddIfNotDefault(list, Ref<GameObject>());
    EXPECT_EQ(list.size(), 2u);
    Ext::AddIfNotDuplicate(list, x);
    EXPECT_EQ(list.size(), 2u);
    std::vector<int32_t> numbers;
    Ext::AddIfNotDefault(numbers, 0);
    EXPECT_EQ(numbers, std::vector<int32_t>{0}) << "numbers are always added";

    const std::vector<std::string> a = {"a", "b", "b"}, b = {"b", "c"};
    EXPECT_EQ(Ext::GetUniqueObjectsBetween(a, b), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Ext::Distinct(a), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Ext::FindIndexOf(a, std::string("b")), 1);
    EXPECT_EQ(Ext::FindIndexOf(a, std::string("q")), -1);
    EXPECT_EQ(Ext::OfSpecificValues(3, 7), (std::vector<int32_t>{7, 7, 7}));
    EXPECT_TRUE(Ext::OfSpecificValues(-1, 7).empty());
    EXPECT_EQ(Ext::RemoveNulls(Objects{x, Ref<GameObject>(), y}).size(), 2u);
    EXPECT_EQ(Ext::RemoveNullAndEmpty({"a", "", "b"}), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AutomationExtensionsTest, TextsAndKeyValueLists)
{
    const struct
    {
        const char* text;
        int32_t value;
    } numbers[] = {{"x", -9}, {" 5 ", 5}, {"-12", -12}, {"+3", 3}, {"", -9}, {"2147483648", -9}, {"5x", -9}, {"1.5", -9}, {"+-5", -9}, {"-", -9}};
    for (const auto& c : numbers)
        EXPECT_EQ(Ext::ToInt(c.text, -9), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(Ext::ContainsOrEquals("Fleet", "lee"));
    EXPECT_FALSE(Ext::ContainsOrEquals("Fleet", "LEE"));

    using Pairs = std::vector<std::pair<std::string, int32_t>>;
    const Pairs pairs = {{"b", 1}, {"a", 2}, {"b", 3}};
    EXPECT_EQ(Ext::OrderByKeys(pairs), (Pairs{{"a", 2}, {"b", 1}, {"b", 1}})) << "a repeated key repeats its first pair";
    const Pairs values = {{"p", 2}, {"q", 1}, {"r", 2}};
    EXPECT_EQ(Ext::OrderByValues(values), (Pairs{{"q", 1}, {"p", 2}, {"p", 2}}));
    EXPECT_TRUE(Ext::KeyValListContainsKey(pairs, "a"));
    EXPECT_FALSE(Ext::KeyValListContainsKey(pairs, ""));
    EXPECT_TRUE(Ext::KeyValListContainsKey(Pairs{{"Class|Test", 0}}, "Test", true));

    const Pairs keyed = {{"Class|Test", 0}, {"Other|Second", 1}};
    EXPECT_EQ(Ext::ExtractListOfKeysFromKeyValList(keyed, true, 1), (std::vector<std::string>{"Test", "Second"}));
    EXPECT_EQ(Ext::ExtractListOfKeysFromKeyValList(keyed), (std::vector<std::string>{"Class|Test", "Other|Second"}));
    EXPECT_EQ(Raised([&] { Ext::ExtractListOfKeysFromKeyValList(keyed, true, 2); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(Ext::ExtractListOfValuesFromKeyValList(keyed), (std::vector<int32_t>{0, 1}));
}
TEST(TestAccessTest, TheStorageIsOneForTheProcess)
{
    Game::Q::get_storage().Add("k", "v");
    EXPECT_EQ(&Game::Q::get_storage(), &Game::Q::get_storage());
    EXPECT_EQ(Game::Q::get_storage().Get("k"), "v");
}
}
}
