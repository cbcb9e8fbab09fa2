// The bloom on OpenGL ES over Mesa at both levels, in a program of its own: a bright bar through the bloom and
// its anamorphic flare, whose streak runs sideways from the bar.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/presentation/effects/EffectTestKit.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/presentation/effects/Bloom.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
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
namespace Texts = Protocol::Presentation::Bloom;

const bool s_MapperClass = (UILibraryTests::UIExtraClasses() = [] { EffectTestKit::RegisterEffectClasses(); }, true);

// The copy shader and every shader of the effects' folder named Bloom*, baked and listed by name.
bool ListShaders(ScriptMapper& mapper, std::vector<int>& made)
{
    const auto list = [&](const char* name, const std::string& source) {
        return EffectTestKit::BakeAndList(mapper, made, name, source) != nullptr;
    };
    bool ok = list(EffectTestKit::kBlitCopy, EffectTestKit::BlitCopySource());
    for (const auto& [file, name] : {std::pair{"BloomScreenBlend.shader", Texts::kScreenBlendShader},
                                     std::pair{"BloomBrightPass.shader", Texts::kBrightPassShader},
                                     std::pair{"BloomBlurAndFlares.shader", Texts::kBlurAndFlaresShader},
                                     std::pair{"BloomLensFlare.shader", Texts::kLensFlareShader}})
        ok = list(name, EffectTestKit::ShaderSource(file)) && ok;
    return ok;
}

// On OpenGL ES: a bright bar on a dark field through the bloom with its anamorphic flare, whose
// streak runs sideways from the bar.
class BloomPictureTest : public GameUITests::GameUIPictureTest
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

TEST_P(BloomPictureTest, ABrightBarBloomsWithASidewaysStreak)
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
    camera->set_backgroundColor(ReravUveruv::Color(0.05f, 0.05f, 0.1f, 1));
    const Ref<Bloom> bloom = eye->AddComponent<Bloom>();
    bloom->intensity = 1.5f;
    bloom->threshold = 0.3f;
    bloom->blurSpread = 4.0f;
    bloom->blurIterations = 3;
    bloom->flareIntensity = 5.0f;
    bloom->flareThreshold = 0.05f;
    bloom->flareMode = Bloom::kFlareAnamorphic;

    const Ref<GameObject> canvas = EffectTestKit::CameraCanvas(camera);
    const Ref<GameObject> panel = Game::Screens::NewPanel("Bar", canvas);
    Game::Screens::Place(panel, ReravUveruv::Vector2(0.5f, 0.5f), ReravUveruv::Vector2(0, 0), ReravUveruv::Vector2(40, 40));
    panel->AddComponent<ReravUveruv::UI::Image>()->set_color(ReravUveruv::Color(1, 0.95f, 0.85f, 1));
    RunFrames(3);
    // The streak runs sideways: 70 pixels beside the bar it lights the field, 70 above it does not.
    const RGBA8Image frame = ReadScreen();
    const auto blue = [&](int x, int y) { return int(frame.pixels[size_t(y * frame.width + x) * 4 + 2]); };
    EXPECT_GE(blue(250, 320) - blue(180, 250), 6) << "beside " << blue(250, 320) << ", above " << blue(180, 250);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        ADD_FAILURE() << int(entry.type) << ": " << entry.message;
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/presentation/effects/golden", "bloom"));
}

INSTANTIATE_TEST_SUITE_P(Levels, BloomPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         &EffectTestKit::LevelName);
}
}
