// The skybox environment on Mesa: a six-sided test sky rendered face by face into the six-face
// linear environment buffer, through the OpenGL ES device.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/GoldenSceneFixture.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
void RegisterEnvironmentGLESClasses()
{
    RegisterShaderAssetClasses();
    goldentest::RegisterGoldenSceneClasses();
}
const bool kEnvironmentClassesAdded = (shadertest::ExtraClasses() = &RegisterEnvironmentGLESClasses, true);

constexpr const char kGoldenDir[] = "tests/Runtime/GI/golden";
constexpr int kResolution = 8;
constexpr int kTexels = kResolution * kResolution;

// The sky's passes fill +z, -z, +x, -x, +y, -y with these colours (the shader's defaults).
const float kPassColors[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};

// Each face scaled up 8 times, side by side, in the environment's face order; linear values in 8 bits.
RGBA8Image FacesPicture(const std::vector<float>& environment)
{
    constexpr int kScale = 8;
    RGBA8Image picture;
    picture.width = 6 * kResolution * kScale;
    picture.height = kResolution * kScale;
    picture.pixels.assign(size_t(picture.width) * size_t(picture.height) * 4, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const int face = x / (kResolution * kScale);
            const int tx = (x % (kResolution * kScale)) / kScale, ty = y / kScale;
            const float* texel = &environment[(size_t(face) * kTexels + size_t(ty) * kResolution + size_t(tx)) * 4];
            uint8_t* out = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(std::lround(std::fmin(std::fmax(texel[c], 0.0f), 1.0f) * 255.0f));
        }
    return picture;
}
} // namespace

class EnlightenEnvironmentGLESTest : public goldentest::GoldenSceneFixture<ShaderAssetFixture>
{
protected:
    EnlightenEnvironmentGLESTest() { (void)kEnvironmentClassesAdded; }
    void TearDown() override
    {
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->Cleanup();
        goldentest::GoldenSceneFixture<ShaderAssetFixture>::TearDown();
    }

    Korvo::Material* SixSidedSky()
    {
        Shader* shader = LoadTestShader("Test-SixSidedSky");
        EXPECT_TRUE(shader != nullptr && shader->IsSupported());
        if (shader == nullptr)
            return nullptr;
        Korvo::Material* sky = Korvo::Material::CreateMaterial(*shader, 0);
        m_Assets.insert(m_Assets.begin(), sky);
        return sky;
    }

    // The scene started with the sky as its ambient source at the given intensity.
    Korvo::Material* StartSkyScene(float intensity)
    {
        if (!StartScene())
            return nullptr;
        ResetCameraRenderHooks();
        Korvo::Material* sky = SixSidedSky();
        if (sky == nullptr)
            return nullptr;
        settings->SetSkyboxMaterial(sky);
        settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
        settings->m_AmbientIntensity = intensity;
        return sky;
    }
};

