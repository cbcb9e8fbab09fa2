// The free-fly camera under its axes and keys, the movie capture's file names and the output
// movie's folder and frame rate, and the simulated keys, buttons and clicks.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/displays/FlyCamera.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

namespace GameUITests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Time;
using ReravUveruv::Vector3;
using ScriptRuntime::String;
namespace CaptureTexts = Protocol::DebugDisplays::Capture;

// The player has no cursor to lock; the test keeps the lock state the scripts set.
int s_CursorLock = 0;
void StandInSetLock(int state) { s_CursorLock = state; }
int StandInGetLock() { return s_CursorLock; }
void AddStandIn(const char* signature, const void* function)
{
    const std::string name(signature);
    scripting_add_internal_call(name.c_str(), function);
    scripting_add_internal_call(name.substr(0, name.find('(')).c_str(), function);
}

class CaptureToolsTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        AddStandIn(KORVO_ICALL_SIGNATURE(ReravUveruv_Cursor_set_lockState), (const void*)&StandInSetLock);
        AddStandIn(KORVO_ICALL_SIGNATURE(ReravUveruv_Cursor_get_lockState), (const void*)&StandInGetLock);
        s_CursorLock = 0;
    }
    // A key pressed or released, in force from the next frame.
    void Key(int32_t code, bool down)
    {
        input->SetKeyState(code, down);
        RunFrames(1);
    }
    void TearDown() override
    {
        ReravUveruv::Cursor::set_lockState(ReravUveruv::CursorLockMode::None);
        Time::set_captureFramerate(0);
        GameUITest::TearDown();
    }
    void SetAxis(const char* name, float value)
    {
        bool found = false;
        for (InputAxis& axis : input->GetAxes())
            if (axis.GetName() == name)
            {
                axis.m_Value = value;
                found = true;
            }
        if (!found)
        {
            InputAxis axis{std::string(name)};
            axis.m_Value = value;
            input->GetAxes().push_back(axis);
        }
    }
    // On an inactive object: the test runs its updates itself.
    Ref<FlyCamera> Camera()
    {
        Ref<GameObject> host = GameObject::New(String("Fly"));
        host->SetActive(false);
        return host->AddComponent<FlyCamera>();
    }
};

TEST_F(CaptureToolsTest, PitchStopsAtTheVerticalAndYawIsFree)
{
    const Ref<FlyCamera> fly = Camera();
    const float dt = Time::get_deltaTime();
    ASSERT_GT(dt, 0.0f);
    SetAxis(CaptureTexts::kYawAxis, 100);
    SetAxis(CaptureTexts::kPitchAxis, 100);
    fly->Update();
    fly->Update();
    EXPECT_EQ(fly->rotationY, 90.0f);
    EXPECT_FLOAT_EQ(fly->rotationX, 2 * 100 * 90 * dt) << "yaw is not limited";
    SetAxis(CaptureTexts::kPitchAxis, -100);
    fly->Update();
    EXPECT_EQ(fly->rotationY, -90.0f);
}

TEST_F(CaptureToolsTest, ShiftWinsOverControlAndClimbingKeysCancel)
{
    const Ref<FlyCamera> fly = Camera();
    const Ref<ReravUveruv::Transform> transform = fly->get_transform();
    const auto moved = [&](auto axis) {
        transform->set_position(Vector3(0, 0, 0));
        const float dt = Time::get_deltaTime();
        fly->Update();
        return axis(transform->get_position()) / dt;
    };
    const auto forward = [](const Vector3& v) { return v.z; };
    const auto up = [](const Vector3& v) { return v.y; };
    SetAxis(CaptureTexts::kForwardAxis, 1);
    Key(CaptureTexts::kLeftShift, true);
    Key(CaptureTexts::kRightControl, true);
    SetAxis(CaptureTexts::kForwardAxis, 1);
    EXPECT_NEAR(moved(forward), 10 * 3, 1e-3f) << "shift is asked first";
    Key(CaptureTexts::kLeftShift, false);
    SetAxis(CaptureTexts::kForwardAxis, 1);
    EXPECT_NEAR(moved(forward), 10 * 0.25f, 1e-3f) << "the slow speed";
    Key(CaptureTexts::kRightControl, false);
    SetAxis(CaptureTexts::kForwardAxis, 1);
    EXPECT_NEAR(moved(forward), 10, 1e-3f);

    SetAxis(CaptureTexts::kForwardAxis, 0);
    Key(CaptureTexts::kClimbKey, true);
    Key(CaptureTexts::kDescendKey, true);
    EXPECT_NEAR(moved(up), 0.0f, 1e-4f) << "both held: no height change";
    Key(CaptureTexts::kDescendKey, false);
    EXPECT_NEAR(moved(up), 4, 1e-3f);
    Key(CaptureTexts::kClimbKey, false);
    Key(CaptureTexts::kDescendKey, true);
    EXPECT_NEAR(moved(up), -4, 1e-3f);
    Key(CaptureTexts::kDescendKey, false);
}

