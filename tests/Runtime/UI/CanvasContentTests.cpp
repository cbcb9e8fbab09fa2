// Canvas content: collecting renderers and nested canvases into the instruction list, event
// numbering, the per-frame batch update, overlay drawing and the batches handed to cameras, with
// the draw stream checked against text goldens (KORVO_UPDATE_GOLDENS=1 rewrites them).
#include "Runtime/UI/Canvas.h"

#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "tests/Shared/TestScreenManager.h"
#include "tests/Shared/TextGolden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
// A recording device that also writes one canonical line per DrawBuffers: the pass state, the
// canvas properties of the last copied sheet, the range, a hash of the buffers, the matrices and
// the viewport.
class DrawStreamDevice : public RecordingGfxDevice
{
public:
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        RecordingGfxDevice::SetShaderPropertiesCopied(properties);
        m_Properties.CopyFrom(properties);
    }
    void DrawBuffers(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns& channels) override
    {
        RecordingGfxDevice::DrawBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
        std::string line = "draw state#" + std::to_string(IdOf(CurrentBlendState()));
        line += " tex " + Texture() + " add " + Vector("_TextureSampleAdd") + " clip " + Vector("_ClipRect");
        for (int r = 0; r < rangeCount; ++r)
        {
            const DrawBuffersRange& range = ranges[r];
            line += " idx " + std::to_string(range.firstIndexByte) + "+" + std::to_string(range.indexCount) + " vtx " +
                    std::to_string(range.baseVertex) + "+" + std::to_string(range.vertexCount);
            line += " hash " + Hash(indices, streamCount > 0 ? streams[0].buffer : nullptr, range);
        }
        line += "\n  world " + Matrix(GetWorldMatrix()) + "\n  view " + Matrix(GetViewMatrix()) + "\n  proj " +
                Matrix(GetProjectionMatrix());
        const RectInt vp = GetViewport();
        line += "\n  viewport " + std::to_string(vp.x) + " " + std::to_string(vp.y) + " " + std::to_string(vp.width) +
                " " + std::to_string(vp.height) + "\n";
        stream += line;
    }

    std::string stream;

private:
    static std::string Num(float v)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.4g", double(v) == 0.0 ? 0.0 : double(v));
        return buffer;
    }
    std::string Vector(const char* name) const
    {
        const int offset = m_Properties.FindPropertyOffset(Vistrel::FastPropertyName(name), ShaderPropertySheet::kVector);
        if (offset < 0)
            return "-";
        const Vector4f& v = *m_Properties.GetVectorAt(offset);
        return "(" + Num(v.x) + " " + Num(v.y) + " " + Num(v.z) + " " + Num(v.w) + ")";
    }
    std::string Texture() const
    {
        const int offset = m_Properties.FindPropertyOffset(UI::kUIMainTex, ShaderPropertySheet::kTexture);
        if (offset < 0)
            return "-";
        return std::to_string(m_Properties.GetTexturePropertyAt(offset)->texEnv.textureID) + " " +
               Vector("_MainTex_TexelSize");
    }
    static std::string Matrix(const Matrix4x4f& m)
    {
        std::string out;
        for (int i = 0; i < 16; ++i)
            out += (i ? " " : "") + Num(m.m_Data[i]);
        return out;
    }
    // FNV-1a over the drawn indices and the vertices they reach.
    std::string Hash(GfxBuffer* indices, GfxBuffer* vertices, const DrawBuffersRange& range) const
    {
        uint32_t h = 2166136261u;
        auto mix = [&h](const std::vector<uint8_t>& bytes, size_t from, size_t count) {
            for (size_t k = from; k < from + count && k < bytes.size(); ++k)
                h = (h ^ bytes[k]) * 16777619u;
        };
        if (indices != nullptr)
            mix(BufferBytes(indices), range.firstIndexByte, size_t(range.indexCount) * 2);
        if (vertices != nullptr)
            mix(BufferBytes(vertices), size_t(range.baseVertex) * 60, size_t(range.vertexCount) * 60);
        char buffer[16];
        std::snprintf(buffer, sizeof(buffer), "%08x", h);
        return buffer;
    }

    ShaderPropertySheet m_Properties;
};

class CanvasContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartUITestWorldOnce();
        Vistrel::CommonPropertyNames::StaticInitialize();
        screen.width = 1000;
        screen.height = 400;
        SetScreenManager(&screen);
        device = new DrawStreamDevice();
        SetGfxDevice(device);
        CreateJobQueue("UI Content Jobs", "UI Content Worker", 1);
        shaderA = MakeShader("Test/UI A", Pass("Blend SrcAlpha OneMinusSrcAlpha"));
        shaderB = MakeShader("Test/UI B", Pass("Blend One One") + Pass("Blend One Zero"));
        materialA = Korvo::Material::CreateMaterial(*shaderA, 0, false);
        materialB = Korvo::Material::CreateMaterial(*shaderB, 0, false);
        objects.push_back(materialA);
        objects.push_back(materialB);
        canvas = MakeCanvas("Canvas", nullptr);
    }
    void TearDown() override
    {
        // The batch jobs of the last update read the objects; they finish before anything is destroyed.
        for (Canvas* c : canvases)
            c->WaitOnBatchGeneration();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            uitest::DestroyHierarchy(*it);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroySingleObject(*it);
        DestroyJobQueue();
        SetGfxDevice(nullptr);
        delete device;
        SetScreenManager(nullptr);
    }

    static std::string Pass(const std::string& state)
    {
        return "Pass { " + state +
               " Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } } } ";
    }
    Shader* MakeShader(const char* name, const std::string& passes)
    {
        Shader* shader = ProduceObject<Shader>();
        EXPECT_TRUE(shader->SetScript(std::string("Shader \"") + name + "\" { SubShader { " + passes + " } }"));
        objects.push_back(shader);
        return shader;
    }
    Canvas* MakeCanvas(const char* name, Transform* parent, Canvas::RenderMode mode = Canvas::kScreenSpaceOverlay,
                       Camera* camera = nullptr)
    {
        Canvas* c = uitest::MakeCanvasObject(name, parent, mode, camera);
        canvases.push_back(c);
        if (parent == nullptr)
            roots.push_back(TransformOfCanvas(c));
        return c;
    }
    static Transform* TransformOfCanvas(Canvas* c) { return static_cast<Transform*>(c->GetGameObject().QueryComponentTransform()); }
    // A quad element at (x, y) of size (w, h) in its parent's space, drawn with material and colour.
    CanvasRenderer* MakeQuad(const char* name, Transform* parent, float x, float y, float w, float h,
                             Korvo::Material* material, ColorRGBAf color = ColorRGBAf(1, 1, 1, 1))
    {
        return uitest::MakeQuadElement(name, parent, x, y, w, h, material, nullptr, color, objects);
    }
    // The frame's update of every listed canvas, then the jobs finished.
    void Update()
    {
        for (Canvas* c : UI::GetCanvasManager().GetCanvasList())
        {
            c->UpdateBatches(false);
            c->WaitOnBatchGeneration();
        }
    }
    std::vector<int> EventIndexes(const std::vector<CanvasRenderer*>& renderers) const
    {
        std::vector<int> out;
        for (CanvasRenderer* r : renderers)
            out.push_back(r->GetHandle(CanvasRenderer::kMainInstruction).eventIndex);
        return out;
    }
    // One letter per instruction of c: R renderer main, P pop, N nested placeholder.
    static std::string InstructionKinds(Canvas& c)
    {
        std::string out;
        const UI::CanvasData& data = c.GetCanvasData();
        for (size_t k = 0; k < data.instructions.size(); ++k)
        {
            char kind = data.instructions[k].placeholder ? 'N' : '?';
            for (const UI::CanvasHandle* h : data.handles)
                if (h != nullptr && h->instructionIndex == int(k))
                    kind = 'R';
            out += kind;
        }
        return out;
    }

    TestScreenManager screen;
    DrawStreamDevice* device = nullptr;
    Shader* shaderA = nullptr;
    Shader* shaderB = nullptr;
    Korvo::Material* materialA = nullptr;
    Korvo::Material* materialB = nullptr;
    Canvas* canvas = nullptr;
    std::vector<Transform*> roots;
    std::vector<Canvas*> canvases;
    std::vector<Object*> objects;
};

