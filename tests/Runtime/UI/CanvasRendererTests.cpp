// Canvas renderers and canvas groups: the dirty bits each setter records, queuing with the canvas
// manager, the sync into the main and pop instructions, the potential counts, material bounds,
// transform changes on pixel-perfect and plain canvases, canvas data slots and the stored layouts.
#include "Runtime/UI/CanvasRenderer.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "tests/Shared/TestScreenManager.h"
#include "tests/Shared/TypeTreeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
// A mesh of `submeshes` quads over 4 shared vertices (each sub-mesh 6 indices, 4 vertices).
Mesh* MakeUIQuadMesh(int submeshes)
{
    Mesh* mesh = ProduceObject<Mesh>();
    const Vector3f corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}};
    mesh->SetVertices(corners, 4);
    mesh->SetSubMeshCount(unsigned(submeshes), false);
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int s = 0; s < submeshes; ++s)
        mesh->SetIndices(quad, 6, s, kPrimitiveTriangles);
    return mesh;
}

class CanvasRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartUITestWorldOnce();
        screen.width = 800;
        screen.height = 600;
        SetScreenManager(&screen);
        canvasRect = uitest::MakeRect("Canvas", nullptr, false);
        canvas = ProduceObject<Canvas>();
        canvasRect->GetGameObject().AddComponentInternal(canvas);
        canvas->SetRenderMode(Canvas::kScreenSpaceOverlay);
        canvasRect->GetGameObject().Activate();
    }
    void TearDown() override
    {
        uitest::DestroyHierarchy(canvasRect);
        for (Object* o : objects)
            DestroySingleObject(o);
        SetScreenManager(nullptr);
    }

    // An element under `parent` (the canvas when null) with an attached renderer whose bits are synced away.
    CanvasRenderer* MakeElement(const char* name, Transform* parent = nullptr)
    {
        UI::RectTransform* rect = uitest::MakeRect(name, parent != nullptr ? parent : canvasRect);
        CanvasRenderer* renderer = ProduceObject<CanvasRenderer>();
        rect->GetGameObject().AddComponentInternal(renderer);
        renderer->AttachToCanvas(fence, canvas, CanvasRenderer::kMainInstruction);
        renderer->SyncDirtyElements(fence);
        UI::GetCanvasManager().RemoveAllDirtyRenderers(canvas);
        return renderer;
    }
    bool IsQueued(CanvasRenderer* renderer) const
    {
        const UI::CanvasManager::DirtyList* list = UI::GetCanvasManager().GetDirtyRenderers(canvas);
        return list != nullptr && std::find(list->begin(), list->end(), renderer) != list->end();
    }
    UI::UIInstruction& InstructionOf(CanvasRenderer* renderer, CanvasRenderer::InstructionType type)
    {
        const UI::CanvasHandle& handle = renderer->GetHandle(type);
        return handle.data->instructions[size_t(handle.instructionIndex)];
    }
    Korvo::Material* MakeUIMaterial()
    {
        Korvo::Material* material = ProduceObject<Korvo::Material>();
        objects.push_back(material);
        return material;
    }
    Mesh* MakeMesh(int submeshes)
    {
        Mesh* mesh = MakeUIQuadMesh(submeshes);
        objects.push_back(mesh);
        return mesh;
    }

    TestScreenManager screen;
    UI::RectTransform* canvasRect = nullptr;
    Canvas* canvas = nullptr;
    JobFence fence;
    std::vector<Object*> objects;
};

