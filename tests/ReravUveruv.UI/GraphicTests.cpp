// Graphic: the three dirty paths, the render-stage rebuild into the canvas renderer, the default
// quad, modifiers, the per-canvas registry, the raycast filter walk and the cross-fades (their
// script objects included).

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/ObjectPool.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/UI/CanvasRenderer.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"
#include "Platform/ScriptRuntime/ScriptingClass.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Canvas;
using ReravUveruv::CanvasRenderer;
using ReravUveruv::Color;
using ReravUveruv::Material;
using ReravUveruv::Vector2;
using ReravUveruv::UI::Graphic;
using ReravUveruv::UI::GraphicRegistry;
using ReravUveruv::UI::ICanvasRaycastFilter;
using ReravUveruv::UI::IMaterialModifier;
using ReravUveruv::UI::IMeshModifier;
using ReravUveruv::UI::VertexHelper;
using GameObjectRef = Ref<ObjectApiTests::GameObject>;

// The default quad through the helper path; counts its fills, throws when asked.
class QuadGraphic final : public Graphic
{
    KORVO_SCRIPT_CLASS(QuadGraphic, Graphic)
public:
    QuadGraphic() { set_useLegacyMeshGeneration(false); }
    int populated = 0;
    bool throwOnPopulate = false;
    void OnPopulateMesh(Ref<VertexHelper> vh) override
    {
        ++populated;
        if (throwOnPopulate)
            ScriptRuntime::ThrowCorlibException("InvalidOperationException", "populate failed");
        Graphic::OnPopulateMesh(vh);
    }
    using Graphic::OnPopulateMesh;
};

// Records the vertex count each modification sees.
class CountingMeshModifier final : public ReravUveruv::EventSystems::UIBehaviour, public IMeshModifier
{
    KORVO_SCRIPT_CLASS(CountingMeshModifier, ReravUveruv::EventSystems::UIBehaviour)
public:
    std::vector<int32_t> seen;
    void ModifyMesh(Ref<ReravUveruv::Mesh>) override {}
    void ModifyMesh(Ref<VertexHelper> vh) override { seen.push_back(vh->get_currentVertCount()); }
};

class SwappingMaterialModifier final : public ReravUveruv::EventSystems::UIBehaviour, public IMaterialModifier
{
    KORVO_SCRIPT_CLASS(SwappingMaterialModifier, ReravUveruv::EventSystems::UIBehaviour)
public:
    Ref<Material> replacement;
    Ref<Material> GetModifiedMaterial(Ref<Material>) override { return replacement; }
};

// A filter that logs "<label>" when asked and answers as told.
class LoggingFilter final : public ReravUveruv::EventSystems::UIBehaviour, public ICanvasRaycastFilter
{
    KORVO_SCRIPT_CLASS(LoggingFilter, ReravUveruv::EventSystems::UIBehaviour)
public:
    std::string label;
    bool answer = true;
    bool IsRaycastLocationValid(Vector2, Ref<ReravUveruv::Camera>) override
    {
        ElementLog().push_back(label);
        return answer;
    }
};

class GraphicTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("GraphicTests.dll"))
            ScriptRuntime::RegisterImage("GraphicTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<QuadGraphic>("UITests", "QuadGraphic");
                image.Class<CountingMeshModifier>("UITests", "CountingMeshModifier").Implements<IMeshModifier>();
                image.Class<SwappingMaterialModifier>("UITests", "SwappingMaterialModifier").Implements<IMaterialModifier>();
                image.Class<LoggingFilter>("UITests", "LoggingFilter").Implements<ICanvasRaycastFilter>();
            });
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override
    {
        canvas = nullptr;
        UILibraryTest::TearDown();
    }
    // A 100 x 50 quad graphic under the parent (the canvas by default), its first pass done.
    Ref<QuadGraphic> MakeGraphic(const char* name, GameObjectRef parent = nullptr)
    {
        GameObjectRef go = MakeRect(name, parent ? parent : canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(Vector2(100, 50));
        Ref<QuadGraphic> graphic = Add<QuadGraphic>(go);
        Pass();
        return graphic;
    }
    static void Pass() { CanvasUpdateRegistry::get_instance()->PerformUpdate(); }
    static int32_t GraphicQueueCount() { return CanvasUpdateRegistry::get_instance()->graphicQueue.Count(); }
    static UI::CanvasRenderer& NativeRenderer(Graphic& graphic)
    {
        return *static_cast<UI::CanvasRenderer*>(graphic.get_canvasRenderer()->GetCachedPtr());
    }

    Ref<Canvas> canvas;
};
} // namespace

