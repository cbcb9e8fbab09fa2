// The graphic raycaster over canvases of rect-transform graphics: the viewport edges, which
// graphics count, their order, reversed graphics, physics blocking and the order across canvases.

#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/ScriptPhysicsWorld.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/UI/Canvas.h"
#include "tests/Shared/TestScreenManager.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"


#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::EventSystems;
using ObjectApiTests::GameObject;
using ReravUveruv::UI::GraphicRaycaster;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

// A graphic whose own test may say no, as a filtered one does.
class RayGraphic final : public ReravUveruv::UI::Graphic
{
    KORVO_SCRIPT_CLASS(RayGraphic, ReravUveruv::UI::Graphic)
public:
    bool refuses = false;
    bool Raycast(Vector2 sp, Ref<ReravUveruv::Camera> eventCamera) override
    {
        return !refuses && Graphic::Raycast(sp, eventCamera);
    }
};

class GraphicRaycasterTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("GraphicRaycasterTests.dll"))
            ScriptRuntime::RegisterImage("GraphicRaycasterTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<RayGraphic>("UITests", "RayGraphic");
            });
        screen.width = 800;
        screen.height = 600;
        SetScreenManager(&screen);
        system = Add<EventSystem>(Make("Events"));
        pointer = PointerEventData::Create(system);
    }
    void TearDown() override
    {
        ReravUveruv::ScriptedPhysicsHits::Clear();
        results.clear();
        pointer = nullptr;
        system = nullptr;
        SetScreenManager(nullptr);
        UILibraryTest::TearDown();
    }
    Ref<GraphicRaycaster> CanvasWithRaycaster(const char* name, int32_t sortingOrder = 0)
    {
        Ref<ReravUveruv::Canvas> canvas = MakeCanvas(name);
        canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        canvas->set_sortingOrder(sortingOrder);
        return Add<GraphicRaycaster>(canvas->get_gameObject());
    }
    // A 100 x 100 graphic centred on the point, drawn after the canvas's earlier children.
    Ref<RayGraphic> Graphic(const Ref<GraphicRaycaster>& raycaster, const char* name, Vector3 centre)
    {
        Ref<GameObject> go = MakeRect(name, raycaster->get_gameObject());
        RectOf(go)->set_sizeDelta(Vector2(100, 100));
        go->get_transform()->set_position(centre);
        return Add<RayGraphic>(go);
    }
    // Numbers the canvases' graphics in drawing order, as the canvas update does.
    static void Draw(const std::vector<Ref<GraphicRaycaster>>& raycasters)
    {
        for (const Ref<GraphicRaycaster>& raycaster : raycasters)
            static_cast<UI::Canvas*>(raycaster->get_canvas()->GetCachedPtr())->UpdateBatchOrder();
    }
    std::vector<std::string> HitNames(Vector2 position)
    {
        pointer->position = position;
        system->RaycastAll(pointer.Get(), results);
        std::vector<std::string> names;
        for (const RaycastResult& hit : results)
            names.push_back(hit.get_gameObject()->get_name().ToUTF8());
        return names;
    }

    TestScreenManager screen;
    Ref<EventSystem> system;
    Ref<PointerEventData> pointer;
    std::vector<RaycastResult> results;
};
} // namespace

TEST_F(GraphicRaycasterTest, OverlayHitsAreFrontmostFirstAndOnlyDrawnTargets)
{
    Ref<GraphicRaycaster> raycaster = CanvasWithRaycaster("Canvas");
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
    Graphic(raycaster, "Back", Vector3(400, 300, 0));
    Graphic(raycaster, "Front", Vector3(420, 300, 0));
    Graphic(raycaster, "NoTarget", Vector3(400, 300, 0))->set_raycastTarget(false);
    Graphic(raycaster, "Refuses", Vector3(400, 300, 0))->refuses = true;
    Graphic(raycaster, "Elsewhere", Vector3(100, 100, 0));
    Ref<RayGraphic> disabled = Graphic(raycaster, "Disabled", Vector3(400, 300, 0));
    // Not drawn yet: no depth, no hit.
    EXPECT_TRUE(HitNames(Vector2(400, 300)).empty());

    Draw({raycaster});
    disabled->set_enabled(false);
    EXPECT_EQ(HitNames(Vector2(400, 300)), (std::vector<std::string>{"Front", "Back"}));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_GT(results[0].depth, results[1].depth);
    EXPECT_EQ(results[0].distance, 0);
    EXPECT_EQ(results[0].screenPosition, Vector2(400, 300));
    EXPECT_EQ(results[1].index, 1);

    raycaster->set_enabled(false);
    EXPECT_TRUE(HitNames(Vector2(400, 300)).empty());
}

TEST_F(GraphicRaycasterTest, TheScreenEdgeIsInsideAndOnePixelBeyondIsNot)
{
    Ref<GraphicRaycaster> raycaster = CanvasWithRaycaster("Canvas");
    Graphic(raycaster, "Edge", Vector3(800, 300, 0));
    Draw({raycaster});
    EXPECT_EQ(HitNames(Vector2(800, 300)), (std::vector<std::string>{"Edge"}));
    EXPECT_TRUE(HitNames(Vector2(801, 300)).empty());
    EXPECT_TRUE(HitNames(Vector2(799, -1)).empty());
}