TEST_F(CanvasRendererTest, EachSetterRecordsItsDirtyBitsAndHasMovedFollowsThem)
{
    Korvo::Material* material = MakeUIMaterial();
    Mesh* mesh = MakeMesh(1);
    struct Case
    {
        const char* name;
        std::function<void(CanvasRenderer&)> prepare;
        std::function<void(CanvasRenderer&)> act;
        uint16_t bits;
        bool moved;
    };
    const Case cases[] = {
        {"SetMesh", nullptr, [&](CanvasRenderer& r) { r.SetMesh(mesh); }, 0x825, true},
        {"SetMaterialCount", nullptr, [](CanvasRenderer& r) { r.SetMaterialCount(2); }, 0x808, false},
        {"SetPopMaterialCount", nullptr, [](CanvasRenderer& r) { r.SetPopMaterialCount(1); }, 0x808, false},
        {"SetMaterial", [](CanvasRenderer& r) { r.SetMaterialCount(1); },
         [&](CanvasRenderer& r) { r.SetMaterial(material, 0); }, 0x808, false},
        {"SetColor", nullptr, [](CanvasRenderer& r) { r.SetColor(ColorRGBAf(1, 0, 0, 1)); }, 0x840, false},
        {"SetShouldCull", nullptr, [](CanvasRenderer& r) { r.SetShouldCull(true); }, 0xA00, false},
        {"EnableRectClipping", nullptr, [](CanvasRenderer& r) { r.EnableRectClipping(Rectf(1, 2, 3, 4)); }, 0x810, false},
        {"DisableRectClipping", [](CanvasRenderer& r) { r.EnableRectClipping(Rectf(1, 2, 3, 4)); },
         [](CanvasRenderer& r) { r.DisableRectClipping(); }, 0x810, false},
        {"Clear", nullptr, [](CanvasRenderer& r) { r.Clear(); }, 0xC6D, true},
        {"CanvasGroupChanged", nullptr, [](CanvasRenderer& r) { r.OnCanvasGroupChanged(); }, 0x880, false},
    };
    for (const Case& c : cases)
    {
        CanvasRenderer* renderer = MakeElement(c.name);
        if (c.prepare)
        {
            c.prepare(*renderer);
            renderer->SyncDirtyElements(fence);
        }
        ASSERT_EQ(renderer->GetDirtyBits(), 0) << c.name;
        c.act(*renderer);
        EXPECT_EQ(renderer->GetDirtyBits(), c.bits) << c.name;
        EXPECT_EQ(renderer->HasMoved(), c.moved) << c.name;
        EXPECT_TRUE(IsQueued(renderer)) << c.name;
    }

    // Attaching sets every bit but "sync while inactive"; the transform bits count as moved.
    UI::RectTransform* rect = uitest::MakeRect("Attach", canvasRect);
    CanvasRenderer* renderer = ProduceObject<CanvasRenderer>();
    rect->GetGameObject().AddComponentInternal(renderer);
    renderer->AttachToCanvas(fence, canvas, CanvasRenderer::kMainInstruction);
    EXPECT_EQ(renderer->GetDirtyBits(), 0xBFF);
    EXPECT_TRUE(renderer->HasMoved());
    renderer->AttachToCanvas(fence, nullptr, CanvasRenderer::kMainInstruction);
    EXPECT_EQ(renderer->GetOwningCanvas(), canvas) << "a null canvas is ignored";
}

TEST_F(CanvasRendererTest, QueuingFollowsChangesAndHappensOncePerFrame)
{
    CanvasRenderer* renderer = MakeElement("Element");
    // The same colour queues every time; the same texture (or none) only on a change.
    renderer->SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(IsQueued(renderer));
    UI::GetCanvasManager().RemoveAllDirtyRenderers(canvas);
    renderer->SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(IsQueued(renderer));
    UI::GetCanvasManager().RemoveAllDirtyRenderers(canvas);
    renderer->SetTexture(nullptr);
    EXPECT_FALSE(IsQueued(renderer)) << "the same (null) texture again changes nothing";
    EXPECT_EQ(renderer->GetDirtyBits(), 0x840);

    renderer->SetShouldCull(true);
    renderer->SetMaterialCount(1);
    EXPECT_EQ(UI::GetCanvasManager().GetDirtyRenderers(canvas)->size(), 1u) << "queued once however often it changes";

    // Unchanged values do not queue.
    UI::GetCanvasManager().RemoveAllDirtyRenderers(canvas);
    renderer->SetShouldCull(true);
    renderer->SetMaterialCount(1);
    renderer->DisableRectClipping();
    renderer->SetHasPopInstruction(false);
    EXPECT_FALSE(IsQueued(renderer));
}

