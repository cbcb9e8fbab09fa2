// A bent tube on Mesa: a tube of nine rings with a colour per ring (blue at the bottom to red at the
// top), skinned to two bones, the upper one turned 50 degrees about z at the tube's middle, with the
// middle ring shared half and half, and a blend shape at full weight flaring the top ring. The frame's skinning pass deforms it on job workers into the
// renderer's vertex buffer, which the OpenGL ES device draws as stream 0 beside the mesh's colour
// stream, at feature levels 1 and 2; the frame is compared with a golden image.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GLESGoldenFixture.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Korvo::Material;

namespace
{
void RegisterSkinnedGLESClasses()
{
    RegisterShaderAssetClasses();
    RegisterClass_Transform();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_PlayerSettings();
}
const bool kClassesAdded = (shadertest::ExtraClasses() = &RegisterSkinnedGLESClasses, true);

constexpr const char kGoldenDir[] = "tests/Runtime/Graphics/Mesh/golden";
constexpr int kGoldenTolerance = 1;
constexpr int kRings = 9;
constexpr int kSegments = 12;
} // namespace

class SkinnedMeshRendererGLESTest : public glestest::GLESGoldenFixture<ShaderAssetFixture>
{
protected:
    SkinnedMeshRendererGLESTest() : GLESGoldenFixture(2) { (void)kClassesAdded; }

    bool StartSession(const glestest::GLESLevel& level)
    {
        EndSession();
        if (!OpenSession(level))
            return false;
        // Orthographic over x in [-2, 2] and y in [-1, 1] on the 2:1 surface.
        Matrix4x4f projection;
        projection.SetOrtho(-2, 2, -1, 1, -10, 10);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(identity);
        device->SetWorldMatrix(identity);
        BeginBlackFrame();
        return true;
    }

    Transform& MakeTransform(const char* name)
    {
        Korvo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(go);
        return *static_cast<Transform*>(go->QueryComponentTransform());
    }

