// Stencil masks, the stencil variant cache and rectangle clipping: the stencil states by mask depth,
// sharing and release of variants, rect mask chains, culling and raycast filtering.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Masking.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Material;
using ReravUveruv::Rect;
using ReravUveruv::Vector2;
using ReravUveruv::UI::ColorWriteMask;
using ReravUveruv::UI::CompareFunction;
using ReravUveruv::UI::Mask;
using ReravUveruv::UI::MaskableGraphic;
using ReravUveruv::UI::RectMask2D;
using ReravUveruv::UI::StencilMaterial;
using ReravUveruv::UI::StencilOp;
using GameObjectRef = Ref<ObjectApiTests::GameObject>;

// Programs for the "gles3 " target the recording device selects.
#define MASK_TEST_PASS "Program \"vp\" { SubProgram \"gles3 \" { \"v\" } } Program \"fp\" { SubProgram \"gles3 \" { \"f\" } }"

class StencilQuad final : public MaskableGraphic
{
    KORVO_SCRIPT_CLASS(StencilQuad, MaskableGraphic)
public:
    StencilQuad() { set_useLegacyMeshGeneration(false); }
    using MaskableGraphic::OnPopulateMesh;
};

struct StencilState
{
    int ref, comp, op, readMask, writeMask, colorMask;
    bool operator==(const StencilState&) const = default;
};

void PrintTo(const StencilState& s, std::ostream* os)
{
    *os << "ref " << s.ref << " comp " << s.comp << " op " << s.op << " read " << s.readMask << " write "
        << s.writeMask << " colour " << s.colorMask;
}

class MaskingTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("MaskingTests.dll"))
            ScriptRuntime::RegisterImage("MaskingTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<StencilQuad>("UITests", "StencilQuad");
            });
        if (!Vistrel::CommonPropertyNames::IsInitialized())
            Vistrel::CommonPropertyNames::StaticInitialize();
        keywords::Initialize();
        shadertag::Initialize();
        RecordingGfxDeviceOptions options;
        options.renderer = kGfxRendererGLES3;
        device = new RecordingGfxDevice(options);
        SetGfxDevice(device);
        shadertest::SelectGLES3ShaderTarget();
        uiMaterial = MakeMaterial("Shader \"Test/Stencil UI\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} "
                                  "_StencilComp (\"C\", Float) = 8 _Stencil (\"S\", Float) = 0 "
                                  "_StencilOp (\"O\", Float) = 0 _StencilWriteMask (\"W\", Float) = 255 "
                                  "_StencilReadMask (\"R\", Float) = 255 _ColorMask (\"M\", Float) = 15 } "
                                  "SubShader { Pass { " MASK_TEST_PASS " } } }");
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override
    {
        StencilMaterial::ClearAll();
        canvas = nullptr;
        uiMaterial = nullptr;
        for (Object* object : kept)
            DestroySingleObject(object);
        kept.clear();
        SetGfxDevice(nullptr);
        delete device;
        UILibraryTest::TearDown();
    }

    Ref<Material> MakeMaterial(const char* script)
    {
        Shader* shader = ProduceObject<Shader>();
        kept.push_back(shader);
        EXPECT_TRUE(shader->SetScript(script));
        Korvo::Material* material = Korvo::Material::CreateMaterial(*shader, 0, false);
        material->SetName("UI Test");
        kept.insert(kept.begin(), material);
        return Ref<Material>(static_cast<Material*>(Scripting::ScriptingWrapperFor(material)));
    }

    // A 100 x 100 graphic with the stencil-capable material, under the parent (the canvas by default).
    Ref<StencilQuad> MakeQuad(const char* name, GameObjectRef parent = nullptr, Vector2 size = Vector2(100, 100))
    {
        GameObjectRef go = MakeRect(name, parent ? parent : canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(size);
        Ref<StencilQuad> quad = Add<StencilQuad>(go);
        quad->set_material(uiMaterial);
        return quad;
    }
    Ref<Mask> MakeMask(const char* name, GameObjectRef parent = nullptr, bool show = true)
    {
        Ref<StencilQuad> quad = MakeQuad(name, parent);
        Ref<Mask> mask = Add<Mask>(quad->get_gameObject());
        mask->set_showMaskGraphic(show);
        return mask;
    }
    static StencilState StateOf(Ref<Material> m)
    {
        auto get = [&](const char* name) { return int(m->GetFloat(String(name))); };
        return {get("_Stencil"),         get("_StencilComp"),      get("_StencilOp"),
                get("_StencilReadMask"), get("_StencilWriteMask"), get("_ColorMask")};
    }
    static UI::CanvasRenderer& NativeOf(ReravUveruv::UI::Graphic& graphic)
    {
        return *static_cast<UI::CanvasRenderer*>(graphic.get_canvasRenderer()->GetCachedPtr());
    }
    static Ref<Material> PopMaterialOf(ReravUveruv::UI::Graphic& graphic)
    {
        return Ref<Material>(static_cast<Material*>(Scripting::ScriptingWrapperFor(NativeOf(graphic).GetPopMaterial(0))));
    }
    static void Pass() { CanvasUpdateRegistry::get_instance()->PerformUpdate(); }

    RecordingGfxDevice* device = nullptr;
    std::vector<Object*> kept;
    Ref<Material> uiMaterial;
    Ref<ReravUveruv::Canvas> canvas;
};
} // namespace