TEST_F(CanvasRendererTest, SyncWritesEveryStepIntoTheMainAndPopInstructions)
{
    UI::RectTransform* groupRect = uitest::MakeRect("Group", canvasRect);
    UI::CanvasGroup* group = ProduceObject<UI::CanvasGroup>();
    groupRect->GetGameObject().AddComponentInternal(group);
    group->SetAlpha(0.5f);
    CanvasRenderer* renderer = MakeElement("Element", groupRect);
    Transform& t = *static_cast<Transform*>(renderer->GetGameObject().QueryComponentTransform());
    t.SetLocalPosition(Vector3f(5, 6, 0));

    Korvo::Material* main = MakeUIMaterial();
    Korvo::Material* pop = MakeUIMaterial();
    renderer->SetHasPopInstruction(true);
    renderer->AttachToCanvas(fence, canvas, CanvasRenderer::kPopInstruction);
    renderer->SetMesh(MakeMesh(2));
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(main, 0);
    renderer->SetMaterial(main, 1);
    renderer->SetPopMaterialCount(1);
    renderer->SetPopMaterial(pop, 0);
    renderer->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    renderer->EnableRectClipping(Rectf(1, 2, 30, 40));
    renderer->OnCanvasGroupChanged();
    canvas->ClearDirty();
    renderer->SyncDirtyElements(fence);
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    EXPECT_EQ(canvas->GetDirtyBits() & Canvas::kBatchesDirty, Canvas::kBatchesDirty);

    Matrix4x4f local;
    t.CalculateTransformMatrix(local);
    for (CanvasRenderer::InstructionType type : {CanvasRenderer::kMainInstruction, CanvasRenderer::kPopInstruction})
    {
        SCOPED_TRACE(type);
        const UI::UIInstruction& in = InstructionOf(renderer, type);
        EXPECT_EQ(in.index, renderer->GetHandle(type).instructionIndex);
        // Canvas space: the canvas's world-to-local matrix times the element's world matrix.
        EXPECT_FLOAT_EQ(in.matrix.Get(0, 3), 5.0f);
        EXPECT_FLOAT_EQ(in.matrix.Get(1, 3), 6.0f);
        EXPECT_NE(local.Get(0, 3), 5.0f) << "the canvas itself is not at the origin";
        EXPECT_NE(in.meshData, nullptr);
        EXPECT_EQ(in.submeshCount, type == CanvasRenderer::kMainInstruction ? 2 : 1) << "limited by the materials";
        EXPECT_EQ(in.materials[0], (type == CanvasRenderer::kMainInstruction ? main : pop)->GetInstanceID());
        // World rect: the local bounds moved by the matrix (after the transform and bounds steps).
        EXPECT_FLOAT_EQ(in.canvasBounds.m_Min.x, renderer->GetLocalBounds().m_Min.x + 5.0f);
        EXPECT_FLOAT_EQ(in.rect.first.z, -in.canvasBounds.m_Max.x);
        EXPECT_TRUE(in.flat);
        EXPECT_TRUE(in.clipEnabled);
        EXPECT_EQ(in.clipRect, Rectf(1, 2, 30, 40));
        EXPECT_EQ(in.color, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        EXPECT_FLOAT_EQ(in.inheritedAlpha, 0.5f);
    }

    // A transform change caused by the canvas: no rebuild, so the rebuild-only steps keep their values.
    const Matrix4x4f before = InstructionOf(renderer, CanvasRenderer::kMainInstruction).matrix;
    t.SetLocalPosition(Vector3f(50, 60, 0));
    renderer->SyncDirtyElements(fence);
    renderer->SetNextTransformChangedTriggeredByCanvas();
    renderer->OnTransformChanged(kChangedByAncestor | kChangedPosition);
    EXPECT_EQ(renderer->GetDirtyBits(), 0x013);
    InstructionOf(renderer, CanvasRenderer::kMainInstruction).matrix = before;
    renderer->SyncDirtyElements(fence);
    EXPECT_FLOAT_EQ(InstructionOf(renderer, CanvasRenderer::kMainInstruction).matrix.Get(0, 3), before.Get(0, 3));

    // Inactive renderers wait unless "sync while inactive" is set.
    renderer->GetGameObject().Deactivate(kNormalDeactivate);
    renderer->SetColor(ColorRGBAf(0, 0, 0, 1));
    renderer->SyncDirtyElements(fence);
    EXPECT_EQ(renderer->GetDirtyBits(), 0x840);
    renderer->Clear();
    renderer->SyncDirtyElements(fence);
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    EXPECT_EQ(InstructionOf(renderer, CanvasRenderer::kMainInstruction).meshData, nullptr);
}

TEST_F(CanvasRendererTest, PotentialCountsSumTheFirstEightSubmeshes)
{
    LogCapture log;
    CanvasRenderer* renderer = MakeElement("Element");
    renderer->SetMesh(MakeMesh(10));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Mesh has more than the 8 submeshes. Extra submeshes will be ignored."}));
    EXPECT_EQ(renderer->GetSubMeshCount(), 10) << "every submesh is kept";
    renderer->SetMaterialCount(3);
    renderer->SyncDirtyElements(fence);
    UI::CanvasData& data = canvas->GetCanvasData();
    EXPECT_EQ(InstructionOf(renderer, CanvasRenderer::kMainInstruction).submeshCount, 3);
    EXPECT_EQ(data.potentialVertexCount, 8u * 4u);
    EXPECT_EQ(data.potentialIndexCount, 8u * 6u);

    CanvasRenderer* other = MakeElement("Other");
    other->SetMesh(MakeMesh(1));
    other->SyncDirtyElements(fence);
    EXPECT_EQ(data.potentialIndexCount, 9u * 6u);

    renderer->SetShouldCull(true);
    renderer->SyncDirtyElements(fence);
    EXPECT_EQ(data.potentialIndexCount, 6u) << "a culled renderer contributes nothing";
    renderer->SetHasPopInstruction(true);
    renderer->SyncDirtyElements(fence);
    EXPECT_EQ(data.potentialIndexCount, 6u) << "counts follow the next culling or vertex sync";
    renderer->SetShouldCull(false);
    renderer->SyncDirtyElements(fence);
    EXPECT_EQ(data.potentialIndexCount, 6u + 2u * 8u * 6u) << "a pop instruction doubles the contribution";
    EXPECT_EQ(data.potentialVertexCount, 4u + 2u * 8u * 4u);
}

TEST_F(CanvasRendererTest, MaterialIndicesAreBounded)
{
    LogCapture log;
    CanvasRenderer* renderer = MakeElement("Element");
    Korvo::Material* a = MakeUIMaterial();
    Korvo::Material* b = MakeUIMaterial();
    renderer->SetMaterial(a, 0);
    renderer->SetPopMaterial(a, -1);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed setting material. Index is out of bounds.",
                                                        "Failed setting material. Index is out of bounds."}));
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(a, 0);
    renderer->SetMaterial(b, 1);
    EXPECT_EQ(renderer->GetMaterial(1), b);
    EXPECT_EQ(renderer->GetMaterial(5), nullptr);
    EXPECT_EQ(renderer->GetMaterial(-1), nullptr);
    renderer->SyncDirtyElements(fence);
    renderer->SetMaterial(b, 1);
    EXPECT_EQ(renderer->GetDirtyBits(), 0) << "the same material again is no change";
}

