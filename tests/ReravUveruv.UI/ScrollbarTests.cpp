// The scrollbar: stepped values and their notifications, the handle's anchors per direction, drags
// from the handle and from the track, paging while the pointer is held on the track, and keys.

#include "tests/ReravUveruv.UI/ValueControlTestSupport.h"

#include "ReravUveruv.UI/Scrollbar.h"

#include <gtest/gtest.h>

#include <vector>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::RectTransform;
using ReravUveruv::Vector2;
using ReravUveruv::EventSystems::AxisEventData;
using ReravUveruv::EventSystems::MoveDirection;
using ReravUveruv::UI::Scrollbar;
using Direction = Scrollbar::Direction;

// A 100 x 20 scrollbar at the world origin whose handle is its child.
class ScrollbarTest : public ValueControlTest
{
protected:
    void SetUp() override
    {
        ValueControlTest::SetUp();
        Ref<ObjectApiTests::GameObject> go = MakeRect("Scrollbar");
        RectOf(go)->set_sizeDelta(Vector2(100, 20));
        handle = RectOf(MakeRect("Handle", go));
        handle->set_sizeDelta(Vector2(0, 0));
        bar = Add<Scrollbar>(go);
        bar->set_handleRect(handle);
        bar->get_onValueChanged()->AddListener(
            ReravUveruv::KorvoAction<float>::From([this](float v) { notified.push_back(v); }));
    }
    void TearDown() override
    {
        bar = nullptr;
        handle = nullptr;
        ValueControlTest::TearDown();
    }
    Ref<Scrollbar> bar;
    Ref<RectTransform> handle;
    std::vector<float> notified;
};
} // namespace

TEST_F(ScrollbarTest, StepsSnapTheValueAndSetClampsAndNotifies)
{
    EXPECT_FLOAT_EQ(bar->get_size(), 0.2f);
    struct StepCase
    {
        int32_t steps;
        float stepSize;
    };
    for (const StepCase& c : {StepCase{0, 0.1f}, StepCase{1, 0.1f}, StepCase{5, 0.25f}, StepCase{11, 0.1f}})
    {
        bar->set_numberOfSteps(c.steps);
        EXPECT_FLOAT_EQ(bar->get_stepSize(), c.stepSize) << c.steps;
    }

    bar->set_numberOfSteps(5);
    struct ValueCase
    {
        float raw, read;
    };
    for (const ValueCase& c : {ValueCase{0.3f, 0.25f}, ValueCase{0.375f, 0.5f}, ValueCase{0.625f, 0.5f}, ValueCase{0.9f, 1.0f}})
    {
        bar->m_Value = c.raw;
        EXPECT_FLOAT_EQ(bar->get_value(), c.read) << c.raw; // halves to the even step
    }

    bar->set_numberOfSteps(0);
    notified.clear();
    bar->Set(1.7f);
    EXPECT_EQ(bar->m_Value, 1.0f);
    bar->Set(-0.2f);
    EXPECT_EQ(bar->m_Value, 0.0f);
    EXPECT_EQ(notified, (std::vector<float>{1.0f, 0.0f}));
    bar->set_size(1.5f);
    EXPECT_EQ(bar->get_size(), 1.0f);
}

TEST_F(ScrollbarTest, TheSameSteppedInputNotifiesAgainWhileTheRawValueDiffers)
{
    bar->set_numberOfSteps(5);
    notified.clear();
    bar->Set(0.3f);
    bar->Set(0.3f);
    EXPECT_EQ(notified, (std::vector<float>{0.25f, 0.25f}));
    bar->Set(0.5f);
    bar->Set(0.5f); // raw and stepped agree: once
    EXPECT_EQ(notified, (std::vector<float>{0.25f, 0.25f, 0.5f}));
}

TEST_F(ScrollbarTest, TheHandleSpansItsSizeAlongTheAxisAndTheWholeContainerAcross)
{
    struct Case
    {
        Direction direction;
        float value;
        Vector2 anchorMin, anchorMax;
    };
    const Case cases[] = {
        {Direction::LeftToRight, 0.5f, Vector2(0.4f, 0), Vector2(0.6f, 1)},
        {Direction::RightToLeft, 0.5f, Vector2(0.4f, 0), Vector2(0.6f, 1)},
        {Direction::RightToLeft, 0.25f, Vector2(0.6f, 0), Vector2(0.8f, 1)},
        {Direction::LeftToRight, 0.25f, Vector2(0.2f, 0), Vector2(0.4f, 1)},
        {Direction::BottomToTop, 0.25f, Vector2(0, 0.2f), Vector2(1, 0.4f)},
        {Direction::TopToBottom, 0.25f, Vector2(0, 0.6f), Vector2(1, 0.8f)},
    };
    for (const Case& c : cases)
    {
        bar->set_direction(c.direction);
        bar->Set(c.value);
        ExpectNearVector2(c.anchorMin, handle->get_anchorMin());
        ExpectNearVector2(c.anchorMax, handle->get_anchorMax());
    }
}

