// The first drawn mesh on Mesa: a cube mesh with a colour per face in two sub-meshes, shown by a
// MeshRenderer with one material per sub-mesh (a GLSL shader tinting the vertex colours), drawn
// through the OpenGL ES device at feature levels 1 and 2. The mesh uploads itself to the device,
// each material sets up its pass and the renderer draws its sub-mesh; the frame is compared with a
// golden image and a few pixels with colours computed here.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GLESGoldenFixture.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Korvo::Material;

namespace
{
void RegisterMeshRendererGLESClasses()
{
    RegisterShaderAssetClasses();
    RegisterClass_Transform();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
}
const bool kClassesAdded = (shadertest::ExtraClasses() = &RegisterMeshRendererGLESClasses, true);

constexpr const char kGoldenDir[] = "tests/Runtime/Graphics/Mesh/golden";
constexpr int kGoldenTolerance = 1;

// The cube's faces: the corner positions (x, y, z in 0..1, from the face's corner bits) and colour.
struct Face
{
    int corners[4]; // bit 0: x, bit 1: y, bit 2: z
    ColorRGBA32 color;
};
const Face kFaces[6] = {
    {{0, 2, 3, 1}, ColorRGBA32(255, 0, 0, 255)},   // z = 0
    {{4, 5, 7, 6}, ColorRGBA32(0, 255, 0, 255)},   // z = 1
    {{0, 1, 5, 4}, ColorRGBA32(0, 0, 255, 255)},   // y = 0
    {{2, 6, 7, 3}, ColorRGBA32(255, 255, 0, 255)}, // y = 1
    {{0, 4, 6, 2}, ColorRGBA32(0, 255, 255, 255)}, // x = 0
    {{1, 3, 7, 5}, ColorRGBA32(255, 0, 255, 255)}, // x = 1
};
} // namespace

class MeshRendererGLESTest : public glestest::GLESGoldenFixture<ShaderAssetFixture>
{
protected:
    MeshRendererGLESTest() { (void)kClassesAdded; }

    bool StartSession(const glestest::GLESLevel& level)
    {
        EndSession();
        if (!OpenSession(level))
            return false;
        // Orthographic, square pixels on the 2:1 surface.
        Matrix4x4f projection;
        projection.SetIdentity();
        projection.Get(0, 0) = float(m_Session->Height()) / float(m_Session->Width());
        projection.Get(2, 2) = -1.0f; // larger z is farther (a right-handed view)
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(identity);
        BeginBlackFrame();
        return true;
    }
    Shader* MakeShader()
    {
        return BakeAndLoadShader(
            "Test/MeshColor", glestest::ColorShaderText("Test/MeshColor", "Cull Off ZTest LEqual ZWrite On"), "shader");
    }

