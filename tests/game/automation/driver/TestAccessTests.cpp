// The tests' access point over the host object's components, and the scene pools.
#include "tests/Shared/game/automation/AutomationWorld.h"

#include "game/automation/driver/AutomationExtensions.h"
#include "game/automation/driver/Driver.h"
#include "game/automation/driver/TestAccess.h"
#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/game/GameMaster.h"

#include "tests/Shared/game/automation/MadeScene.h"

#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/Transform.h"

#include "tests/Shared/game/automation/ScriptErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Object;
using ScriptRuntime::String;
using Objects = std::vector<Ref<GameObject>>;

class AccessPointTest : public AutomationWorld
{
protected:
    // The entries of the list that are among the objects, in the list's order.
    static Objects Among(const Objects& list, const Objects& objects)
    {
        Objects kept;
        for (const Ref<GameObject>& entry : list)
            if (std::find(objects.begin(), objects.end(), entry) != objects.end())
                kept.push_back(entry);
        return kept;
    }
};

TEST_F(AccessPointTest, TheServicesAreTheHostsComponents)
{
    for (const auto& get : std::vector<std::function<void()>>{[] { Q::get_driver(); }, [] { Q::get_assert(); },
                                                              [] { Q::get_help(); }, [] { Q::get_game(); }})
        EXPECT_EQ(Raised(get), "System.NullReferenceException") << "no host object";

    Ref<GameObject> host = Launch();
    ASSERT_TRUE(host);
    EXPECT_EQ(Q::get_driver().Get(), host->GetComponent<GameDriver>().Get());
    EXPECT_EQ(Q::get_assert().Get(), host->GetComponent<GameAssert>().Get());
    EXPECT_EQ(Q::get_help().Get(), host->GetComponent<GameHelperFunctions>().Get());
    EXPECT_EQ(Q::get_game().Get(), host->GetComponent<GameMaster>().Get());
    EXPECT_TRUE(Q::get_driver() && Q::get_assert() && Q::get_help() && Q::get_game()) << "Start added all four";
    EXPECT_EQ(Q::get_assert<Assert>().Get(), Q::get_assert().Get()) << "read as its base";
    EXPECT_EQ(Q::get_driver<Driver>().Get(), Q::get_driver().Get());
}

TEST_F(AccessPointTest, TheCacheHoldsUntilTheComponentIsDestroyed)
{
    Ref<GameObject> host = Launch();
    ASSERT_TRUE(host);
    Ref<GameDriver> first = Q::get_driver();
    ASSERT_TRUE(first);
    host->set_name(String("Renamed"));
    EXPECT_EQ(Q::get_driver().Get(), first.Get()) << "no second look-up: the host is not found by name now";

    Object::DestroyImmediate(first);
    EXPECT_EQ(Raised([] { Q::get_driver(); }), "System.NullReferenceException") << "looked up again, and no host by that name";
    host->set_name(String(AutomationNames::kHostObject));
    EXPECT_FALSE(Q::get_driver()) << "a host without the component";
    Ref<GameDriver> added = host->AddComponent<GameDriver>();
    EXPECT_EQ(Q::get_driver().Get(), added.Get()) << "and looked up again next time";

    Object::DestroyImmediate(host);
    Ref<GameObject> again = Launch();
    ASSERT_TRUE(again);
    EXPECT_EQ(Q::get_driver().Get(), again->GetComponent<GameDriver>().Get()) << "the new host's";
}

TEST_F(AccessPointTest, RandomPicksThroughTheHelpers)
{
    const std::vector<int32_t> empty;
    EXPECT_EQ(AutomationExtensions::Random(empty), 0) << "default, without asking the helpers";
    EXPECT_EQ(Raised([] { AutomationExtensions::Random(std::vector<int32_t>{1}); }), "System.NullReferenceException");
    ASSERT_TRUE(Launch());
    const std::vector<int32_t> list = {4, 5, 6};
    for (int i = 0; i < 20; ++i)
    {
        const int32_t picked = AutomationExtensions::Random(list);
        EXPECT_TRUE(picked >= 4 && picked <= 6) << picked;
    }
    EXPECT_EQ(AutomationExtensions::Random(std::vector<int32_t>{9}), 9);
    EXPECT_EQ(Q::get_help()->RandomIndex(0), 0);
    EXPECT_EQ(Raised([] { Q::get_help()->RandomIndex(-2); }), "System.ArgumentOutOfRangeException");
}

TEST_F(AccessPointTest, ScenePoolsLeaveTheRootsOutAndActiveObjectsTheFirstLevel)
{
    MadeScene made("AutomationPool");
    Ref<GameObject> root = Make("root");
    Ref<GameObject> child = Make("child", root);
    Ref<GameObject> grandchild = Make("grandchild", child);
    Ref<GameObject> great = Make("great", grandchild);
    const Objects ours = {root, child, grandchild, great};
    const std::string scene = "AutomationPool";
    EXPECT_EQ(ReravUveruv::SceneManagement::SceneManager::GetActiveScene().name().ToUTF8(), scene);

    EXPECT_EQ(Among(SceneMaster::GetObjectPool(), ours), (Objects{child, grandchild, great}));
    EXPECT_EQ(Among(SceneMaster::GetObjectPool(scene), ours), (Objects{child, grandchild, great}));
    // Below every pool object: the grandchild once (below the child), the third level twice.
    EXPECT_EQ(Among(SceneMaster::GetActiveObjects(), ours), (Objects{grandchild, great, great}));
    great->AddComponent<ReravUveruv::CanvasGroup>()->set_interactable(false);
    EXPECT_EQ(Among(SceneMaster::GetActiveObjects(scene), ours), (Objects{grandchild}));
    EXPECT_EQ(Raised([] { SceneMaster::GetObjectPool("NoSuchScene"); }), "System.ArgumentException");
    Object::DestroyImmediate(root);
}
}
}