TEST_F(MaskingTest, StencilStatesFollowTheMaskDepth)
{
    Ref<Mask> outer = MakeMask("Outer", nullptr, false);
    Ref<StencilQuad> underOuter = MakeQuad("UnderOuter", outer->get_gameObject());
    Ref<Mask> inner = MakeMask("Inner", outer->get_gameObject());
    Ref<StencilQuad> underBoth = MakeQuad("UnderBoth", inner->get_gameObject());

    EXPECT_EQ((StencilState{1, 8, 2, 255, 255, 0}), StateOf(outer->get_graphic()->get_materialForRendering()));
    EXPECT_EQ((StencilState{1, 8, 1, 255, 255, 0}), StateOf(PopMaterialOf(*outer->get_graphic())));
    EXPECT_EQ((StencilState{1, 3, 0, 1, 0, 15}), StateOf(underOuter->get_materialForRendering()));
    // The inner mask's own graphic is maskable under the outer mask: only the mask's variant applies.
    EXPECT_EQ((StencilState{3, 3, 2, 1, 3, 15}), StateOf(inner->get_graphic()->get_materialForRendering()));
    EXPECT_EQ((StencilState{1, 3, 2, 1, 3, 0}), StateOf(PopMaterialOf(*inner->get_graphic())));
    EXPECT_TRUE(NativeOf(*inner->get_graphic()).GetHasPopInstruction());
    EXPECT_EQ((StencilState{3, 3, 0, 3, 0, 15}), StateOf(underBoth->get_materialForRendering()));
}

