// The fisheye with the vignette on OpenGL ES over Mesa at both levels, in a program of its own: a
// grid of bars bent towards the centre, the corners darkened and blurred.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/LensEffects.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Camera;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_MapperClass = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

bool ListShaders(ScriptMapper& mapper, std::vector<int>& made)
{
    namespace Texts = Protocol::Presentation;
    bool ok = EffectTestKit::BakeAndList(mapper, made, EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource()) != nullptr;
    for (const auto& [file, name] : {std::pair{"Fisheye.shader", Texts::Fisheye::kShader},
                                     std::pair{"Vignette.shader", Texts::Vignette::kVignetteShader},
                                     std::pair{"ChromaticAberration.shader", Texts::Vignette::kChromaticShader},
                                     std::pair{"BloomSeparableBlur.shader", Texts::Bloom::kSeparableBlurShader}})
        ok = EffectTestKit::BakeAndList(mapper, made, name, EffectTestKit::ShaderSource(file)) != nullptr && ok;
    return ok;
}

class LensPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        eye = nullptr;
        EffectTestKit::DropEffectRenderLoop(made);
        UILibraryTests::RecordingLogHandler::Entries().clear();
        GameUIPictureTest::TearDown();
    }
    std::vector<int> made;
    Ref<GameObject> eye;
};

TEST_P(LensPictureTest, TheFisheyeBendsTheGridAndTheVignetteDarkensAndBlursTheCorners)
{
    if (glesMissing)
        return;
    ASSERT_TRUE(s_MapperClass);
    EffectTestKit::InstallEffectRenderLoop();
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    ASSERT_TRUE(ListShaders(*mapper, made));

    eye = GameObject::New(String("Eye"));
    const Ref<Camera> camera = eye->AddComponent<Camera>();
    camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(ReravUveruv::Color(0.2f, 0.3f, 0.5f, 1));
    const Ref<Fisheye> fisheye = eye->AddComponent<Fisheye>();
    fisheye->strengthX = 0.3f;
    fisheye->strengthY = 0.3f;
    const Ref<VignetteAndChromaticAberration> vignette = eye->AddComponent<VignetteAndChromaticAberration>();
    vignette->intensity = 1.0f;
    vignette->blur = 0.5f;
    vignette->chromaticAberration = 4.0f;

    const Ref<GameObject> canvas = EffectTestKit::CameraCanvas(camera);
    for (int i = -3; i <= 3; ++i)
    {
        const Ref<GameObject> column = Game::Screens::NewPanel("Column", canvas);
        Game::Screens::Place(column, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(float(i) * 70.0f, 0),
                             ReravUveruv::Vector2(12, 600));
        column->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(1, 0.9f, 0.3f, 1));
        const Ref<GameObject> row = Game::Screens::NewPanel("Row", canvas);
        Game::Screens::Place(row, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, float(i) * 40.0f),
                             ReravUveruv::Vector2(1100, 8));
        row->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(0.9f, 0.9f, 1, 1));
    }
    RunFrames(3);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/presentation/effects/golden", "fisheye_vignette"));
}

INSTANTIATE_TEST_SUITE_P(Levels, LensPictureTest, ::testing::ValuesIn(glestest::kGLESLevels), &EffectTestKit::LevelName);
}
}