    // A cube of side 1 centred on the origin, a colour per face; sub-mesh 0 holds faces 0..2 and
    // sub-mesh 1 faces 3..5.
    Mesh* MakeCube()
    {
        Mesh* mesh = ProduceObject<Mesh>();
        mesh->SetName("Cube");
        mesh->ResizeVertices(24, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
        StrideIterator<Vector3f> p = mesh->GetVertexData().MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        StrideIterator<ColorRGBA32> c = mesh->GetVertexData().MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k)
            {
                const int corner = kFaces[f].corners[k];
                p[f * 4 + k] = Vector3f((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                        (corner & 4) ? 0.5f : -0.5f);
                c[f * 4 + k] = kFaces[f].color;
            }
        SharedMeshData& data = mesh->GetWritableSharedMeshData();
        data.m_IndexBuffer.clear();
        data.m_SubMeshes.clear();
        for (int s = 0; s < 2; ++s)
        {
            SubMesh sm;
            sm.firstByte = uint32_t(data.m_IndexBuffer.size());
            sm.indexCount = 18;
            sm.vertexCount = 24;
            for (int f = s * 3; f < s * 3 + 3; ++f)
                for (int k : {0, 1, 2, 0, 2, 3})
                {
                    const uint16_t index = uint16_t(f * 4 + k);
                    const size_t at = data.m_IndexBuffer.size();
                    data.m_IndexBuffer.resize_initialized(at + 2, 0);
                    std::memcpy(&data.m_IndexBuffer[at], &index, 2);
                }
            data.m_SubMeshes.push_back(sm);
        }
        mesh->SetChannelsDirty((1u << kShaderChannelVertex) | (1u << kShaderChannelColor), true);
        mesh->RecalculateBounds();
        return mesh;
    }
};

TEST_F(MeshRendererGLESTest, FirstDrawnMeshACubeOfTwoSubMeshesWithAMaterialEach)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        Shader* shader = MakeShader();
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->IsSupported());
        Mesh* mesh = MakeCube();
        Material* materials[2] = {Material::CreateMaterial(*shader, 0), Material::CreateMaterial(*shader, 0)};
        materials[1]->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
        MeshRenderer* renderer = ProduceObject<MeshRenderer>();
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer->SetMaterialCount(2);
        for (int i = 0; i < 2; ++i)
            renderer->SetMaterial(PPtr<Material>(materials[i]), i);
        m_Assets = {renderer, materials[0], materials[1], mesh, shader};

        // Turned so that three faces show: 35 degrees about x, then 45 about y, a little smaller.
        Matrix4x4f world;
        const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.785398f) *
                                 AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.610865f);
        world.SetTRS(Vector3f(0, 0, 0), turn, Vector3f(1.1f, 1.1f, 1.1f));
        device->SetWorldMatrix(world);

        const uint32_t calls = device->GetFrameStats().GetDrawStats().calls;
        for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        {
            Material* material = renderer->GetMaterial(i);
            ASSERT_NE(material, nullptr);
            Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];
            const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, 0);
            ASSERT_NE(channels, nullptr);
            renderer->Render(renderer->GetSubsetIndex(i), *channels);
        }
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, calls + 2);

        // The corners stay clear; the centre shows one of the cube's faces at full or half tint.
        const int w = m_Session->Width(), h = m_Session->Height();
        for (const auto& at : {std::pair<int, int>{2, 2}, std::pair<int, int>{w - 3, h - 3}})
            EXPECT_EQ(Pixel(at.first, at.second), (std::vector<int>{0, 0, 0, 255}));
        // The three near faces show with their tints: z = 1 (sub-mesh 0, full), y = 1 and x = 0
        // (sub-mesh 1, half); the far faces are hidden by the depth test (but where edges meet).
        const RGBA8Image frame = Frame();
        const struct
        {
            const char* face;
            std::vector<int> color;
            bool shown;
        } kExpected[] = {
            {"z = 1", {0, 255, 0, 255}, true},    {"y = 1", {128, 128, 0, 255}, true},
            {"x = 0", {0, 128, 128, 255}, true},  {"z = 0", {255, 0, 0, 255}, false},
            {"y = 0", {0, 0, 128, 255}, false},   {"x = 1", {128, 0, 128, 255}, false},
        };
        for (const auto& e : kExpected)
        {
            int count = 0;
            for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
            {
                bool near = true;
                for (size_t ch = 0; ch < 4; ++ch)
                    near = near && std::abs(int(frame.pixels[i + ch]) - e.color[ch]) <= kGoldenTolerance + 1;
                count += near ? 1 : 0;
            }
            if (e.shown)
                EXPECT_GT(count, 500) << e.face;
            else
                EXPECT_LE(count, 4) << e.face; // a few silhouette pixels where near and far faces meet
        }
        EXPECT_TRUE(korvotest::MatchesGolden(Frame(), kGoldenDir, "first_mesh", kGoldenTolerance));
    }
}