TEST_F(CaptureToolsTest, StartLocksTheCursorAndEndTwiceLocksItAgain)
{
    const Ref<FlyCamera> fly = Camera();
    fly->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(ReravUveruv::Cursor::get_lockState(), ReravUveruv::CursorLockMode::Locked);
    for (ReravUveruv::CursorLockMode expected : {ReravUveruv::CursorLockMode::None, ReravUveruv::CursorLockMode::Locked})
    {
        input->SetKeyState(CaptureTexts::kCursorKey, true);
        RunFrames(1);
        input->SetKeyState(CaptureTexts::kCursorKey, false);
        RunFrames(1);
        EXPECT_EQ(ReravUveruv::Cursor::get_lockState(), expected);
    }
}

TEST_F(CaptureToolsTest, MovieNamesCarryTheFillerOfTheirWidthAndEachFrameQueuesOne)
{
    const std::string prefix = CaptureTexts::kMoviePrefix;
    EXPECT_EQ(MovieCapture::FileName(7), prefix + CaptureTexts::kFillerOne + "7");
    EXPECT_EQ(MovieCapture::FileName(42), prefix + CaptureTexts::kFillerTwo + "42");
    EXPECT_EQ(MovieCapture::FileName(512), prefix + CaptureTexts::kFillerThree + "512");
    EXPECT_EQ(MovieCapture::FileName(1234), prefix + "1234");

    const Ref<MovieCapture> capture = GameObject::New(String("Capture"))->AddComponent<MovieCapture>();
    capture->sizeMultiplier = 3;
    capture->Update();
    EXPECT_EQ(capture->frameCount, 1);
    const std::string queued = GetQueuedScreenshotPath();
    EXPECT_NE(queued.find(prefix + CaptureTexts::kFillerOne + "0"), std::string::npos) << queued;
    EXPECT_EQ(GetQueuedScreenshotSuperSize(), 3);
    RunFrames(1);
    FinishAllCaptureScreenshot();
}

TEST_F(CaptureToolsTest, OutputMovieFixesTheFrameRateAndNamesFramesInItsFolder)
{
    Ref<GameObject> host = GameObject::New(String("Movie"));
    host->SetActive(false);
    const Ref<OutputMovie> movie = host->AddComponent<OutputMovie>();
    movie->folder = String("movie/takes");
    host->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(GetTimeManager().GetCaptureFramerate(), 30);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(ReravUveruv::Application::get_persistentDataPath().ToUTF8()) /
                                              "movie/takes"));
    movie->Update();
    const std::string queued = GetQueuedScreenshotPath();
    EXPECT_NE(queued.find("movie/takes/shot"), std::string::npos) << queued;
    RunFrames(1);
    FinishAllCaptureScreenshot();
}

TEST_F(CaptureToolsTest, ASimulatedKeyInForceAnswersForEveryKey)
{
    UserInput::SimulateKeyDown(CaptureTexts::kClimbKey, 0);
    EXPECT_FALSE(UserInput::GetKeyDown(CaptureTexts::kClimbKey)) << "duration 0 is never in force";
    UserInput::SimulateKeyDown(CaptureTexts::kClimbKey, 0.5f);
    input->SetKeyState(CaptureTexts::kDescendKey, true);
    EXPECT_TRUE(UserInput::GetKeyDown(CaptureTexts::kClimbKey));
    EXPECT_FALSE(UserInput::GetKeyDown(CaptureTexts::kDescendKey)) << "a really pressed key is not asked";
    input->SetKeyState(CaptureTexts::kDescendKey, false);
    RunFrames(6, 1.0);
    EXPECT_FALSE(UserInput::GetKeyDown(CaptureTexts::kClimbKey)) << "run out";

    UserInput::SimulatePress(String("Fire1"), 0.5f);
    EXPECT_TRUE(UserInput::GetButton(String("Fire1")));
    EXPECT_FALSE(UserInput::GetButton(String("Jump")));
}

TEST_F(CaptureToolsTest, ClicksFailWithoutTheDesktopMouseCall)
{
    const Ref<GameObject> target = GameObject::New(String("Target"));
    for (const auto& click : std::initializer_list<std::function<void()>>{
             [] { UserInput::Click(3, 4); }, [&] { UserInput::Click(target); },
             [&] { UserInput::Click(Ref<ReravUveruv::Component>(target->get_transform())); },
             [] { UserInput::mouse_event(6, 0, 0, 0, 0); }})
    {
        try
        {
            click();
            ADD_FAILURE() << "no error";
        }
        catch (const ScriptRuntime::ThrownScriptException& error)
        {
            EXPECT_EQ(error.GetTypeName(), "System.NotSupportedException");
        }
    }
}
}
}
