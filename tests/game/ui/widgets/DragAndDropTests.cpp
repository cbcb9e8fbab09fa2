// Drag and drop through the input module on the UI harness: drops into slots, returns home,
// refused drops, the event order, automatic drags on the tween kit and the grab offset.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/screens/ScreenParts.h"
#include "game/ui/widgets/DragAndDrop.h"

#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;

constexpr double kDragFrame = 0.02;

class DragAndDropTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        canvas = MakeCanvas("Canvas")->get_gameObject();
        canvas->AddComponent<ReravUveruv::UI::GraphicRaycaster>();
        eventSystem = Screens::NewEventSystem();
        home = MakeRect("Home", canvas);
        MakeRect("First", home);
        source = Element("Card", home, Vector2(100, 300))->AddComponent<DragSource>();
        source->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
        MakeRect("Last", home);
        slot = Element("Slot", canvas, Vector2(250, 120))->AddComponent<DropTarget>();
        source->onStartDrag += StartDragHandler::From([this] { events.push_back("start"); });
        source->onFinishDrag += FinishDragHandler::From([this] { events.push_back("finish"); });
        source->onDrop += DropHandler::From([this](Ref<DropTarget> target) {
            events.push_back(target == slot ? "drop" : "drop elsewhere");
        });
        RunFrames(3, kDragFrame);
    }
    void TearDown() override
    {
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(canvas.Get()));
        canvas = eventSystem = home = nullptr;
        source = nullptr;
        slot = nullptr;
        GameUITest::TearDown();
    }
    // A 40 x 40 image at the offset from its parent's centre (the canvas's centre is the screen's origin).
    Ref<GameObject> Element(const char* name, const Ref<GameObject>& parent, Vector2 at)
    {
        const Ref<GameObject> go = MakeRect(name, parent);
        RectOf(go)->set_sizeDelta(Vector2(40, 40));
        RectOf(go)->set_anchoredPosition(at);
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        go->AddComponent<ReravUveruv::UI::Image>();
        return go;
    }
    void DragTo(const Ref<GameObject>& from, Vector2 to) { Drag(ScreenCentre(from), to, 5); }
    Ref<ReravUveruv::Transform> ParentOf(const Ref<DragSource>& s) { return s->get_transform()->get_parent(); }

    Ref<GameObject> canvas, eventSystem, home;
    Ref<DragSource> source;
    Ref<DropTarget> slot;
    std::vector<std::string> events;
};

TEST_F(DragAndDropTest, ADropOnASlotParentsTheSourceThereBeforeTheDragFinishes)
{
    DragTo(source->get_gameObject(), ScreenCentre(slot->get_gameObject()));
    EXPECT_EQ(events, (std::vector<std::string>{"start", "drop", "finish"}));
    EXPECT_EQ(ParentOf(source), slot->get_transform());
    EXPECT_EQ(slot->get_content(), source);
    EXPECT_EQ(source->get_transform()->get_localPosition().x, 0.0f);
    EXPECT_FALSE(source->isDragging);
    EXPECT_EQ(source->dragPointerId, -1);
    EXPECT_TRUE(source->GetComponent<ReravUveruv::CanvasGroup>()->get_blocksRaycasts()) << "blocks again";
    EXPECT_FALSE(slot->CanDrop());
}

TEST_F(DragAndDropTest, AnUntakenOrRefusedDropReturnsTheSourceHome)
{
    const Vector3 local = source->get_transform()->get_localPosition();
    for (const bool refused : {false, true})
    {
        events.clear();
        slot->acceptDrops = !refused;
        DragTo(source->get_gameObject(), refused ? ScreenCentre(slot->get_gameObject()) : Vector2(20, 20));
        EXPECT_EQ(events, (std::vector<std::string>{"start", "finish"})) << refused;
        EXPECT_EQ(ParentOf(source), home->get_transform()) << refused;
        EXPECT_EQ(source->get_transform()->GetSiblingIndex(), 1) << refused;
        EXPECT_EQ(source->get_transform()->get_localPosition().x, local.x) << refused;
        EXPECT_EQ(source->get_transform()->get_localPosition().y, local.y) << refused;
        EXPECT_FALSE(source->get_currentTarget());
        EXPECT_TRUE(slot->CanDrop());
    }
}

TEST_F(DragAndDropTest, ASourceThatCannotDragStaysAndRaisesNothing)
{
    source->canDrag = false;
    const Vector3 before = source->get_transform()->get_position();
    DragTo(source->get_gameObject(), ScreenCentre(slot->get_gameObject()));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(source->get_transform()->get_position().x, before.x);
    EXPECT_EQ(ParentOf(source), home->get_transform());
}

TEST_F(DragAndDropTest, AnAutomaticDragStartsAtOnceAndDropsAfterItsDuration)
{
    source->AutoDrag(slot, 0.5f);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    RunFrames(20, kDragFrame);
    EXPECT_EQ(events, std::vector<std::string>{"start"}) << "0.4 s";
    RunFrames(10, kDragFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "drop"})) << "and never a finish";
    EXPECT_EQ(ParentOf(source), slot->get_transform());
    EXPECT_EQ(source->dragPointerId, -1);

    // A slot destroyed before the move ends takes nothing.
    const Ref<DropTarget> other = Element("Other", canvas, Vector2(250, 400))->AddComponent<DropTarget>();
    source->AutoDrag(other, 0.2f);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(other->get_gameObject().Get()));
    RunFrames(20, kDragFrame);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(DragAndDropTest, OnAnOverlayCanvasTheElementKeepsItsGrabOffset)
{
    const Vector2 grab = ScreenCentre(source->get_gameObject()) + Vector2(10, -6);
    const Vector3 start = source->get_transform()->get_position();
    Touch(0, grab);
    RunFrames(1, kDragFrame);
    for (int i = 1; i <= 4; ++i)
    {
        Touch(1, grab + Vector2(float(i) * 15, float(i) * 10));
        RunFrames(1, kDragFrame);
    }
    ASSERT_TRUE(source->isDragging);
    // The offset taken at the drag's begin (after the drag threshold) holds for every later move.
    const Vector3 offset = source->dragOffset;
    const Vector3 at = source->get_transform()->get_position();
    EXPECT_NEAR(at.x, grab.x + 60 + offset.x, 0.01f);
    EXPECT_NEAR(at.y, grab.y + 40 + offset.y, 0.01f);
    EXPECT_NEAR(offset.x, start.x - grab.x - 15, 1.0f) << "the pointer was one step on when the drag began";
    Touch(3, grab + Vector2(60, 40));
    RunFrames(1, kDragFrame);
}
} // namespace
} // namespace GameTests