TEST_F(ScrollbarTest, ADragKeepsTheGrabOffsetAndATrackDragCentresTheHandle)
{
    // Value 0: the handle covers x -50..-30; grabbed 5 right of its left edge.
    bar->Set(0);
    Ref<ReravUveruv::EventSystems::PointerEventData> grab = PointerAt(Vector2(-45, 0));
    bar->OnBeginDrag(grab.Get());
    grab->position = Vector2(-15, 0);
    bar->OnDrag(grab.Get());
    EXPECT_NEAR(bar->get_value(), 0.375f, 1e-5f); // the handle now at -20..0: 5 right of its edge

    Ref<ReravUveruv::EventSystems::PointerEventData> track = PointerAt(Vector2(30, 0));
    bar->OnBeginDrag(track.Get());
    bar->OnDrag(track.Get());
    EXPECT_NEAR(bar->get_value(), 0.875f, 1e-5f); // centred on 30
    EXPECT_NEAR(handle->get_anchorMin().x, 0.7f, 1e-5f);
    EXPECT_NEAR(handle->get_anchorMax().x, 0.9f, 1e-5f);

    bar->set_size(1); // nowhere to move
    notified.clear();
    track->position = Vector2(-30, 0);
    bar->OnDrag(track.Get());
    EXPECT_TRUE(notified.empty());
    EXPECT_NEAR(bar->get_value(), 0.875f, 1e-5f);

    bar->set_size(0.2f);
    track->button = ReravUveruv::EventSystems::PointerEventData::InputButton::Right;
    bar->OnDrag(track.Get());
    EXPECT_NEAR(bar->get_value(), 0.875f, 1e-5f) << "only the left button drags";
}

TEST_F(ScrollbarTest, HoldingOnTheTrackPagesEachFrameUntilTheHandleCoversThePointer)
{
    loop->renderPass = true; // the end-of-frame step of the paging
    bar->Set(0);
    notified.clear();
    Ref<ReravUveruv::EventSystems::PointerEventData> press = PointerAt(Vector2(10, 0));
    bar->OnPointerDown(press.Get());
    Frames(6);
    EXPECT_EQ(notified.size(), 3u);
    EXPECT_NEAR(bar->get_value(), 0.6f, 1e-5f); // the handle at -2..18 covers 10

    press->position = Vector2(48, 0); // moved on toward the end: paging goes on to 1
    Frames(4);
    EXPECT_EQ(bar->get_value(), 1.0f);

    bar->OnPointerUp(press.Get());
    press->position = Vector2(-48, 0);
    Frames(3);
    EXPECT_EQ(bar->get_value(), 1.0f) << "released: no more paging";
}

TEST_F(ScrollbarTest, KeysAlongTheAxisStepTheValueAndKeysAcrossNavigate)
{
    struct Case
    {
        Direction direction;
        int32_t steps;
        MoveDirection move;
        float from, to;
    };
    const Case cases[] = {
        {Direction::LeftToRight, 0, MoveDirection::Right, 0.5f, 0.6f},
        {Direction::LeftToRight, 0, MoveDirection::Left, 0.5f, 0.4f},
        {Direction::RightToLeft, 0, MoveDirection::Right, 0.5f, 0.4f},
        {Direction::LeftToRight, 5, MoveDirection::Right, 0.5f, 0.75f},
        {Direction::BottomToTop, 0, MoveDirection::Up, 0.5f, 0.6f},
        {Direction::TopToBottom, 0, MoveDirection::Up, 0.5f, 0.4f},
        {Direction::BottomToTop, 0, MoveDirection::Left, 0.5f, 0.5f}, // navigation, never the value
        {Direction::LeftToRight, 0, MoveDirection::Down, 0.5f, 0.5f},
        {Direction::LeftToRight, 0, MoveDirection::None, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        bar->set_direction(c.direction);
        bar->set_numberOfSteps(c.steps);
        bar->Set(c.from);
        Ref<AxisEventData> move = AxisEventData::Create(nullptr);
        move->set_moveDir(c.move);
        bar->OnMove(move.Get());
        EXPECT_NEAR(bar->get_value(), c.to, 1e-5f) << int(c.direction) << " " << int(c.move);
    }
    EXPECT_EQ(bar->FindSelectableOnLeft().Get(), nullptr);

    bar->set_direction(Direction::LeftToRight);
    bar->Set(0.5f);
    bar->set_interactable(false);
    Ref<AxisEventData> move = AxisEventData::Create(nullptr);
    move->set_moveDir(MoveDirection::Right);
    bar->OnMove(move.Get());
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);
}
} // namespace UILibraryTests
