// The script fronts of the canvas UI: Canvas, CanvasGroup and CanvasRenderer reach their native
// objects under the registered internal-call names, destroyed objects raise the null-reference
// error, the before-render event, the vertex stream helpers, and RectTransformUtility.
#include "Runtime/ScriptApi/Canvas.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"
#include "tests/Shared/TestScreenManager.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace ObjectApiTests
{
namespace
{
const bool s_CanvasFrontClasses = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                       [] {
                                           UI::RegisterClass_Canvas();
                                           UI::RegisterClass_CanvasGroup();
                                           UI::RegisterClass_CanvasRenderer();
                                           RegisterClass_Mesh();
                                       },
                                   true);

using ReravUveruv::RectTransformUtility;
using ReravUveruv::UIVertex;

class CanvasFrontTest : public ObjectApiTest
{
protected:
    void SetUp() override
    {
        (void)s_CanvasFrontClasses;
        ObjectApiTest::SetUp();
        screen.width = 800;
        screen.height = 600;
        SetScreenManager(&screen);
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        ObjectApiTest::TearDown();
    }
    // A native component of T on a new active game object with a RectTransform under parent.
    template <class T>
    T* AddNative(const char* name, ::Transform* parent = nullptr)
    {
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName(name);
        UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
        go->AddComponentInternal(rect);
        if (parent != nullptr)
            rect->SetParent(parent);
        T* component = ProduceObject<T>();
        go->AddComponentInternal(component);
        go->Activate();
        return component;
    }
    template <class Script>
    static Ref<Script> Front(Object* native)
    {
        return Ref<Script>(static_cast<Script*>(Scripting::ScriptingWrapperFor(native)));
    }
    static ::Transform* TransformOfNative(Korvo::Component* c)
    {
        return static_cast<::Transform*>(c->GetGameObject().QueryComponentTransform());
    }

    TestScreenManager screen;
};
} // namespace