TEST_F(CanvasContentTest, CollectsRenderersAndNestedCanvasesInHierarchyOrder)
{
    Transform* root = TransformOfCanvas(canvas);
    CanvasRenderer* a = MakeQuad("A", root, 0, 0, 10, 10, materialA);
    Canvas* n1 = MakeCanvas("N1", root);
    CanvasRenderer* n1a = MakeQuad("N1a", TransformOfCanvas(n1), 0, 0, 10, 10, materialA);
    CanvasRenderer* n1b = MakeQuad("N1b", TransformOfCanvas(n1), 20, 0, 10, 10, materialA);
    CanvasRenderer* b = MakeQuad("B", root, 40, 0, 10, 10, materialA);
    Canvas* n2 = MakeCanvas("N2", root);
    CanvasRenderer* n2a = MakeQuad("N2a", TransformOfCanvas(n2), 0, 0, 10, 10, materialA);
    // An inactive renderer gets nothing; a pop instruction follows the descendants.
    CanvasRenderer* hidden = MakeQuad("Hidden", root, 0, 0, 10, 10, materialA);
    hidden->GetGameObject().Deactivate(kNormalDeactivate);
    CanvasRenderer* popper = MakeQuad("Popper", root, 0, 0, 10, 10, materialA);
    popper->SetHasPopInstruction(true);
    popper->SetPopMaterialCount(1);
    popper->SetPopMaterial(materialA, 0);
    CanvasRenderer* inner = MakeQuad("Inner", static_cast<Transform*>(popper->GetGameObject().QueryComponentTransform()), 0, 0, 5, 5, materialA);

    Update();
    EXPECT_EQ(InstructionKinds(*canvas), "RNRNRRR") << "A, N1, B, N2, Popper, Inner, Popper's pop";
    EXPECT_EQ(popper->GetHandle(CanvasRenderer::kPopInstruction).instructionIndex, 6);
    EXPECT_EQ(inner->GetHandle(CanvasRenderer::kMainInstruction).instructionIndex, 5);
    EXPECT_FALSE(hidden->IsAttached());
    EXPECT_EQ(canvas->GetNestedCanvases(), (std::vector<Canvas*>{n1, n2}));
    EXPECT_EQ(InstructionKinds(*n1), "RR");
    EXPECT_EQ(EventIndexes({a, n1a, n1b, b, n2a, popper, inner}), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // Moving N2 before A renumbers after the next rebuild.
    TransformOfCanvas(n2)->SetSiblingIndexInternal(0, true);
    canvas->SetDirty(Canvas::kOrderDirty);
    Update();
    EXPECT_EQ(canvas->GetNestedCanvases(), (std::vector<Canvas*>{n2, n1}));
    EXPECT_EQ(EventIndexes({n2a, a, n1a, n1b, b}), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(CanvasContentTest, MinimumBucketSize)
{
    EXPECT_EQ(canvas->CalculateMinBucketSize(), 100) << "1000 x 400 at the default 0.1";
    Transform* plain = uitest::MakePlain("Plain", nullptr);
    roots.push_back(plain);
    Canvas* bare = ProduceObject<Canvas>();
    plain->GetGameObject().AddComponentInternal(bare);
    EXPECT_EQ(bare->CalculateMinBucketSize(), 120);
}

TEST_F(CanvasContentTest, AlphaZeroDrawsNothingButNestedCanvasesStillUpdate)
{
    Transform* root = TransformOfCanvas(canvas);
    MakeQuad("A", root, 0, 0, 10, 10, materialA);
    Canvas* nested = MakeCanvas("Nested", root);
    UI::CanvasGroup* group = ProduceObject<UI::CanvasGroup>();
    root->GetGameObject().AddComponentInternal(group);
    group->SetAlpha(0.0f);
    MakeQuad("Inner", TransformOfCanvas(nested), 0, 0, 10, 10, materialA);
    Update();
    EXPECT_TRUE(canvas->GetBatches().batches.empty());
    EXPECT_EQ(InstructionKinds(*nested), "R") << "the nested canvas rebuilt its list";
    EXPECT_EQ(nested->GetDirtyBits(), 0);
    device->Log().Clear();
    UI::GetCanvasManager().RenderOverlays(0);
    EXPECT_EQ(device->Log().Filter({"DrawBuffers"}).Size(), 0u);
}

TEST_F(CanvasContentTest, OverlayDrawStream)
{
    Transform* root = TransformOfCanvas(canvas);
    MakeQuad("A", root, 0, 0, 100, 100, materialA, ColorRGBAf(1, 0, 0, 1));
    MakeQuad("B", root, 200, 0, 100, 100, materialB, ColorRGBAf(0, 1, 0, 1));
    MakeQuad("C", root, 50, 50, 100, 100, materialA, ColorRGBAf(0, 0, 1, 0.5f)); // over A: joins its draw
    CanvasRenderer* clipped = MakeQuad("Clipped", root, 400, 0, 100, 100, materialA);
    clipped->EnableRectClipping(Rectf(410, 10, 50, 60));
    Canvas* nested = MakeCanvas("Nested", root);
    MakeQuad("Inner", TransformOfCanvas(nested), 600, 0, 50, 50, materialB);
    // A second overlay on display 1 is not drawn on display 0.
    Canvas* other = MakeCanvas("Other", nullptr);
    other->SetTargetDisplay(1);
    MakeQuad("Elsewhere", TransformOfCanvas(other), 0, 0, 10, 10, materialA);
    Update();

    device->stream.clear();
    device->Log().Clear();
    UI::GetCanvasManager().RenderOverlays(0);
    // Batches: A (A+C, then Clipped), nested (Inner: 2 passes), B (2 passes).
    EXPECT_EQ(device->Log().Filter({"DrawBuffers"}).Size(), 6u);
    korvotest::ExpectTextGolden("tests/Runtime/UI/Goldens/OverlayDrawStream.txt", device->stream);
}

TEST_F(CanvasContentTest, OverlayWithoutBatchesStillDrawsItsNestedCanvases)
{
    Canvas* nested = MakeCanvas("Nested", TransformOfCanvas(canvas));
    MakeQuad("Inner", TransformOfCanvas(nested), 0, 0, 10, 10, materialA);
    Update();
    ASSERT_TRUE(canvas->GetBatches().batches.empty() || canvas->GetBatches().batches[0].nestedCanvas);
    device->Log().Clear();
    UI::GetCanvasManager().RenderOverlays(0);
    EXPECT_EQ(device->Log().Filter({"DrawBuffers"}).Size(), 1u);
}

TEST_F(CanvasContentTest, CameraCanvasesBecomeIntermediateRenderers)
{
    Camera* camera = cameratest::MakeCamera("UI Camera");
    roots.push_back(&cameratest::TransformOf(*camera));
    Canvas* first = MakeCanvas("First", nullptr, Canvas::kScreenSpaceCamera, camera);
    first->SetSortingOrder(3);
    Transform* firstRoot = TransformOfCanvas(first);
    MakeQuad("A", firstRoot, 0, 0, 10, 10, materialA);
    MakeQuad("B", firstRoot, 20, 0, 10, 10, materialB);
    CanvasRenderer* c = MakeQuad("C", firstRoot, 40, 0, 10, 10, materialA);
    c->EnableRectClipping(Rectf(40, 0, 5, 5));
    Canvas* second = MakeCanvas("Second", nullptr, Canvas::kScreenSpaceCamera, camera);
    MakeQuad("D", TransformOfCanvas(second), 0, 0, 10, 10, materialA);
    Update();

    int sequence = 0;
    first->EmitWorldGeometry(camera, sequence, false);
    second->EmitWorldGeometry(camera, sequence, false);
    EXPECT_EQ(sequence, 3) << "one per batch across both canvases";
    IntermediateRenderers* list = camera->GetIntermediateRenderersPtr();
    ASSERT_NE(list, nullptr);
    const int before = 0;
    ASSERT_EQ(list->GetRendererCount(), before + 3);
    std::vector<int> priorities;
    std::vector<size_t> subBatches;
    std::vector<uint32_t> keys;
    for (int k = before; k < list->GetRendererCount(); ++k)
    {
        auto* r = static_cast<CanvasBatchIntermediateRenderer*>(list->GetSceneNodes()[k].renderer);
        priorities.push_back(r->GetDistanceSortPriority());
        subBatches.push_back(r->GetSubBatchCount());
        keys.push_back(r->GetSortingKey());
    }
    EXPECT_EQ(priorities, (std::vector<int>{1, 2, 3}));
    // Material IDs order the first canvas's batches; A and clipped C are two draws of one batch.
    const bool aFirst = materialA->GetInstanceID() < materialB->GetInstanceID();
    EXPECT_EQ(subBatches, aFirst ? (std::vector<size_t>{2, 1, 1}) : (std::vector<size_t>{1, 2, 1}));
    EXPECT_EQ(keys[0], ((0u << 16) ^ 0x80000000u) | uint32_t(3 + 32768));
    EXPECT_EQ(keys[2], 0x80000000u | 32768u);

    // Each sub-batch is one draw when the camera renders the renderer.
    device->Log().Clear();
    auto* r0 = static_cast<CanvasBatchIntermediateRenderer*>(list->GetSceneNodes()[aFirst ? 0 : 1].renderer);
    ChannelAssigns channels;
    r0->Render(0, channels);
    EXPECT_EQ(device->Log().Filter({"DrawBuffers"}).Size(), 2u);
    // The whole pass as the camera draws it, renderer by renderer.
    device->stream.clear();
    for (int k = 0; k < list->GetRendererCount(); ++k)
        static_cast<CanvasBatchIntermediateRenderer*>(list->GetSceneNodes()[k].renderer)->Render(0, channels);
    korvotest::ExpectTextGolden("tests/Runtime/UI/Goldens/CameraDrawStream.txt", device->stream);

    // A disabled camera gets nothing unless forced.
    camera->SetEnabled(false);
    sequence = 0;
    first->EmitWorldGeometry(camera, sequence, false);
    EXPECT_EQ(sequence, 0);
    first->EmitWorldGeometry(camera, sequence, true);
    EXPECT_EQ(sequence, 2);
}
} // namespace