TEST_F(GraphicTest, AddingAGraphicAddsItsRendererAndDrawsTheDefaultQuad)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    ASSERT_TRUE(graphic->get_canvasRenderer());
    EXPECT_EQ(1, graphic->populated);
    EXPECT_FALSE(graphic->m_VerticesNeedUpdate);
    EXPECT_FALSE(graphic->m_MaterialNeedsUpdate);
    Ref<ReravUveruv::Mesh> mesh = Graphic::get_workerMesh();
    EXPECT_EQ(4, mesh->get_vertexCount());
    Ref<ScriptRuntime::Array<int32_t>> triangles = mesh->GetIndices(0);
    ASSERT_EQ(6u, triangles->GetLength());
    const int32_t expected[] = {0, 1, 2, 2, 3, 0};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], (*triangles)[i]);
    EXPECT_EQ(ReravUveruv::Vector3(-50, -25, 0), (*mesh->get_vertices())[0]);
    EXPECT_EQ(1, NativeRenderer(*graphic).GetMaterialCount());
    EXPECT_EQ(canvas->get_gameObject()->get_transform()->GetChild(0), graphic->get_transform());
}

TEST_F(GraphicTest, ColourMarksGeometryOnlyAndRaycastTargetMarksNothing)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    graphic->set_color(Color::white());
    graphic->set_raycastTarget(false);
    EXPECT_EQ(0, GraphicQueueCount());

    graphic->set_color(Color::red());
    EXPECT_EQ(1, GraphicQueueCount());
    EXPECT_TRUE(graphic->m_VerticesNeedUpdate);
    EXPECT_FALSE(graphic->m_MaterialNeedsUpdate);
    Pass();
    EXPECT_EQ(255, (*Graphic::get_workerMesh()->get_colors32())[0].r);
    EXPECT_EQ(0, (*Graphic::get_workerMesh()->get_colors32())[0].g);
}

TEST_F(GraphicTest, RebuildActsAtTheRenderStageOfAnUnculledRendererOnly)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    graphic->SetVerticesDirty();
    for (CanvasUpdate stage : {CanvasUpdate::BeforeLayout, CanvasUpdate::Layout, CanvasUpdate::AfterLayout,
                               CanvasUpdate::LateBeforeRender})
        graphic->Rebuild(stage);
    EXPECT_EQ(1, graphic->populated);
    EXPECT_TRUE(graphic->m_VerticesNeedUpdate);

    graphic->get_canvasRenderer()->set_cull(true);
    Pass();
    EXPECT_EQ(1, graphic->populated);
    EXPECT_TRUE(graphic->m_VerticesNeedUpdate);

    graphic->get_canvasRenderer()->set_cull(false);
    graphic->Rebuild(CanvasUpdate::BeforeRender);
    EXPECT_EQ(2, graphic->populated);
    EXPECT_FALSE(graphic->m_VerticesNeedUpdate);
}

