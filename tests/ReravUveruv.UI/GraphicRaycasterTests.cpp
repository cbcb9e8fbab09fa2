// The graphic raycaster over canvases of rect-transform graphics: the viewport edges, which
// graphics count, their order, reversed graphics, physics blocking and the order across canvases.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Shared/TestScreenManager.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <map>

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::EventSystems;
using ObjectApiTests::GameObject;
using ReravUveruv::UI::GraphicRaycaster;
using ReravUveruv::UI::IRaycastGraphic;
using ReravUveruv::UI::RaycastGraphicList;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

const bool s_CanvasClassesForRaycasts = (ScriptComponentTests::ScriptComponentExtraClasses() =
                                             [] {
                                                 UI::RegisterClass_Canvas();
                                                 UI::RegisterClass_CanvasGroup();
                                                 UI::RegisterClass_CanvasRenderer();
                                                 RegisterClass_Mesh();
                                             },
                                         true);

// A graphic with a scripted depth; `refuses` stands for a graphic whose own test says no.
class RectGraphic final : public UIBehaviour, public IRaycastGraphic
{
    KORVO_SCRIPT_CLASS(RectGraphic, UIBehaviour)
public:
    int32_t depth = 0;
    bool raycastTarget = true;
    bool refuses = false;

    int32_t get_depth() override { return depth; }
    bool get_raycastTarget() override { return raycastTarget; }
    Ref<ReravUveruv::RectTransform> get_rectTransform() override
    {
        return ScriptRuntime::StaticRefCast<ReravUveruv::RectTransform>(get_transform());
    }
    bool Raycast(Vector2, Ref<ReravUveruv::Camera>) override { return !refuses; }
};

class GraphicRaycasterTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        (void)s_CanvasClassesForRaycasts;
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("GraphicRaycasterTests.dll"))
            ScriptRuntime::RegisterImage("GraphicRaycasterTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<RectGraphic>("UITests", "RectGraphic");
            });
        screen.width = 800;
        screen.height = 600;
        SetScreenManager(&screen);
        GraphicRaycaster::SetGraphicsForCanvas([this](const Ref<ReravUveruv::Canvas>& canvas) -> const RaycastGraphicList& {
            return registered[canvas.Get()];
        });
        system = Add<EventSystem>(Make("Events"));
        pointer = PointerEventData::Create(system);
    }
    void TearDown() override
    {
        ReravUveruv::ScriptedPhysicsHits::Clear();
        GraphicRaycaster::SetGraphicsForCanvas(nullptr);
        registered.clear();
        results.clear();
        pointer = nullptr;
        system = nullptr;
        SetScreenManager(nullptr);
        UILibraryTest::TearDown();
    }
    Ref<GameObject> MakeRect(const char* name, const Ref<GameObject>& parent = nullptr)
    {
        Ref<GameObject> go = Make(name, parent);
        go->AddComponent<ReravUveruv::RectTransform>();
        return go;
    }
    Ref<GraphicRaycaster> MakeCanvas(const char* name, int32_t sortingOrder = 0)
    {
        Ref<GameObject> go = MakeRect(name);
        Ref<ReravUveruv::Canvas> canvas = go->AddComponent<ReravUveruv::Canvas>();
        canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
        canvas->set_sortingOrder(sortingOrder);
        return Add<GraphicRaycaster>(go);
    }
    // A 100 x 100 graphic centred on the point, registered with the raycaster's canvas.
    Ref<RectGraphic> Graphic(const Ref<GraphicRaycaster>& raycaster, const char* name, Vector3 centre, int32_t depth)
    {
        Ref<GameObject> go = MakeRect(name, raycaster->get_gameObject());
        Ref<ReravUveruv::RectTransform> rect = ScriptRuntime::StaticRefCast<ReravUveruv::RectTransform>(go->get_transform());
        rect->set_sizeDelta(Vector2(100, 100));
        rect->set_position(centre);
        Ref<RectGraphic> graphic = Add<RectGraphic>(go);
        graphic->depth = depth;
        registered[raycaster->get_canvas().Get()].push_back(graphic.Get());
        return graphic;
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
    std::map<ReravUveruv::Canvas*, RaycastGraphicList> registered;
    Ref<EventSystem> system;
    Ref<PointerEventData> pointer;
    std::vector<RaycastResult> results;
};
} // namespace

TEST_F(GraphicRaycasterTest, OverlayHitsAreFrontmostFirstAndOnlyDrawnTargets)
{
    Ref<GraphicRaycaster> raycaster = MakeCanvas("Canvas");
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
    Graphic(raycaster, "Back", Vector3(400, 300, 0), 1);
    Graphic(raycaster, "Front", Vector3(420, 300, 0), 2);
    Graphic(raycaster, "Undrawn", Vector3(400, 300, 0), -1);
    Graphic(raycaster, "NoTarget", Vector3(400, 300, 0), 5)->raycastTarget = false;
    Graphic(raycaster, "Refuses", Vector3(400, 300, 0), 6)->refuses = true;
    Graphic(raycaster, "Elsewhere", Vector3(100, 100, 0), 7);
    EXPECT_EQ(HitNames(Vector2(400, 300)), (std::vector<std::string>{"Front", "Back"}));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].depth, 2);
    EXPECT_EQ(results[0].distance, 0);
    EXPECT_EQ(results[0].screenPosition, Vector2(400, 300));
    EXPECT_EQ(results[1].index, 1);

    raycaster->set_enabled(false);
    EXPECT_TRUE(HitNames(Vector2(400, 300)).empty());
}

TEST_F(GraphicRaycasterTest, TheScreenEdgeIsInsideAndOnePixelBeyondIsNot)
{
    Ref<GraphicRaycaster> raycaster = MakeCanvas("Canvas");
    Graphic(raycaster, "Edge", Vector3(800, 300, 0), 0);
    EXPECT_EQ(HitNames(Vector2(800, 300)), (std::vector<std::string>{"Edge"}));
    EXPECT_TRUE(HitNames(Vector2(801, 300)).empty());
    EXPECT_TRUE(HitNames(Vector2(799, -1)).empty());
}

TEST_F(GraphicRaycasterTest, AReversedGraphicIsHitOnlyWhenReversedOnesCount)
{
    Ref<GraphicRaycaster> raycaster = MakeCanvas("Canvas");
    Ref<RectGraphic> turned = Graphic(raycaster, "Turned", Vector3(400, 300, 0), 0);
    turned->get_transform()->set_rotation(ReravUveruv::Quaternion::Euler(0, 180, 0));
    EXPECT_TRUE(raycaster->get_ignoreReversedGraphics());
    EXPECT_TRUE(HitNames(Vector2(400, 300)).empty());
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(HitNames(Vector2(400, 300)), (std::vector<std::string>{"Turned"}));
}

TEST_F(GraphicRaycasterTest, OverlayCanvasesOrderBySortingOrder)
{
    Ref<GraphicRaycaster> lower = MakeCanvas("Lower", 1);
    Ref<GraphicRaycaster> upper = MakeCanvas("Upper", 2);
    Graphic(lower, "LowerDeep", Vector3(400, 300, 0), 9);
    Graphic(upper, "UpperA", Vector3(400, 300, 0), 0);
    Graphic(lower, "LowerFlat", Vector3(400, 300, 0), 0);
    Graphic(upper, "UpperB", Vector3(400, 300, 0), 1);
    EXPECT_EQ(upper->get_sortOrderPriority(), 2);
    EXPECT_EQ(HitNames(Vector2(400, 300)), (std::vector<std::string>{"UpperB", "UpperA", "LowerDeep", "LowerFlat"}));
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