TEST_F(GraphicRaycasterTest, AReversedGraphicIsHitOnlyWhenReversedOnesCount)
{
    Ref<GraphicRaycaster> raycaster = CanvasWithRaycaster("Canvas");
    Ref<RayGraphic> turned = Graphic(raycaster, "Turned", Vector3(400, 300, 0));
    turned->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(0, 180, 0));
    Draw({raycaster});
    EXPECT_TRUE(raycaster->get_ignoreReversedGraphics());
    EXPECT_TRUE(HitNames(Vector2(400, 300)).empty());
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(HitNames(Vector2(400, 300)), (std::vector<std::string>{"Turned"}));
}

TEST_F(GraphicRaycasterTest, OverlayCanvasesOrderBySortingOrder)
{
    Ref<GraphicRaycaster> lower = CanvasWithRaycaster("Lower", 1);
    Ref<GraphicRaycaster> upper = CanvasWithRaycaster("Upper", 2);
    Graphic(lower, "LowerA", Vector3(400, 300, 0));
    Graphic(upper, "UpperA", Vector3(400, 300, 0));
    Graphic(lower, "LowerB", Vector3(400, 300, 0));
    Graphic(upper, "UpperB", Vector3(400, 300, 0));
    Draw({lower, upper});
    EXPECT_EQ(upper->get_sortOrderPriority(), 2);
    EXPECT_EQ(HitNames(Vector2(400, 300)), (std::vector<std::string>{"UpperB", "UpperA", "LowerB", "LowerA"}));
}

TEST_F(GraphicRaycasterTest, ThreeDimensionalBlockersHideGraphicsAtOrBehindThem)
{
    Ref<GraphicRaycaster> raycaster = CanvasWithRaycaster("World");
    Ref<ReravUveruv::Canvas> canvas = raycaster->get_canvas();
    canvas->set_renderMode(ReravUveruv::RenderMode::WorldSpace);
    Ref<ReravUveruv::Camera> camera = Add<ReravUveruv::Camera>(Make("Eye"));
    static_cast<UI::Canvas*>(canvas->GetCachedPtr())->SetCamera(static_cast<::Camera*>(camera->GetCachedPtr()));
    Graphic(raycaster, "Panel", Vector3(0, 0, 10));
    Draw({raycaster});
    ASSERT_EQ(raycaster->get_eventCamera().Get(), camera.Get());
    EXPECT_EQ(raycaster->get_sortOrderPriority(), INT32_MIN);

    EXPECT_EQ(HitNames(Vector2(400, 300)), (std::vector<std::string>{"Panel"}));
    ASSERT_EQ(results.size(), 1u);
    // Measured along the camera ray, which starts on the near plane.
    const float panelDistance = 10 - camera->get_nearClipPlane();
    EXPECT_NEAR(results[0].distance, panelDistance, 1e-3);

    // A wall of real collider on the camera's ray, its near face at each distance in turn.
    ScriptPhysicsWorld world;
    Ref<GameObject> wall = Make("Wall");
    ScriptPhysicsWorld::AddBox(wall, Vector3(4, 4, 1));
    const ReravUveruv::Ray ray = camera->ScreenPointToRay(Vector3(400, 300, 0));
    const float panel = results[0].distance;
    const std::vector<std::pair<float, bool>> cases = {{5, false}, {panel - 1e-3f, false}, {panel + 0.5f, true}, {15, true}};
    for (const auto& [distance, seen] : cases)
    {
        SCOPED_TRACE(distance);
        wall->get_transform()->set_position(ray.GetPoint(distance + 0.5f));
        raycaster->set_blockingObjects(GraphicRaycaster::BlockingObjects::None);
        EXPECT_EQ(HitNames(Vector2(400, 300)).size(), 1u);
        raycaster->set_blockingObjects(GraphicRaycaster::BlockingObjects::ThreeD);
        EXPECT_EQ(HitNames(Vector2(400, 300)).size(), seen ? 1u : 0u);
    }
    // A blocking mask without the wall's layer lets the panel through.
    wall->get_transform()->set_position(ray.GetPoint(5.5f));
    raycaster->m_BlockingMask = 0;
    EXPECT_EQ(HitNames(Vector2(400, 300)).size(), 1u);
    ReravUveruv::Object::DestroyImmediate(wall); // before the physics world goes
}

TEST_F(GraphicRaycasterTest, OlderFieldNamesAndBlockingValues)
{
    EXPECT_EQ(int(GraphicRaycaster::BlockingObjects::None), 0);
    EXPECT_EQ(int(GraphicRaycaster::BlockingObjects::TwoD), 1);
    EXPECT_EQ(int(GraphicRaycaster::BlockingObjects::ThreeD), 2);
    EXPECT_EQ(int(GraphicRaycaster::BlockingObjects::All), 3);
    ScriptingClass* formerly = ScriptRuntime::ClassOf<ReravUveruv::Serialization::FormerlySerializedAsAttribute>();
    for (const auto& [field, former] : {std::pair{"m_IgnoreReversedGraphics", "ignoreReversedGraphics"},
                                        std::pair{"m_BlockingObjects", "blockingObjects"}})
    {
        SCOPED_TRACE(field);
        ScriptingField* found = scripting_class_get_field_from_name(ScriptRuntime::ClassOf<GraphicRaycaster>(), field);
        ASSERT_NE(found, nullptr);
        bool marked = false;
        for (const ScriptingAttribute& attribute : found->attributes)
            if (attribute.klass == formerly)
            {
                Ref<ScriptingObject> made(attribute.make());
                marked |= static_cast<ReravUveruv::Serialization::FormerlySerializedAsAttribute*>(made.Get())->oldName().ToUTF8() == former;
            }
        EXPECT_TRUE(marked);
    }
}
} // namespace UILibraryTests