TEST_F(MaskingTest, EveryDepthWritesItsBitAndTheGraphicsBelowTestAllBitsAbove)
{
    struct DepthRow
    {
        StencilState write, pop, below;
    };
    // Row d: the mask with d masks above it, its pop, and a graphic directly under it (depth d + 1).
    const DepthRow rows[] = {
        {{1, 8, 2, 255, 255, 15}, {1, 8, 1, 255, 255, 0}, {1, 3, 0, 1, 0, 15}},
        {{3, 3, 2, 1, 3, 15}, {1, 3, 2, 1, 3, 0}, {3, 3, 0, 3, 0, 15}},
        {{7, 3, 2, 3, 7, 15}, {3, 3, 2, 3, 7, 0}, {7, 3, 0, 7, 0, 15}},
        {{15, 3, 2, 7, 15, 15}, {7, 3, 2, 7, 15, 0}, {15, 3, 0, 15, 0, 15}},
        {{31, 3, 2, 15, 31, 15}, {15, 3, 2, 15, 31, 0}, {31, 3, 0, 31, 0, 15}},
        {{63, 3, 2, 31, 63, 15}, {31, 3, 2, 31, 63, 0}, {63, 3, 0, 63, 0, 15}},
        {{127, 3, 2, 63, 127, 15}, {63, 3, 2, 63, 127, 0}, {127, 3, 0, 127, 0, 15}},
        {{255, 3, 2, 127, 255, 15}, {127, 3, 2, 127, 255, 0}, {255, 3, 0, 255, 0, 15}},
    };
    GameObjectRef parent = canvas->get_gameObject();
    std::vector<Ref<Mask>> masks;
    std::vector<Ref<StencilQuad>> below;
    for (int d = 0; d <= 8; ++d)
    {
        masks.push_back(MakeMask(("Depth" + std::to_string(d)).c_str(), parent));
        parent = masks.back()->get_gameObject();
        below.push_back(MakeQuad(("Below" + std::to_string(d)).c_str(), parent));
    }
    for (int d = 0; d < 8; ++d)
    {
        SCOPED_TRACE("depth " + std::to_string(d));
        EXPECT_EQ(rows[d].write, StateOf(masks[d]->get_graphic()->get_materialForRendering()));
        EXPECT_EQ(rows[d].pop, StateOf(PopMaterialOf(*masks[d]->get_graphic())));
        EXPECT_TRUE(NativeOf(*masks[d]->get_graphic()).GetHasPopInstruction());
        EXPECT_EQ(rows[d].below, StateOf(below[d]->get_materialForRendering()));
    }
    // Depth 8 has no bit left: the mask keeps its base material and says so.
    RecordingLogHandler::Entries().clear();
    EXPECT_EQ(uiMaterial.Get(), masks[8]->get_graphic()->get_materialForRendering().Get());
    ASSERT_EQ(1u, RecordingLogHandler::Entries().size());
    EXPECT_EQ(ReravUveruv::LogType::Error, RecordingLogHandler::Entries()[0].type);
}

TEST_F(MaskingTest, AnOverrideSortingCanvasRestartsTheDepth)
{
    Ref<Mask> mask = MakeMask("Mask");
    Ref<ReravUveruv::Canvas> nested = MakeCanvas("Nested", mask->get_gameObject());
    nested->set_overrideSorting(true);
    Ref<StencilQuad> quad = MakeQuad("Quad", nested->get_gameObject());
    EXPECT_EQ(uiMaterial.Get(), quad->get_materialForRendering().Get());
    nested->set_overrideSorting(false);
    quad->RecalculateMasking();
    EXPECT_EQ((StencilState{1, 3, 0, 1, 0, 15}), StateOf(quad->get_materialForRendering()));
}

TEST_F(MaskingTest, TheNinthNestedMaskLogsItsObjectAndDrawsWithItsBaseMaterial)
{
    GameObjectRef parent = canvas->get_gameObject();
    Ref<Mask> last;
    for (int i = 0; i < 9; ++i)
    {
        last = MakeMask(("Mask" + std::to_string(i)).c_str(), parent);
        parent = last->get_gameObject();
    }
    RecordingLogHandler::Entries().clear();
    EXPECT_EQ(uiMaterial.Get(), last->get_graphic()->get_materialForRendering().Get());
    ASSERT_EQ(1u, RecordingLogHandler::Entries().size());
    EXPECT_EQ(ReravUveruv::LogType::Error, RecordingLogHandler::Entries()[0].type);
    EXPECT_EQ(last->get_gameObject()->GetInstanceID(), RecordingLogHandler::Entries()[0].contextInstanceID);
}