TEST_F(GraphicTest, ANegativeRectGivesAnEmptyMeshStillModifiedAndHandedOver)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    Ref<CountingMeshModifier> modifier = Add<CountingMeshModifier>(graphic->get_gameObject());
    graphic->SetVerticesDirty();
    Pass();
    EXPECT_EQ(modifier->seen, std::vector<int32_t>{4});
    EXPECT_GT(NativeRenderer(*graphic).GetLocalBounds().GetMax().x, 0.0f);

    const int populated = graphic->populated;
    graphic->get_rectTransform()->set_sizeDelta(Vector2(-10, 50));
    graphic->SetVerticesDirty();
    Pass();
    EXPECT_EQ(populated, graphic->populated);
    EXPECT_EQ(modifier->seen, (std::vector<int32_t>{4, 0}));
    EXPECT_EQ(0, Graphic::get_workerMesh()->get_vertexCount());
    EXPECT_FALSE(NativeRenderer(*graphic).GetLocalBounds().GetMax().x > 0.0f); // the empty mesh replaced the quad
}

TEST_F(GraphicTest, MaterialModifiersShapeTheMaterialForRendering)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    EXPECT_EQ(Graphic::get_defaultGraphicMaterial(), graphic->get_materialForRendering());
    Ref<SwappingMaterialModifier> modifier = Add<SwappingMaterialModifier>(graphic->get_gameObject());
    modifier->replacement = ScriptRuntime::New<Material>();
    EXPECT_TRUE(graphic->get_materialForRendering() == modifier->replacement);
    EXPECT_TRUE(graphic->get_material() == Graphic::get_defaultGraphicMaterial());
}

TEST_F(GraphicTest, ThePopulateExceptionIsLoggedAndTheFlagsStay)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    graphic->throwOnPopulate = true;
    graphic->SetAllDirty();
    Pass();
    ASSERT_EQ(1u, RecordingLogHandler::Entries().size());
    EXPECT_EQ("populate failed", RecordingLogHandler::Entries()[0].message);
    EXPECT_TRUE(graphic->m_VerticesNeedUpdate);
    EXPECT_TRUE(graphic->m_MaterialNeedsUpdate);
}

TEST_F(GraphicTest, InactiveAndDestroyedGraphicsMarkNothingAndEnablingRefreshes)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    graphic->set_enabled(false);
    EXPECT_EQ(0, NativeRenderer(*graphic).GetMaterialCount()); // disabling empties the renderer
    graphic->set_color(Color::blue());
    EXPECT_FALSE(graphic->m_VerticesNeedUpdate);
    EXPECT_EQ(0, GraphicQueueCount());
    graphic->set_enabled(true);
    EXPECT_TRUE(graphic->m_VerticesNeedUpdate);
    Pass();
    EXPECT_EQ(255, (*Graphic::get_workerMesh()->get_colors32())[0].b);

    ReravUveruv::Object::DestroyImmediate(graphic->get_gameObject());
    graphic->SetAllDirty();
    graphic->set_color(Color::green());
    EXPECT_EQ(0, GraphicQueueCount());
}

TEST_F(GraphicTest, TheRegistryListsEachCanvasItsOwnGraphics)
{
    Ref<QuadGraphic> first = MakeGraphic("First");
    Ref<Canvas> other = MakeCanvas("Other");
    Ref<QuadGraphic> second = MakeGraphic("Second", other->get_gameObject());
    const auto& ofFirst = GraphicRegistry::GetGraphicsForCanvas(canvas);
    ASSERT_EQ(1, ofFirst.Count());
    EXPECT_EQ(first.Get(), ofFirst[0].Get());
    const auto& ofOther = GraphicRegistry::GetGraphicsForCanvas(other);
    ASSERT_EQ(1, ofOther.Count());
    EXPECT_EQ(second.Get(), ofOther[0].Get());
    EXPECT_EQ(&GraphicRegistry::EmptyGraphicList(), &GraphicRegistry::GetGraphicsForCanvas(MakeCanvas("Empty")));

    first->set_enabled(false);
    EXPECT_EQ(0, GraphicRegistry::GetGraphicsForCanvas(canvas).Count());
    GraphicRegistry::RegisterGraphicForCanvas(nullptr, first);
    GraphicRegistry::UnregisterGraphicForCanvas(nullptr, first);
}