TEST_F(EnlightenEnvironmentGLESTest, ASixPassSkyFillsEachFaceFromItsPassInLinearColour)
{
    KORVO_REQUIRE_GLES();
    ASSERT_NE(StartSkyScene(0.5f), nullptr);

    std::vector<float> environment(size_t(6) * kTexels * 4, -1.0f);
    ASSERT_TRUE(GenerateEnvironmentData(kResolution, environment.data()));
    // Faces +x, -x, +y, -y, +z, -z come from passes 2, 3, 4, 5, 0, 1; the intensity scales in gamma space.
    const int kPassOfFace[6] = {2, 3, 4, 5, 0, 1};
    const float half = GammaToLinearSpace(0.5f);
    for (int face = 0; face < 6; ++face)
        for (int texel : {0, kResolution - 1, kTexels / 2 + 3, kTexels - 1})
        {
            const float* value = &environment[(size_t(face) * kTexels + size_t(texel)) * 4];
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(value[c], kPassColors[kPassOfFace[face]][c] * half, 0.01f)
                    << "face " << face << " texel " << texel << " channel " << c;
            EXPECT_EQ(value[3], 1.0f);
        }
    // The device's state is its own again and the temporary texture went back to the pool.
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(EnlightenEnvironmentGLESTest, ATwoColourSkyMatchesItsGoldenFaces)
{
    KORVO_REQUIRE_GLES();
    Korvo::Material* sky = StartSkyScene(1.0f);
    ASSERT_NE(sky, nullptr);
    // The upper faces one colour, the rest another.
    const ColorRGBAf upper(0.4f, 0.7f, 1.0f, 1.0f), lower(0.9f, 0.5f, 0.2f, 1.0f);
    for (const char* name : {"_FrontColor", "_UpColor", "_LeftColor"})
        sky->SetColor(Vistrel::FastPropertyName(name), upper);
    for (const char* name : {"_BackColor", "_DownColor", "_RightColor"})
        sky->SetColor(Vistrel::FastPropertyName(name), lower);

    std::vector<float> environment(size_t(6) * kTexels * 4, 0.0f);
    ASSERT_TRUE(GenerateEnvironmentData(kResolution, environment.data()));
    EXPECT_TRUE(korvotest::MatchesGolden(FacesPicture(environment), kGoldenDir, "gi_environment_faces",
                                         korvotest::GoldenTolerance()));
}

TEST_F(EnlightenEnvironmentGLESTest, WithoutHalfFloatTargetsTheSkyRendersThroughAnEightBitTexture)
{
    KORVO_REQUIRE_GLES();
    ASSERT_NE(StartSkyScene(1.0f), nullptr);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool hadHalf = caps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = false;
    std::vector<float> environment(size_t(6) * kTexels * 4, -1.0f);
    const bool generated = GenerateEnvironmentData(kResolution, environment.data());
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = hadHalf;
    ASSERT_TRUE(generated);
    // +y is pass 4: (0, 1, 1) through 8 bits.
    const float* up = &environment[size_t(2) * kTexels * 4];
    EXPECT_NEAR(up[0], 0.0f, 0.01f);
    EXPECT_NEAR(up[1], 1.0f, 0.01f);
    EXPECT_NEAR(up[2], 1.0f, 0.01f);

    // Without render textures there is no skybox environment.
    caps.hasRenderToTexture = false;
    const bool withoutTargets = GenerateEnvironmentData(kResolution, environment.data());
    caps.hasRenderToTexture = true;
    EXPECT_FALSE(withoutTargets);
}

namespace
{
// A one-pass sky whose colour is its direction (each channel 0.5 + 0.5 × the axis), so every face
// runs from one colour to another across its rows.
const char kDirectionSky[] = R"(Shader "Test/DirectionSky" {
SubShader {
  Tags { "Queue" = "Background" }
  Pass {
    Cull Off ZWrite Off
    Program "vp" { SubProgram "gles3 " { Bind "vertex" vertex "" } }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
out highp vec3 v_direction;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_direction = _glesVertex.xyz; }
#endif
#ifdef FRAGMENT
in highp vec3 v_direction;
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = vec4(normalize(v_direction) * 0.5 + 0.5, 1.0); }
#endif
"
      }
    }
  }
}
Fallback Off
})";
} // namespace

TEST_F(EnlightenEnvironmentGLESTest, AFaceThatVariesAcrossItsRowsIsFlippedByTheDeviceConvention)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartScene());
    ResetCameraRenderHooks();
    Shader* shader = BakeAndLoadShader("Test/DirectionSky", kDirectionSky, "golden");
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    Korvo::Material* sky = Korvo::Material::CreateMaterial(*shader, 0);
    m_Assets.insert(m_Assets.begin(), sky);
    settings->SetSkyboxMaterial(sky);
    settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    settings->m_AmbientIntensity = 1.0f;

    GraphicsCaps& caps = GetGraphicsCaps();
    const bool originAtBottom = caps.textureOriginAtBottom;
    std::vector<float> asRead(size_t(6) * kTexels * 4), flipped(size_t(6) * kTexels * 4);
    caps.textureOriginAtBottom = true; // rows kept as read back
    const bool read = GenerateEnvironmentData(kResolution, asRead.data());
    caps.textureOriginAtBottom = false; // rows reversed
    const bool flip = GenerateEnvironmentData(kResolution, flipped.data());
    caps.textureOriginAtBottom = originAtBottom;
    ASSERT_TRUE(read && flip);

    for (int face = 0; face < 6; ++face)
    {
        const float* a = &asRead[size_t(face) * kTexels * 4];
        const float* b = &flipped[size_t(face) * kTexels * 4];
        // The face is not solid: its first and last rows differ.
        float rowDifference = 0.0f;
        for (int c = 0; c < 3; ++c)
            rowDifference += std::fabs(a[c] - a[(size_t(kResolution - 1) * kResolution) * 4 + c]);
        EXPECT_GT(rowDifference, 0.1f) << "face " << face;
        for (int y = 0; y < kResolution; ++y)
            for (int x = 0; x < kResolution; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(a[(size_t(y) * kResolution + size_t(x)) * 4 + c],
                                b[(size_t(kResolution - 1 - y) * kResolution + size_t(x)) * 4 + c], 1e-6f)
                        << "face " << face << " texel " << x << ", " << y << " channel " << c;
    }
    // +y looks up: its texels lean towards green, -y's away from it.
    EXPECT_GT(asRead[size_t(2) * kTexels * 4 + size_t(kTexels / 2) * 4 + 1],
              asRead[size_t(3) * kTexels * 4 + size_t(kTexels / 2) * 4 + 1]);
}