TEST_F(MaskingTest, StencilVariantsAreSharedAndReleasedByCount)
{
    Ref<Material> a = StencilMaterial::Add(uiMaterial, 1, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, 1, 0);
    Ref<Material> b = StencilMaterial::Add(uiMaterial, 1, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, 1, 0);
    ASSERT_TRUE(a);
    EXPECT_NE(uiMaterial.Get(), a.Get());
    EXPECT_EQ(a.Get(), b.Get());
    ASSERT_EQ(1u, StencilMaterial::Entries().size());
    EXPECT_EQ(2, StencilMaterial::Entries()[0].referenceCount);
    StencilMaterial::Remove(a);
    EXPECT_TRUE(a) << "one holder is left";
    StencilMaterial::Remove(uiMaterial); // not a variant: ignored
    StencilMaterial::Remove(nullptr);
    StencilMaterial::Remove(b);
    EXPECT_TRUE(StencilMaterial::Entries().empty()) << "the last holder destroys the variant";

    EXPECT_EQ(uiMaterial.Get(), StencilMaterial::Add(uiMaterial, 0, StencilOp::Keep, CompareFunction::Always, ColorWriteMask::All).Get());
    EXPECT_FALSE(StencilMaterial::Add(nullptr, 1, StencilOp::Keep, CompareFunction::Always, ColorWriteMask::All));
    EXPECT_TRUE(StencilMaterial::Entries().empty());
}

TEST_F(MaskingTest, AMaterialWithoutStencilPropertiesWarnsOnEveryAddAndStaysUnchanged)
{
    Ref<Material> plain = MakeMaterial("Shader \"Test/Plain\" { Properties { _Stencil (\"S\", Float) = 0 } SubShader { Pass { " MASK_TEST_PASS " } } }");
    RecordingLogHandler::Entries().clear();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(plain.Get(), StencilMaterial::Add(plain, 1, StencilOp::Replace, CompareFunction::Always, ColorWriteMask::All).Get());
    ASSERT_EQ(2u, RecordingLogHandler::Entries().size());
    EXPECT_EQ(ReravUveruv::LogType::Warning, RecordingLogHandler::Entries()[0].type);
    EXPECT_NE(std::string::npos, RecordingLogHandler::Entries()[0].message.find("_StencilOp"));
    EXPECT_TRUE(StencilMaterial::Entries().empty());
}

TEST_F(MaskingTest, DisablingAMaskReleasesItsVariantsAndItsChildrenDropTheStencil)
{
    Ref<Mask> mask = MakeMask("Mask");
    Ref<StencilQuad> quad = MakeQuad("Quad", mask->get_gameObject());
    Pass();
    EXPECT_EQ(3u, StencilMaterial::Entries().size()); // write, restore, test
    mask->set_enabled(false);
    Pass();
    EXPECT_EQ(uiMaterial.Get(), quad->get_materialForRendering().Get());
    quad->set_enabled(false);
    EXPECT_TRUE(StencilMaterial::Entries().empty());
}

TEST_F(MaskingTest, NestedRectMasksClipToTheirIntersectionAndOnlyTheInnerOneHoldsTargets)
{
    Ref<StencilQuad> outerGraphic = MakeQuad("Outer", nullptr, Vector2(50, 200));
    Ref<RectMask2D> outer = Add<RectMask2D>(outerGraphic->get_gameObject());
    Ref<StencilQuad> innerGraphic = MakeQuad("Inner", outerGraphic->get_gameObject());
    Ref<RectMask2D> inner = Add<RectMask2D>(innerGraphic->get_gameObject());
    Ref<StencilQuad> child = MakeQuad("Child", innerGraphic->get_gameObject(), Vector2(400, 400));

    // The inner graphic attached to the outer mask before its own mask came; the child only to the inner.
    ASSERT_EQ(1u, outer->m_ClippedElements.size());
    EXPECT_EQ(static_cast<ReravUveruv::UI::IClippable*>(innerGraphic.Get()), outer->m_ClippedElements[0].Get());
    ASSERT_EQ(1u, inner->m_ClippedElements.size());
    EXPECT_EQ(static_cast<ReravUveruv::UI::IClippable*>(child.Get()), inner->m_ClippedElements[0].Get());
    ReravUveruv::UI::ClipperRegistry::get_instance()->Cull();
    const Rectf clip = NativeOf(*child).GetClipRect();
    EXPECT_TRUE(NativeOf(*child).IsClipping());
    EXPECT_FLOAT_EQ(-25.0f, clip.x);
    EXPECT_FLOAT_EQ(-50.0f, clip.y);
    EXPECT_FLOAT_EQ(50.0f, clip.width);
    EXPECT_FLOAT_EQ(100.0f, clip.height);
    EXPECT_FALSE(NativeOf(*child).GetShouldCull());
}

