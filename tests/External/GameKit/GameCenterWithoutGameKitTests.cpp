// The platform where GameKit is missing: the class table is looked up once and stays empty, sign-in
// and the friends load answer 0 at once, and the local player reads as empty. A program of its own,
// since the table is filled once per process.

#include "tests/External/GameKit/GameCenterTestSupport.h"

#include "External/GameKit/GcLocalUser.h"
#include "Runtime/Export/GameCenter/GameCenterInternalCalls.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <gtest/gtest.h>

namespace GameCenterTests
{
namespace
{
using Strings = std::vector<std::string>;

class GameCenterWithoutGameKitTest : public GameCenterTest
{
protected:
    void SetUp() override
    {
        GameCenterTest::SetUp();
        GKHeadless::SetFrameworkPresent(false);
    }
};

TEST_F(GameCenterWithoutGameKitTest, EverythingAnswersAtOnceAsNotThere)
{
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_Authenticate();
    EXPECT_EQ(Calls(), Strings{"AuthenticateCallbackWrapper(0)"});
    EXPECT_TRUE(::GameCenter::gGCClassesInited);
    EXPECT_EQ(::GameCenter::gGKLocalPlayerClass, nullptr);
    EXPECT_EQ(::GameCenter::gGKScoreClass, nullptr);
    EXPECT_FALSE(ReravUveruv::GameCenterPlatform_CUSTOM_Internal_Authenticated());
    EXPECT_EQ(ScriptRuntime::String(ReravUveruv::GameCenterPlatform_CUSTOM_Internal_UserName()).ToUTF8(), "");
    EXPECT_EQ(ScriptRuntime::String(ReravUveruv::GameCenterPlatform_CUSTOM_Internal_UserID()).ToUTF8(), "");
    EXPECT_FALSE(ReravUveruv::GameCenterPlatform_CUSTOM_Internal_Underage());
    auto* image = static_cast<ReravUveruv::Texture2D*>(ReravUveruv::GameCenterPlatform_CUSTOM_Internal_UserImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->get_width(), 76);
    EXPECT_EQ(image->get_height(), 76);

    ClearCalls();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadFriends();
    EXPECT_EQ(Calls(), Strings{"TriggerFriendsCallbackWrapper(0)"});

    // Other requests go to absent classes: nothing comes, except a users load without ids.
    ClearCalls();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadAchievements();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_ReportScore(5, ScriptRuntime::String("b").Get());
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadUsers(ScriptRuntime::NewArray<ScriptRuntime::String>(0).Get());
    Settle();
    EXPECT_EQ(Calls(), Strings{"queued TriggerUsersCallbackWrapper"});

    // The lookup is not retried once the framework is back.
    GKHeadless::SetFrameworkPresent(true);
    EXPECT_EQ(::GameCenter::QueryGKLocalPlayerClass(), nullptr);
}
}
}
