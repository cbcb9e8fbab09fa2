// Image effects and the camera depth texture on Mesa, over the first picture: an inverting final
// effect turns the frame into 255 minus the first picture, with every pooled temporary back in the
// pool; with depth texture mode 1 the depth pass fills the camera's depth texture, whose value at
// a face's centre (shown by a final effect) is the depth the camera's projection gives that point.

#include "tests/Runtime/Camera/ForwardCubeFixture.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Graphics/RenderBufferManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr const char kEffectsGoldenDir[] = "tests/Runtime/Camera/golden";

Korvo::Material* s_InvertMaterial = nullptr;
int s_InvertCalls = 0;
void InvertEffect(Korvo::Component*, RenderTexture* source, RenderTexture* destination)
{
    ++s_InvertCalls;
    ImageFilters::Blit(source, destination, s_InvertMaterial, -1, true, kCubeFaceUnknown, Vector2f(1, 1),
                       Vector2f(0, 0));
}

// A final effect that shows the camera's depth texture instead of the picture.
Camera* s_DepthCamera = nullptr;
Korvo::Material* s_ProbeMaterial = nullptr;
void DepthProbeEffect(Korvo::Component*, RenderTexture*, RenderTexture* destination)
{
    ImageFilters::Blit(s_DepthCamera->GetDepthTexture(), destination, s_ProbeMaterial, -1, true, kCubeFaceUnknown,
                       Vector2f(1, 1), Vector2f(0, 0));
}

// A shadow-caster pass put before the lit pass: the depth pass draws the cube with it.
const char* const kCasterPass = "  Pass {\n    Tags { \"LightMode\" = \"ShadowCaster\" }\n"
                                "    Cull Back ZTest LEqual ZWrite On\n"
                                "    Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
                                "    Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\n"
                                "in vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                                "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
                                "#ifdef FRAGMENT\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
                                "void main() { _glesFragData = vec4(0.0); }\n#endif\n\" } }\n  }\n";
} // namespace

class ImageEffectsGLESTest : public ForwardCubeFixture
{
protected:
    bool StartEffectsScene()
    {
        if (!StartForwardScene())
            return false;
        InstallReplacementRenderLoop();
        GetRenderBufferManager();
        return true;
    }
    void TearDown() override
    {
        s_InvertMaterial = nullptr;
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->Cleanup();
        ImageFilters::CleanupImageFilterGlobals();
        ForwardCubeFixture::TearDown();
    }
};

TEST_F(ImageEffectsGLESTest, AnInvertingEffectGivesTheFirstPictureInverted)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartEffectsScene());
    Shader* lit = LoadTestShader("Test-AmbientLit");
    Shader* invert = LoadTestShader("Test-Invert");
    ASSERT_TRUE(lit != nullptr && lit->IsSupported() && invert != nullptr && invert->IsSupported());
    MeshRenderer* cube = MakeCubeRenderer(MakeMaterial(*lit));
    const RGBA8Image first = RenderCamera({cube});

    s_InvertMaterial = MakeMaterial(*invert);
    s_InvertCalls = 0;
    ImageFilter effect;
    effect.component = camera;
    effect.renderFunc = &InvertEffect;
    camera->AddImageFilter(effect);
    const RGBA8Image inverted = RenderCamera({cube});
    EXPECT_EQ(s_InvertCalls, 1);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u) << "every temporary is back after the frame";

    ASSERT_EQ(inverted.pixels.size(), first.pixels.size());
    int worst = 0;
    for (size_t i = 0; i < first.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int(inverted.pixels[i]) - (255 - int(first.pixels[i]))));
    EXPECT_LE(worst, 2) << "255 minus the first picture, per channel";
    EXPECT_TRUE(MatchesSceneGolden(kEffectsGoldenDir, "image_effect_invert"));

    camera->RemoveImageFilter(effect);
    const RGBA8Image again = RenderCamera({cube});
    EXPECT_EQ(again.pixels, first.pixels) << "without the effect the camera draws straight again";
}

TEST_F(ImageEffectsGLESTest, TheDepthTextureHoldsTheCubesDepth)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartEffectsScene());
    const std::string from = "SubShader {\n  Tags { \"Queue\" = \"Geometry\" }\n";
    Shader* lit = LoadVariant("Test/AmbientLitCaster", from, from + kCasterPass);
    Shader* probe = LoadTestShader("Test-DepthProbe");
    ASSERT_TRUE(lit != nullptr && lit->IsSupported() && probe != nullptr && probe->IsSupported());
    MeshRenderer* cube = MakeCubeRenderer(MakeMaterial(*lit));
    camera->SetDepthTextureMode(1);
    s_DepthCamera = camera;
    s_ProbeMaterial = MakeMaterial(*probe);
    ImageFilter effect;
    effect.component = camera;
    effect.renderFunc = &DepthProbeEffect;
    camera->AddImageFilter(effect);
    const RGBA8Image depths = RenderCamera({cube});
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);

    // The centre of a face turned to the camera, projected by the camera.
    const Matrix4x4f& world = cube->GetTransformInfo().worldMatrix;
    const Vector3f centre = world.MultiplyPoint3(Vector3f(0, 0, 0.5f));
    ASSERT_GT(Dot(world.MultiplyVector3(Vector3f(0, 0, 1)), camera->GetPosition() - centre), 0.0f);
    const Vector3f screen = camera->WorldToScreenPoint(centre);
    const Vector3f view = camera->GetWorldToCameraMatrix().MultiplyPoint3(centre);
    const Vector4f clip = camera->GetProjectionMatrix().MultiplyVector4(Vector4f(view.x, view.y, view.z, 1.0f));
    const float expected = (clip.z / clip.w) * 0.5f + 0.5f;
    const std::vector<int> pixel = PixelOf(depths, int(screen.x), int(screen.y));
    EXPECT_NEAR(pixel[0], expected * 255.0f, 2.0) << "depth " << expected;
    EXPECT_EQ(PixelOf(depths, 0, 0)[0], 255) << "the far plane where nothing was drawn";
    camera->SetDepthTextureMode(0);
    camera->RemoveImageFilter(effect);
}