TEST_F(MaskingTest, RectMasksThatOnlyTouchOrLieOutsideACanvasCullTheirTargets)
{
    Ref<StencilQuad> left = MakeQuad("Left");
    RectOf(left->get_gameObject())->set_anchoredPosition(Vector2(-50, 0));
    Add<RectMask2D>(left->get_gameObject());
    Ref<StencilQuad> right = MakeQuad("Right", left->get_gameObject());
    RectOf(right->get_gameObject())->set_anchoredPosition(Vector2(100, 0));
    Ref<RectMask2D> touching = Add<RectMask2D>(right->get_gameObject());
    Ref<StencilQuad> target = MakeQuad("Target", right->get_gameObject());

    GameObjectRef loose = MakeRect("Loose");
    Ref<RectMask2D> outside = Add<RectMask2D>(loose);
    Ref<StencilQuad> looseTarget = MakeQuad("LooseTarget", loose);
    Pass(); // the first geometry moves the renderers

    ReravUveruv::UI::ClipperRegistry::get_instance()->Cull();
    EXPECT_TRUE(touching->m_LastClipRect == Rect());
    EXPECT_FALSE(touching->m_LastClipRectValid);
    EXPECT_FALSE(NativeOf(*target).IsClipping());
    EXPECT_TRUE(NativeOf(*target).GetShouldCull());
    EXPECT_FALSE(outside->m_LastClipRectValid);
    EXPECT_TRUE(NativeOf(*looseTarget).GetShouldCull());
}

TEST_F(MaskingTest, CullLeavesAGraphicThatHasNotMovedAlone)
{
    Ref<StencilQuad> quad = MakeQuad("Quad");
    UI::CanvasRenderer& native = NativeOf(*quad);
    ASSERT_FALSE(native.HasMoved()) << "nothing has reached the renderer yet";
    quad->Cull(Rect(), false);
    EXPECT_FALSE(native.GetShouldCull());
}

TEST_F(MaskingTest, CullingReportsEachChangeOfTheCullState)
{
    Ref<StencilQuad> quad = MakeQuad("Quad");
    std::vector<bool> reported;
    quad->get_onCullStateChanged()->AddListener(
        ReravUveruv::KorvoAction<bool>::From([&reported](bool cull) { reported.push_back(cull); }));
    Pass(); // the first geometry moves the renderer
    ASSERT_TRUE(NativeOf(*quad).HasMoved());
    quad->Cull(Rect(), false);
    quad->Cull(Rect(), false);
    quad->Cull(Rect(-500, -500, 1000, 1000), true);
    EXPECT_EQ((std::vector<bool>{true, false}), reported);
    EXPECT_FALSE(NativeOf(*quad).GetShouldCull());
}

TEST_F(MaskingTest, ARaycastOutsideARectMaskMissesTheGraphicsBelowIt)
{
    canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    RectOf(canvas->get_gameObject())->set_position(ReravUveruv::Vector3(0, 0, 0));
    Ref<StencilQuad> maskGraphic = MakeQuad("Mask");
    Add<RectMask2D>(maskGraphic->get_gameObject());
    Ref<StencilQuad> wide = MakeQuad("Wide", maskGraphic->get_gameObject(), Vector2(300, 100));
    EXPECT_TRUE(wide->Raycast(Vector2(10, 10), nullptr));
    EXPECT_FALSE(wide->Raycast(Vector2(120, 10), nullptr));
}
} // namespace UILibraryTests
