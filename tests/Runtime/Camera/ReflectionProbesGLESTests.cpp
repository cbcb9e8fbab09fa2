// Reflection probes per renderer on Mesa: two cubes, each inside the box of its own probe whose
// custom cubemap is one colour, drawn by the forward loop in a mirror material: each cube shows its
// own probe's colour rather than the sky's default reflection.

#include "tests/Runtime/Camera/ForwardCubeFixture.h"

#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Graphics/Cubemap.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char kProbeGoldenDir[] = "tests/Runtime/Camera/golden";
} // namespace

class ReflectionProbesGLESTest : public ForwardCubeFixture
{
protected:
    Cubemap* MakeSolidCubemap(const ColorRGBAf& color)
    {
        Cubemap* cubemap = ProduceObject<Cubemap>();
        m_Assets.insert(m_Assets.begin(), cubemap);
        EXPECT_TRUE(cubemap->InitTexture(4, 4, kTexFormatRGBA32, 0, 6));
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    cubemap->SetPixel(face, x, y, color);
        cubemap->UpdateImageData();
        return cubemap;
    }
    // A custom probe with a 2.4-unit box around `position`.
    ReflectionProbe* MakeProbe(const Vector3f& position, Texture* cubemap, int importance = 1)
    {
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName("Probe");
        Transform* transform = ProduceObject<Transform>();
        go->AddComponentInternal(transform);
        ReflectionProbe* probe = ProduceObject<ReflectionProbe>();
        probe->m_Mode = ReflectionProbe::kModeCustom;
        probe->m_CustomBakedTexture = PPtr<Texture>(cubemap);
        probe->m_BoxSize = Vector3f(2.4f, 2.4f, 2.4f);
        probe->m_Importance = importance;
        go->AddComponentInternal(probe);
        transform->SetPosition(position);
        go->Activate();
        m_GameObjects.push_back(go);
        return probe;
    }
};

TEST_F(ReflectionProbesGLESTest, EachRendererOfTheForwardLoopSamplesItsOwnProbe)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartForwardScene());
    UseBuiltinTextures();
    Shader* mirror = LoadTestShader("Test-ReflectionLit");
    ASSERT_TRUE(mirror != nullptr && mirror->IsSupported());
    Korvo::Material* material = MakeMaterial(*mirror);
    const Vector3f redAt(-1.3f, 0, -4.5f), blueAt(1.3f, 0, -4.5f);
    MeshRenderer* red = MakeCubeRenderer(material, redAt);
    MeshRenderer* blue = MakeCubeRenderer(material, blueAt);
    for (MeshRenderer* r : {red, blue})
        r->SetReflectionProbeUsage(kReflectionProbesSimple);
    MakeProbe(redAt, MakeSolidCubemap(ColorRGBAf(0.9f, 0.3f, 0.1f, 1)));
    MakeProbe(blueAt, MakeSolidCubemap(ColorRGBAf(0.1f, 0.4f, 0.9f, 1)));
    GetReflectionProbes().UpdateSampleData();

    const RGBA8Image frame = RenderCamera({red, blue});
    const auto pixelAt = [&](const Vector3f& p) {
        const Vector3f s = camera->WorldToScreenPoint(p);
        return PixelOf(frame, int(s.x), int(s.y));
    };
    const std::vector<int> l = pixelAt(redAt), r = pixelAt(blueAt); // red and blue probes
    EXPECT_NEAR(l[0], 230, 2);
    EXPECT_NEAR(l[2], 26, 2);
    EXPECT_NEAR(r[0], 26, 2);
    EXPECT_NEAR(r[2], 230, 2);
    EXPECT_TRUE(MatchesSceneGolden(kProbeGoldenDir, "forward_reflection_probes"));
}