    // The tube: radius 0.2 from y = -0.9 to 0.9, ring r at y = -0.9 + 0.225 r. Rings below the
    // middle follow bone 0 (at y = -0.9), rings above it bone 1 (at the origin), the middle ring both.
    Mesh* MakeTube()
    {
        Mesh* mesh = ProduceObject<Mesh>();
        mesh->SetName("Tube");
        const unsigned count = kRings * kSegments;
        mesh->ResizeVertices(count, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<ColorRGBA32> c = mesh->GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        std::vector<BoneInfluence> skin(count);
        for (int r = 0; r < kRings; ++r)
            for (int s = 0; s < kSegments; ++s)
            {
                const int i = r * kSegments + s;
                const float angle = 6.2831853f * float(s) / float(kSegments);
                p[i] = Vector3f(0.2f * std::cos(angle), -0.9f + 0.225f * float(r), 0.2f * std::sin(angle));
                const uint8_t t = uint8_t(255 * r / (kRings - 1));
                c[i] = ColorRGBA32(t, 40, uint8_t(255 - t), 255);
                BoneInfluence& b = skin[size_t(i)];
                if (r == kRings / 2)
                {
                    b.boneIndex[0] = 0;
                    b.boneIndex[1] = 1;
                    b.weight[0] = b.weight[1] = 0.5f;
                }
                else
                {
                    b.boneIndex[0] = r < kRings / 2 ? 0 : 1;
                    b.weight[0] = 1;
                }
            }
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_IndexBuffer.clear();
        data.m_SubMeshes.clear();
        for (int r = 0; r + 1 < kRings; ++r)
            for (int s = 0; s < kSegments; ++s)
            {
                const uint16_t a = uint16_t(r * kSegments + s), b = uint16_t(r * kSegments + (s + 1) % kSegments);
                for (uint16_t index : {a, b, uint16_t(b + kSegments), a, uint16_t(b + kSegments), uint16_t(a + kSegments)})
                {
                    const size_t at = data.m_IndexBuffer.size();
                    data.m_IndexBuffer.resize_initialized(at + 2, 0);
                    std::memcpy(&data.m_IndexBuffer[at], &index, 2);
                }
            }
        SubMesh sm;
        sm.indexCount = uint32_t(data.m_IndexBuffer.size() / 2);
        sm.vertexCount = count;
        data.m_SubMeshes.push_back(sm);
        Matrix4x4f bind[2];
        bind[0].SetTranslate(Vector3f(0, 0.9f, 0)); // the inverse of bone 0's rest place
        bind[1].SetIdentity();
        mesh->SetBindPoses(bind, 2);
        mesh->SetBoneWeights(skin.data(), skin.size());
        // "Flare": one frame at full weight 100 doubling the top ring's radius.
        BlendShapeData& shapes = mesh->GetWritableBlendShapeData();
        for (int s = 0; s < kSegments; ++s)
        {
            const float angle = 6.2831853f * float(s) / float(kSegments);
            BlendShapeVertex moved;
            moved.vertex = Vector3f(0.2f * std::cos(angle), 0, 0.2f * std::sin(angle));
            moved.index = uint32_t((kRings - 1) * kSegments + s);
            shapes.vertices.push_back(moved);
        }
        MeshBlendShape shape;
        shape.vertexCount = kSegments;
        shapes.shapes.push_back(shape);
        shapes.fullWeights.push_back(100);
        MeshBlendShapeChannel channel;
        channel.name.assign("Flare", kMemGeometry);
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        mesh->UpdateVertexFormat(); // positions in a stream of their own, as loaded skinned meshes
        mesh->SetChannelsDirty((1u << kShaderChannelVertex) | (1u << kShaderChannelColor), true);
        mesh->RecalculateBounds();
        return mesh;
    }

    RGBA8Image DrawTube(float flare, bool onDevice);
};

// The tube under its two bones, skinned by the frame's pass and drawn; returns the frame.
RGBA8Image SkinnedMeshRendererGLESTest::DrawTube(float flare, bool onDevice)
{
    Shader* shader = BakeAndLoadShader(
        "Test/SkinColor", glestest::ColorShaderText("Test/SkinColor", "Cull Off ZTest Always ZWrite Off"), "skin");
    if (shader == nullptr || !shader->IsSupported())
    {
        ADD_FAILURE() << "the shader did not load";
        return RGBA8Image();
    }
    Material* material = Material::CreateMaterial(*shader, 0);
    Mesh* mesh = MakeTube();
    m_Assets.insert(m_Assets.end(), {material, mesh, shader});
    EXPECT_EQ(mesh->GetVertexData().GetStream(0).stride, 12u);

    Transform& lower = MakeTransform("Lower");
    lower.SetPosition(Vector3f(0, -0.9f, 0));
    Transform& upper = MakeTransform("Upper");
    upper.SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), -0.87266f)); // 50 degrees, leaning right
    Transform& body = MakeTransform("Body");
    std::string error;
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(
        AddComponent(*body.GetGameObjectPtr(), SkinnedMeshRenderer::GetClassIDStatic(), nullptr, &error));
    if (renderer == nullptr)
    {
        ADD_FAILURE() << error;
        return RGBA8Image();
    }
    renderer->SetMesh(mesh);
    dynamic_array<PPtr<Transform>> bones;
    bones.push_back(PPtr<Transform>(&lower));
    bones.push_back(PPtr<Transform>(&upper));
    renderer->SetBones(bones);
    renderer->SetQuality(2);
    renderer->SetBlendShapeWeight(0, flare);
    renderer->SetMaterial(PPtr<Material>(material), 0);
    renderer->BecameVisible();
    EXPECT_EQ(renderer->DoesQualifyForGPUSkinning(), onDevice);

    const uint32_t skinnedOnDevice = device->GetFrameStats().GetDeviceSkinnedMeshes();
    dynamic_array<SkinnedMeshRenderer*> prepared;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateRender, &prepared);
    EXPECT_EQ(prepared.size(), 1u);
    EXPECT_EQ(renderer->HasPendingSkinning(), !onDevice); // a geometry job on the CPU path
    EXPECT_EQ(device->GetFrameStats().GetDeviceSkinnedMeshes(), skinnedOnDevice + (onDevice ? 1 : 0));

    Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];
    const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, 0);
    if (channels == nullptr)
    {
        ADD_FAILURE() << "no pass";
        return RGBA8Image();
    }
    const uint32_t calls = device->GetFrameStats().GetDrawStats().calls;
    renderer->Render(0, *channels);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, calls + 1);
    EXPECT_FALSE(renderer->HasPendingSkinning());
    renderer->BecameInvisible();
    return Frame();
}

TEST_F(SkinnedMeshRendererGLESTest, ATubeBentByItsUpperBoneIsDrawnFromTheSkinnedStream)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        EXPECT_TRUE(korvotest::MatchesGolden(DrawTube(100, false), kGoldenDir, "bent_tube", kGoldenTolerance));
    }
}

// Level 2 skins by transform feedback when the project allows it (and no blend shape is active):
// the same picture as the CPU's. The pass prepares the mesh before its first upload, which renews
// its skin source: the device must get the renewed one.
TEST_F(SkinnedMeshRendererGLESTest, TheDeviceSkinsTheTubeAsTheCPUDoes)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartSession(glestest::kGLESLevels[1]));
    if (!GetGraphicsCaps().hasGPUSkinning)
        GTEST_SKIP() << "the driver has no transform feedback";
    const RGBA8Image cpu = DrawTube(0, false);
    ASSERT_TRUE(StartSession(glestest::kGLESLevels[1]));
    PlayerSettings* settings = ProduceObject<PlayerSettings>();
    settings->gpuSkinning = true;
    SetManagerPtrInContext(kPlayerSettings, settings);
    const RGBA8Image gpu = DrawTube(0, true);
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    DestroySingleObject(settings);
    ASSERT_EQ(cpu.pixels.size(), gpu.pixels.size());
    int worst = 0, lit = 0;
    for (size_t i = 0; i < cpu.pixels.size(); ++i)
    {
        worst = std::max(worst, std::abs(int(cpu.pixels[i]) - int(gpu.pixels[i])));
        lit += (i % 4 == 2 && cpu.pixels[i] > 100) ? 1 : 0;
    }
    EXPECT_LE(worst, kGoldenTolerance);
    EXPECT_GT(lit, 500); // the tube is there
}