TEST_F(CanvasRendererTest, MovingTheCanvasRebuildsOnlyOnPixelPerfectCanvases)
{
    UI::RectTransform* parent = uitest::MakeRect("Parent", canvasRect);
    CanvasRenderer* a = MakeElement("A", parent);
    CanvasRenderer* b = MakeElement("B", parent);
    for (bool pixelPerfect : {false, true})
    {
        SCOPED_TRACE(pixelPerfect);
        canvas->SetPixelPerfect(pixelPerfect);
        a->SyncDirtyElements(fence);
        b->SyncDirtyElements(fence);
        uitest::DimensionChanges().clear();
        canvasRect->SetLocalPosition(canvasRect->GetLocalPosition() + Vector3f(3, 0, 0));
        EXPECT_EQ(a->GetDirtyBits(), pixelPerfect ? 0x813 : 0x013);
        EXPECT_EQ(b->GetDirtyBits(), pixelPerfect ? 0x813 : 0x013);
        const Object* ta = a->GetGameObject().QueryComponentTransform();
        const Object* tb = b->GetGameObject().QueryComponentTransform();
        const std::vector<const Object*> each = pixelPerfect ? std::vector<const Object*>{ta, tb} : std::vector<const Object*>{};
        std::vector<const Object*> renderersTold;
        for (const Object* o : uitest::DimensionChanges())
            if (o == ta || o == tb)
                renderersTold.push_back(o);
        EXPECT_EQ(renderersTold, each) << "each child of a pixel-perfect canvas is told once";

        // An element's own move: a dimension change for that element only on a pixel-perfect canvas.
        Transform* at = static_cast<Transform*>(a->GetGameObject().QueryComponentTransform());
        uitest::DimensionChanges().clear();
        at->SetLocalPosition(Vector3f(pixelPerfect ? 7.0f : 1.0f, 2, 0));
        const std::vector<const Object*> expected =
            pixelPerfect ? std::vector<const Object*>{at} : std::vector<const Object*>{};
        EXPECT_EQ(uitest::DimensionChanges(), expected);
        EXPECT_EQ(a->GetDirtyBits() & 0x800, 0x800);
    }
}

