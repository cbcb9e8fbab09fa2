// Halos on Mesa: the built-in halo shader over the built-in falloff texture, drawn by the halo
// manager for the standard golden camera. A halo within twice its size of the camera is faded:
// its centre shows the faded colour times the faded alpha; the frame matches its golden.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GoldenSceneFixture.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CurrentCamera.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
void RegisterHaloGLESClasses()
{
    RegisterShaderAssetClasses();
    goldentest::RegisterGoldenSceneClasses();
}
const bool kHaloClassesAdded = (shadertest::ExtraClasses() = &RegisterHaloGLESClasses, true);

constexpr const char kHaloGoldenDir[] = "tests/Runtime/Camera/golden";
} // namespace

class HaloGLESTest : public goldentest::GoldenSceneFixture<ShaderAssetFixture>
{
protected:
    HaloGLESTest() : GoldenSceneFixture(2) { (void)kHaloClassesAdded; } // the jobs run on two workers
    ~HaloGLESTest() override
    {
        UninstallHaloManager();
        SetCurrentCamera(nullptr);
        SetManagerPtrInContext(kScriptMapper, nullptr);
    }
};

TEST_F(HaloGLESTest, AHaloNearTheCameraIsFadedAtItsCentre)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartScene());
    ResetCameraRenderHooks();
    UseBuiltinTextures();
    std::ifstream in(korvotest::BuiltinShadersDir() + "/Internal-Halo.shader", std::ios::binary);
    Shader* shader = BakeAndLoadShader("Internal-Halo", std::string(std::istreambuf_iterator<char>(in), {}), "golden");
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    ScriptMapper* mapper = ProduceObject<ScriptMapper>();
    m_Assets.push_back(mapper);
    mapper->GetShaders().Add(shader, "Hidden/Internal-Halo");
    SetManagerPtrInContext(kScriptMapper, mapper);
    InstallHaloManager();
    HaloManager& manager = *GetHaloManager();

    // Size 2 at depth 3: -1.5 s, so white fades to 128 in every channel; the picture shows the
    // colour times its alpha, the falloff being full at the centre.
    const ColorRGBA32 white(255, 255, 255, 255);
    const int handle = manager.AddHalo();
    manager.UpdateHalo(handle, Vector3f(0, 0, -3), white, 2.0f, 1, nullptr);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    SetCurrentCamera(camera);
    BeginCameraFrame(*camera);
    CullResults results;
    manager.RenderRenderable(results, g_SharedPassContext);
    Korvo::Material* material = HaloManager::LoadHaloMaterial();
    ASSERT_NE(material, nullptr);
    m_Assets.insert(m_Assets.begin(), material);

    const ColorRGBA32 faded = HaloManager::FadedColor(white, -3.0f, 2.0f, false);
    ASSERT_EQ(faded, ColorRGBA32(128, 128, 128, 128));
    const int expected = (128 * 128 + 127) / 255;
    const std::vector<int> centre = PixelOf(Frame(), goldentest::kGoldenSize / 2, goldentest::kGoldenSize / 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(centre[size_t(c)] - expected), 3) << "channel " << c << ": " << centre[size_t(c)];
    // The rim falls off to the background.
    EXPECT_EQ(PixelOf(Frame(), 1, 1), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_TRUE(MatchesSceneGolden(kHaloGoldenDir, "halo_fade"));
}
