// Application.Quit raises the input manager's quit flag, which the shell reads after the frame.

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Application.h"
#include "tests/Runtime/Input/InputTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace
{
class ApplicationQuitTest : public ::testing::Test, public InputManagerFixture
{
protected:
    void SetUp() override
    {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
    }
    void TearDown() override { EXPECT_EQ(ScriptRuntime::ResetForTests(), 0); }
};

TEST_F(ApplicationQuitTest, QuitRaisesTheInputManagersFlag)
{
    EXPECT_FALSE(input->ShouldQuit());
    ReravUveruv::Application::Quit();
    EXPECT_TRUE(input->ShouldQuit());
    SetManagerPtrInContext(kInputManager, nullptr);
    ReravUveruv::Application::Quit(); // without an input manager nothing happens
    SetManagerPtrInContext(kInputManager, input);
}
}