TEST_F(GraphicTest, TheRaycastWalkStopsAtAnOverrideSortingCanvas)
{
    Ref<LoggingFilter> top = Add<LoggingFilter>(canvas->get_gameObject());
    top->label = "top";
    Ref<Canvas> nested = MakeCanvas("Nested", canvas->get_gameObject());
    Ref<LoggingFilter> onNested = Add<LoggingFilter>(nested->get_gameObject());
    onNested->label = "nested";
    Ref<QuadGraphic> graphic = MakeGraphic("Quad", nested->get_gameObject());

    ElementLog().clear();
    EXPECT_TRUE(graphic->Raycast(Vector2(0, 0), nullptr));
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"nested", "top"}));

    nested->set_overrideSorting(true);
    ElementLog().clear();
    EXPECT_TRUE(graphic->Raycast(Vector2(0, 0), nullptr));
    EXPECT_EQ(ElementLog(), std::vector<std::string>{"nested"});

    onNested->answer = false;
    EXPECT_FALSE(graphic->Raycast(Vector2(0, 0), nullptr));
    graphic->set_enabled(false);
    ElementLog().clear();
    onNested->answer = true;
    EXPECT_FALSE(graphic->Raycast(Vector2(0, 0), nullptr));
    EXPECT_TRUE(ElementLog().empty());
}

TEST_F(GraphicTest, CrossFadeAlphaTweensOnlyTheRendererAlpha)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    graphic->CrossFadeAlpha(0.5f, 0.1f, true);
    for (int i = 0; i < 10; ++i)
        loop->Frame();
    const Color rendered = graphic->get_canvasRenderer()->GetColor();
    EXPECT_FLOAT_EQ(0.5f, rendered.a);
    EXPECT_FLOAT_EQ(1.0f, rendered.r);
    EXPECT_FLOAT_EQ(1.0f, rendered.b);
    EXPECT_EQ(Color::white(), graphic->get_color());
}

// A fade started after the last one ended, over a running one, or instantly makes no script object
// but the coroutine handle of each fade that outlives its first step; each ends at its own target.
TEST_F(GraphicTest, LaterCrossFadesMakeOnlyTheirCoroutineHandles)
{
    Ref<QuadGraphic> graphic = MakeGraphic("Quad");
    graphic->CrossFadeColor(Color(1, 0, 0, 1), 0.1f, true, true);
    for (int i = 0; i < 10; ++i)
        loop->Frame();
    ScriptRuntime::SetAllocationCounting(true);
    graphic->CrossFadeColor(Color(0, 1, 0, 1), 0.1f, true, true);
    loop->Frame();
    EXPECT_NE(Color(0, 1, 0, 1), graphic->get_canvasRenderer()->GetColor());
    graphic->CrossFadeColor(Color(0, 0, 1, 1), 0.1f, true, true);
    for (int i = 0; i < 10; ++i)
        loop->Frame();
    EXPECT_EQ(Color(0, 0, 1, 1), graphic->get_canvasRenderer()->GetColor());
    graphic->CrossFadeColor(Color(1, 1, 0, 1), 0.0f, true, true);
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_EQ(Color(1, 1, 0, 1), graphic->get_canvasRenderer()->GetColor());
    EXPECT_EQ(ScriptRuntime::DescribeCountedAllocations(), "ReravUveruv.Coroutine 2");
    EXPECT_EQ(Color::white(), graphic->get_color());
}

TEST_F(GraphicTest, TheMaterialFieldLoadsItsFormerName)
{
    const ScriptingField* materialField = nullptr;
    for (const ScriptingField* field : ScriptRuntime::ClassOf<Graphic>()->fields)
        if (field->name == "m_Material")
            materialField = field;
    ASSERT_NE(nullptr, materialField);
    bool former = false;
    for (const auto& attribute : materialField->attributes)
        if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::Serialization::FormerlySerializedAsAttribute>())
            former = static_cast<ReravUveruv::Serialization::FormerlySerializedAsAttribute*>(attribute.make())->oldName().ToUTF8() == "m_Mat";
    EXPECT_TRUE(former);
}
} // namespace UILibraryTests