TEST_F(CanvasFrontTest, MembersReachTheNativeCanvasUnderTheirCallNames)
{
    for (const char* name : {"ReravUveruv.Canvas::get_renderMode()",
                             "ReravUveruv.CanvasRenderer::INTERNAL_CALL_SetColor(ReravUveruv.CanvasRenderer,ReravUveruv.Color&)",
                             "ReravUveruv.CanvasGroup::set_alpha(System.Single)",
                             "ReravUveruv.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect(ReravUveruv.RectTransform,"
                             "ReravUveruv.Canvas,ReravUveruv.Rect&)"})
        EXPECT_NE(scripting_resolve_internal_call(name), nullptr) << name;

    UI::Canvas* root = AddNative<UI::Canvas>("Root");
    UI::Canvas* nested = AddNative<UI::Canvas>("Nested", TransformOfNative(root));
    Ref<ReravUveruv::Canvas> front = Front<ReravUveruv::Canvas>(nested);
    ASSERT_TRUE(front);
    EXPECT_FALSE(front->get_isRootCanvas());
    EXPECT_EQ(front->get_rootCanvas().Get(), Front<ReravUveruv::Canvas>(root).Get());
    front->set_scaleFactor(2.0f);
    EXPECT_EQ(root->GetScaleFactor(), 2.0f) << "the root's factor";
    EXPECT_EQ(front->get_scaleFactor(), 2.0f);
    Front<ReravUveruv::Canvas>(root)->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(front->get_renderMode(), ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Front<ReravUveruv::Canvas>(root)->set_sortingOrder(40000);
    EXPECT_EQ(front->get_sortingOrder(), -25536) << "the root's order, 16 bits";
    front->set_overrideSorting(true);
    front->set_sortingOrder(7);
    EXPECT_EQ(front->get_sortingOrder(), 7);
    EXPECT_FALSE(front->get_worldCamera());

    ReravUveruv::Object::DestroyImmediate(front);
    EXPECT_EQ(scripttest::Raised([&] { front->get_renderMode(); }).first, "System.NullReferenceException");
}

TEST_F(CanvasFrontTest, GroupAndRendererMembers)
{
    UI::Canvas* canvas = AddNative<UI::Canvas>("Canvas");
    UI::CanvasGroup* group = AddNative<UI::CanvasGroup>("Group", TransformOfNative(canvas));
    Ref<ReravUveruv::CanvasGroup> g = Front<ReravUveruv::CanvasGroup>(group);
    g->set_alpha(2.0f);
    EXPECT_EQ(g->get_alpha(), 1.0f);
    EXPECT_TRUE(g->IsRaycastLocationValid(ReravUveruv::Vector2(1, 2), nullptr));
    g->set_blocksRaycasts(false);
    EXPECT_FALSE(g->IsRaycastLocationValid(ReravUveruv::Vector2(1, 2), nullptr));

    UI::CanvasRenderer* loose = AddNative<UI::CanvasRenderer>("Loose");
    Ref<ReravUveruv::CanvasRenderer> r = Front<ReravUveruv::CanvasRenderer>(loose);
    EXPECT_EQ(r->get_absoluteDepth(), -1) << "outside any canvas";
    r->SetColor(ReravUveruv::Color(0.25f, 0.5f, 0.75f, 1.0f));
    r->SetAlpha(0.5f);
    const ReravUveruv::Color c = r->GetColor();
    EXPECT_EQ(c.r, 0.25f);
    EXPECT_EQ(c.b, 0.75f);
    EXPECT_EQ(c.a, 0.5f);

    Korvo::Material* m[3] = {ProduceObject<Korvo::Material>(), ProduceObject<Korvo::Material>(),
                             ProduceObject<Korvo::Material>()};
    Korvo::Material* replacement = ProduceObject<Korvo::Material>();
    r->set_materialCount(3);
    for (int i = 0; i < 3; ++i)
        r->SetMaterial(Front<ReravUveruv::Material>(m[i]), i);
    r->SetMaterial(Front<ReravUveruv::Material>(replacement), Ref<ReravUveruv::Texture>());
    EXPECT_EQ(r->get_materialCount(), 3);
    EXPECT_EQ(loose->GetMaterial(0), replacement);
    EXPECT_EQ(loose->GetMaterial(1), m[1]);
    EXPECT_EQ(r->GetMaterial(2).Get(), Front<ReravUveruv::Material>(m[2]).Get());
    EXPECT_FALSE(r->GetMaterial(3));
    EXPECT_FALSE(r->GetMaterial(-1));
}

TEST_F(CanvasFrontTest, WillRenderCanvasesRunsOnceMoreWhenForced)
{
    int told = 0;
    auto listener = ReravUveruv::Canvas::WillRenderCanvases::From([&] { ++told; });
    ReravUveruv::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(told, 0);
    ReravUveruv::Canvas::add_willRenderCanvases(listener);
    ReravUveruv::Canvas::SendWillRenderCanvases();
    ReravUveruv::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(told, 2);
    ReravUveruv::Canvas::remove_willRenderCanvases(listener);
    ReravUveruv::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(told, 2);
}

TEST_F(CanvasFrontTest, VertexStreams)
{
    using ScriptRuntime::List;
    Ref<List<UIVertex>> verts = ScriptRuntime::New<List<UIVertex>>();
    for (int i = 0; i < 6; ++i)
    {
        UIVertex v = {};
        v.position = ReravUveruv::Vector3(float(i), 0, 0);
        v.color = ReravUveruv::Color32(uint8_t(i), 0, 0, 255);
        v.uv1 = ReravUveruv::Vector2(0, float(i));
        verts->Add(v);
    }
    auto positions = ScriptRuntime::New<List<ReravUveruv::Vector3>>();
    auto normals = ScriptRuntime::New<List<ReravUveruv::Vector3>>();
    auto colors = ScriptRuntime::New<List<ReravUveruv::Color32>>();
    auto uv0 = ScriptRuntime::New<List<ReravUveruv::Vector2>>();
    auto uv1 = ScriptRuntime::New<List<ReravUveruv::Vector2>>();
    auto tangents = ScriptRuntime::New<List<ReravUveruv::Vector4>>();
    auto indices = ScriptRuntime::New<List<int32_t>>();
    ReravUveruv::CanvasRenderer::SplitUIVertexStreams(verts, positions, colors, uv0, uv1, normals, tangents, indices);
    for (int count : {positions->Count(), normals->Count(), colors->Count(), uv0->Count(), uv1->Count(),
                      tangents->Count(), indices->Count()})
        EXPECT_EQ(count, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((*indices)[i], i);
    EXPECT_EQ((*positions)[4].x, 4.0f);
    EXPECT_EQ((*uv1)[5].y, 5.0f);

    // Rebuilt from chosen indices.
    auto picked = ScriptRuntime::New<List<int32_t>>();
    picked->Add(2);
    picked->Add(0);
    auto rebuilt = ScriptRuntime::New<List<UIVertex>>();
    ReravUveruv::CanvasRenderer::CreateUIVertexStream(rebuilt, positions, colors, uv0, uv1, normals, tangents, picked);
    ASSERT_EQ(rebuilt->Count(), 2);
    EXPECT_EQ((*rebuilt)[0].position.x, 2.0f);
    EXPECT_EQ((*rebuilt)[0].color.r, 2);
    EXPECT_EQ((*rebuilt)[1].position.x, 0.0f);
    // An index outside the lists is refused.
    picked->Add(6);
    EXPECT_EQ(scripttest::Raised([&] {
                  ReravUveruv::CanvasRenderer::CreateUIVertexStream(rebuilt, positions, colors, uv0, uv1, normals,
                                                                    tangents, picked);
              }).first,
              "System.ArgumentException");
}

TEST_F(CanvasFrontTest, SetVerticesRaisesTheIndexErrorInTheQuadPastTheArray)
{
    UI::CanvasRenderer* native = AddNative<UI::CanvasRenderer>("Quads");
    Ref<ReravUveruv::CanvasRenderer> r = Front<ReravUveruv::CanvasRenderer>(native);
    Ref<ScriptRuntime::Array<UIVertex>> six = ScriptRuntime::NewArray<UIVertex>(6);
    EXPECT_EQ(scripttest::Raised([&] { r->SetVertices(six, 6); }).first, "System.IndexOutOfRangeException");
    EXPECT_EQ(scripttest::Raised([&] { r->SetVertices(six, 4); }).first, "nothing");
    EXPECT_EQ(native->GetSubMeshCount(), 1);
}

TEST_F(CanvasFrontTest, RectTransformUtilityConversionsAndFlips)
{
    const ReravUveruv::Ray ray = RectTransformUtility::ScreenPointToRay(nullptr, ReravUveruv::Vector2(10, 20));
    EXPECT_EQ(ray.origin().x, 10.0f);
    EXPECT_EQ(ray.origin().y, 20.0f);
    EXPECT_EQ(ray.origin().z, -100.0f);
    EXPECT_EQ(ray.direction().z, 1.0f);
    const ReravUveruv::Vector2 screen = RectTransformUtility::WorldToScreenPoint(nullptr, ReravUveruv::Vector3(3, 4, 5));
    EXPECT_EQ(screen.x, 3.0f);
    EXPECT_EQ(screen.y, 4.0f);

    UI::Canvas* canvas = AddNative<UI::Canvas>("Canvas");
    UI::CanvasGroup* holder = AddNative<UI::CanvasGroup>("Rect", TransformOfNative(canvas));
    UI::RectTransform* native = static_cast<UI::RectTransform*>(TransformOfNative(holder));
    Ref<ReravUveruv::RectTransform> rect = Front<ReravUveruv::RectTransform>(native);
    ReravUveruv::Vector3 world(9, 9, 9);
    ReravUveruv::Vector2 local(9, 9);
    EXPECT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, ReravUveruv::Vector2(1, 2), nullptr, world));
    EXPECT_EQ(world.x, 1.0f);
    EXPECT_EQ(world.y, 2.0f);
    // Turned edge-on to the ray: no hit and a zero point.
    native->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707963f));
    EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, ReravUveruv::Vector2(1, 2), nullptr, world));
    EXPECT_EQ(world.x, 0.0f);
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, ReravUveruv::Vector2(1, 2), nullptr, local));
    EXPECT_EQ(local.x, 0.0f);
    native->SetLocalRotation(Quaternionf::identity());

    rect->set_pivot(ReravUveruv::Vector2(0.2f, 0.5f));
    rect->set_anchorMin(ReravUveruv::Vector2(0.1f, 0.0f));
    rect->set_anchorMax(ReravUveruv::Vector2(0.3f, 1.0f));
    rect->set_anchoredPosition(ReravUveruv::Vector2(5, 6));
    rect->set_sizeDelta(ReravUveruv::Vector2(30, 40));
    RectTransformUtility::FlipLayoutOnAxis(rect, 0, false, false);
    EXPECT_NEAR(rect->get_pivot().x, 0.8f, 1e-6f);
    EXPECT_NEAR(rect->get_anchorMin().x, 0.7f, 1e-6f);
    EXPECT_NEAR(rect->get_anchorMax().x, 0.9f, 1e-6f);
    EXPECT_EQ(rect->get_anchoredPosition().x, -5.0f);
    EXPECT_EQ(rect->get_anchoredPosition().y, 6.0f);

    RectTransformUtility::FlipLayoutAxes(rect, true, false);
    EXPECT_NEAR(rect->get_pivot().x, 0.5f, 1e-6f);
    EXPECT_NEAR(rect->get_pivot().y, 0.8f, 1e-6f);
    EXPECT_EQ(rect->get_sizeDelta().x, 40.0f);
    EXPECT_EQ(rect->get_anchoredPosition().x, -5.0f) << "positioning kept";
    EXPECT_NEAR(rect->get_anchorMin().x, 0.7f, 1e-6f);

    ReravUveruv::DrivenRectTransformTracker tracker;
    tracker.Add(nullptr, rect, ReravUveruv::DrivenTransformProperties::All);
    tracker.Clear();
    tracker.Clear();
    EXPECT_EQ(rect->get_sizeDelta().x, 40.0f);

    // The native helpers behind the utility, with null arguments as null natives.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(nullptr, ReravUveruv::Vector2(0, 0)));
    const ReravUveruv::Rect none = RectTransformUtility::PixelAdjustRect(nullptr, nullptr);
    EXPECT_EQ(none.m_Width, 0.0f);
    const ReravUveruv::Vector2 same =
        RectTransformUtility::PixelAdjustPoint(ReravUveruv::Vector2(1.3f, 2.6f), nullptr, nullptr);
    EXPECT_EQ(same.x, 1.3f);
}
} // namespace ObjectApiTests