// Three turned cubes drawn as a run of renderers are merged into one dynamic batch per material
// pass; the picture is the one the same instances give drawn one by one (mirrored instances are
// never batched, and the pass culls nothing). An immediate-mode quad of four colours is drawn in
// the corner on top.
TEST_F(MeshRendererGLESTest, BatchedCubesLookLikeSingleDrawsAndAnImmediateQuadShowsItsColours)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        Shader* shader = MakeShader();
        ASSERT_NE(shader, nullptr);
        Mesh* mesh = MakeCube();
        Material* materials[2] = {Material::CreateMaterial(*shader, 0), Material::CreateMaterial(*shader, 0)};
        materials[1]->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
        m_Assets = {materials[0], materials[1], mesh, shader};
        std::vector<MeshRenderer*> renderers;
        for (int i = 0; i < 3; ++i)
        {
            MeshRenderer* r = ProduceObject<MeshRenderer>();
            r->SetSharedMesh(PPtr<Mesh>(mesh));
            renderers.push_back(r);
            m_Assets.insert(m_Assets.begin(), r);
        }
        const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.785398f) *
                                 AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.610865f);
        Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];

        auto drawScene = [&](int transformType) {
            device->SetViewport(RectInt(0, 0, m_Session->Width(), m_Session->Height()));
            device->Clear(7, ColorRGBAf(0, 0, 0, 1), 1, 0);
            for (int sub = 0; sub < 2; ++sub)
            {
                const ChannelAssigns* channels = materials[sub]->SetPassFast(pass, g_SharedPassContext, shader, 0);
                ASSERT_NE(channels, nullptr);
                RenderMultipleMeshEntry entries[3];
                for (int i = 0; i < 3; ++i)
                {
                    entries[i].worldMatrix.SetTRS(Vector3f(-1.1f + 1.1f * i, 0.1f * i, 0), turn,
                                                  Vector3f(0.6f, 0.6f, 0.6f));
                    entries[i].transformType = transformType;
                    entries[i].renderer = renderers[size_t(i)];
                    entries[i].subsetIndex = sub;
                }
                renderers[0]->RenderMultiple(entries, 3, *channels);
            }
            // The quad: red, green, blue and white corners, in the upper left.
            const ChannelAssigns* channels = materials[0]->SetPassFast(pass, g_SharedPassContext, shader, 0);
            ASSERT_NE(channels, nullptr);
            Matrix4x4f identity;
            device->SetWorldMatrix(identity);
            const float corners[4][2] = {{-1.9f, 0.55f}, {-1.9f, 0.95f}, {-1.3f, 0.95f}, {-1.3f, 0.55f}};
            const float colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
            device->ImmediateBegin(kPrimitiveQuads, channels);
            for (int k = 0; k < 4; ++k)
            {
                device->ImmediateColor(colours[k][0], colours[k][1], colours[k][2], 1);
                device->ImmediateVertex(corners[k][0], corners[k][1], -0.5f);
            }
            device->ImmediateEnd();
        };

        device->ResetFrameStats();
        drawScene(0);
        const RGBA8Image batched = Frame();
        EXPECT_EQ(device->GetFrameStats().GetDynamicBatching().batches, 2u);
        EXPECT_EQ(device->GetFrameStats().GetDynamicBatching().objects, 6u);
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 3u); // two batches and the quad

        device->ResetFrameStats();
        drawScene(kTransformOddNegativeScale);
        const RGBA8Image single = Frame();
        EXPECT_EQ(device->GetFrameStats().GetDynamicBatching().batches, 0u);
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 7u);
        ASSERT_EQ(batched.pixels.size(), single.pixels.size());
        int differing = 0;
        for (size_t i = 0; i < batched.pixels.size(); ++i)
            differing += std::abs(int(batched.pixels[i]) - int(single.pixels[i])) > kGoldenTolerance;
        EXPECT_EQ(differing, 0);

        // The quad's corners keep their own colours (the quad is drawn as two triangles).
        const int w = m_Session->Width(), h = m_Session->Height();
        const int left = int((1 - 1.85f * float(h) / float(w)) * 0.5f * float(w)); // x = -1.85 in pixels
        const std::vector<int> nearRed = Pixel(left, int((0.6f + 1) * 0.5f * float(h)));
        EXPECT_GT(nearRed[0], 180) << nearRed[0] << " " << nearRed[1] << " " << nearRed[2];
        EXPECT_LT(nearRed[1], 100);
        EXPECT_TRUE(korvotest::MatchesGolden(batched, kGoldenDir, "batched_cubes", kGoldenTolerance));
    }
}