TEST_F(CanvasRendererTest, CanvasDataKeepsSlotsOfRemovedRenderers)
{
    CanvasRenderer* a = MakeElement("A");
    CanvasRenderer* b = MakeElement("B");
    a->SetMesh(MakeMesh(1));
    a->SyncDirtyElements(fence);
    UI::CanvasData& data = canvas->GetCanvasData();
    ASSERT_EQ(data.handles.size(), 2u);
    SharedMeshData* shared = data.instructions[0].meshData;
    ASSERT_NE(shared, nullptr);
    const int refs = shared->GetRefCount();

    UI::CanvasHandle& handle = a->GetHandle(CanvasRenderer::kMainInstruction);
    UI::RemoveCanvasRendererFromCanvas(fence, handle, data);
    EXPECT_EQ(data.handles[0], nullptr);
    EXPECT_EQ(data.handles[1], &b->GetHandle(CanvasRenderer::kMainInstruction));
    EXPECT_EQ(data.instructions.size(), 2u) << "the instruction slot stays";
    EXPECT_EQ(data.instructions[0].meshData, nullptr);
    EXPECT_EQ(shared->GetRefCount(), refs - 1);
    EXPECT_FALSE(handle.IsAttached());
    EXPECT_EQ(handle.instructionIndex, -1);
    EXPECT_EQ(b->GetHandle(CanvasRenderer::kMainInstruction).instructionIndex, 1);

    UI::ClearCanvasData(fence, data);
    EXPECT_FALSE(b->IsAttached());
    EXPECT_TRUE(data.handles.empty());
    EXPECT_TRUE(data.instructions.empty());
    EXPECT_EQ(data.potentialVertexCount, 0u);
}

TEST_F(CanvasRendererTest, CanvasGroupClampsAlphaAndNotifiesOnlyOnChange)
{
    UI::RectTransform* groupRect = uitest::MakeRect("Group", canvasRect);
    CanvasRenderer* renderer = MakeElement("Element", groupRect);
    UI::CanvasGroup* group = ProduceObject<UI::CanvasGroup>();
    groupRect->GetGameObject().AddComponentInternal(group);
    renderer->SyncDirtyElements(fence);

    group->SetAlpha(2.0f);
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_EQ(renderer->GetDirtyBits(), 0x880) << "a new value notifies even when it clamps to the old one";
    renderer->SyncDirtyElements(fence);
    group->SetAlpha(1.0f);
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    group->SetInteractable(false);
    EXPECT_EQ(renderer->GetDirtyBits(), 0x880);

    // Re-parenting the group's object, and disabling the group, tell the renderers below.
    renderer->SyncDirtyElements(fence);
    UI::RectTransform* other = uitest::MakeRect("Other", canvasRect);
    groupRect->SetParent(other, Transform::kKeepLocalPose);
    EXPECT_EQ(renderer->GetDirtyBits() & 0x880, 0x880);
    renderer->SyncDirtyElements(fence);
    group->SetEnabled(false);
    EXPECT_EQ(renderer->GetDirtyBits() & 0x880, 0x880);
}

TEST_F(CanvasRendererTest, StoredLayoutsOfRendererAndGroup)
{
    UI::CanvasGroup* group = ProduceObject<UI::CanvasGroup>();
    objects.push_back(group);
    EXPECT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_TRUE(group->GetInteractable());
    EXPECT_TRUE(group->GetBlocksRaycasts());
    EXPECT_FALSE(group->GetIgnoreParentGroups());
    TypeTree tree;
    GenerateTypeTree(*group, &tree);
    EXPECT_EQ(korvotest::ChildNames(tree.Root()),
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Alpha", "m_Interactable", "m_BlocksRaycasts",
                                        "m_IgnoreParentGroups"}));
    CanvasRenderer* renderer = ProduceObject<CanvasRenderer>();
    objects.push_back(renderer);
    TypeTree rendererTree;
    GenerateTypeTree(*renderer, &rendererTree);
    EXPECT_EQ(korvotest::ChildNames(rendererTree.Root()), (std::vector<std::string>{"m_GameObject"}));
    EXPECT_EQ(CanvasRenderer::GetClassIDStatic(), 222);
    EXPECT_EQ(UI::CanvasGroup::GetClassIDStatic(), 225);
}
} // namespace
