// The movie capture and the output movie on the GLES device: each frame's screenshot is a PNG
// under its numbered name, read back from the surface with the camera's clear colour.
#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/kit/ui/PlayerCameraPath.h"

#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/displays/FlyCamera.h"

#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace GameUITests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::String;
namespace CaptureTexts = Protocol::DebugDisplays::Capture;

class CaptureGLESTest : public GameUIPictureTest
{
protected:
    void SetUp() override
    {
        GameUIPictureTest::SetUp();
        if (glesMissing)
            return;
        UseImageFilterRenderLoop();
        eye = GameObject::New(String("Eye"));
        const Ref<ReravUveruv::Camera> camera = eye->AddComponent<ReravUveruv::Camera>();
        camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(ReravUveruv::Color(0.2f, 0.4f, 0.6f, 1));
    }
    void TearDown() override
    {
        ReravUveruv::Time::set_captureFramerate(0);
        eye = nullptr;
        DropImageFilterRenderLoop();
        GameUIPictureTest::TearDown();
    }
    // Frames as the shell runs them: the player loop, then the queued screenshot from the frame.
    void ShellFrames(int count, double seconds = 1.0 / 60.0)
    {
        for (int i = 0; i < count; ++i)
        {
            RunFrames(1, seconds);
            UpdateCaptureScreenshot();
        }
    }
    static std::filesystem::path Folder() { return ReravUveruv::Application::get_persistentDataPath().ToUTF8(); }
    // The centre pixel of the PNG file, or (0, 0, 0, 0) when it does not load.
    static ReravUveruv::Color32 Centre(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto data = ScriptRuntime::NewArray<uint8_t>(int32_t(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            (*data)[int32_t(i)] = uint8_t(bytes[i]);
        const Ref<ReravUveruv::Texture2D> image = ReravUveruv::Texture2D::New(2, 2);
        if (bytes.empty() || !image->LoadImage(data))
            return {0, 0, 0, 0};
        const Ref<ScriptRuntime::Array<ReravUveruv::Color32>> pixels = image->GetPixels32();
        const int32_t width = image->get_width(), height = image->get_height();
        const ReravUveruv::Color32 centre = (*pixels)[(height / 2) * width + width / 2];
        ReravUveruv::Object::DestroyImmediate(image);
        return centre;
    }
    static void ExpectClearColour(const std::filesystem::path& file)
    {
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        const ReravUveruv::Color32 centre = Centre(file);
        EXPECT_NEAR(centre.r, 51, 2) << file;
        EXPECT_NEAR(centre.g, 102, 2) << file;
        EXPECT_NEAR(centre.b, 153, 2) << file;
    }

    Ref<GameObject> eye;
};

TEST_P(CaptureGLESTest, TheMovieCaptureWritesOneNumberedPictureAFrame)
{
    if (glesMissing)
        return;
    for (int n : {0, 1})
        std::filesystem::remove(Folder() / MovieCapture::FileName(n));
    const Ref<MovieCapture> capture = GameObject::New(String("Capture"))->AddComponent<MovieCapture>();
    ShellFrames(3);
    FinishAllCaptureScreenshot();
    EXPECT_GE(capture->frameCount, 2);
    for (int n : {0, 1})
        ExpectClearColour(Folder() / MovieCapture::FileName(n));
}

TEST_P(CaptureGLESTest, TheOutputMovieRunsAtItsFrameRateIntoItsFolder)
{
    if (glesMissing)
        return;
    std::filesystem::remove_all(Folder() / CaptureTexts::kOutputFolder);
    Ref<GameObject> host = GameObject::New(String("Movie"));
    host->SetActive(false);
    const Ref<OutputMovie> movie = host->AddComponent<OutputMovie>();
    EXPECT_EQ(movie->frameRate, 30);
    host->SetActive(true);
    ShellFrames(1);
    const float before = ReravUveruv::Time::get_time();
    ShellFrames(2, 0.5); // the real frame time does not count
    EXPECT_NEAR(ReravUveruv::Time::get_time() - before, 2.0f / 30.0f, 1e-4f);
    FinishAllCaptureScreenshot();
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(Folder() / CaptureTexts::kOutputFolder))
        shots.push_back(entry.path());
    ASSERT_GE(shots.size(), 2u);
    for (const std::filesystem::path& shot : shots)
    {
        EXPECT_EQ(shot.extension(), ".png");
        ExpectClearColour(shot);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CaptureGLESTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
