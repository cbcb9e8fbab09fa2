// The slider: clamping, whole numbers and reversed limits, notifications, the fill and handle
// anchors per direction, a filled image's amount, presses on the track and on the handle, keys.

#include "tests/ReravUveruv.UI/ValueControlTestSupport.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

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
using ReravUveruv::UI::Slider;
using SliderDirection = Slider::Direction;

// A 100 x 20 slider at the world origin: a stretched fill area with its fill, and a stretched
// handle area with a handle 10 wide.
class SliderTest : public ValueControlTest
{
protected:
    void SetUp() override
    {
        ValueControlTest::SetUp();
        Ref<ObjectApiTests::GameObject> go = MakeRect("Slider");
        RectOf(go)->set_sizeDelta(Vector2(100, 20));
        Ref<ObjectApiTests::GameObject> fillArea = MakeRect("Fill Area", go);
        StretchRect(RectOf(fillArea));
        fillObject = MakeRect("Fill", fillArea);
        fill = RectOf(fillObject);
        Ref<ObjectApiTests::GameObject> handleArea = MakeRect("Handle Slide Area", go);
        StretchRect(RectOf(handleArea));
        handle = RectOf(MakeRect("Handle", handleArea));
        handle->set_sizeDelta(Vector2(10, 0));
        slider = Add<Slider>(go);
        slider->set_fillRect(fill);
        slider->set_handleRect(handle);
        slider->get_onValueChanged()->AddListener(
            ReravUveruv::KorvoAction<float>::From([this](float v) { notified.push_back(v); }));
    }
    void TearDown() override
    {
        slider = nullptr;
        fill = handle = nullptr;
        fillObject = nullptr;
        ValueControlTest::TearDown();
    }
    void Move(MoveDirection direction)
    {
        Ref<AxisEventData> move = AxisEventData::Create(nullptr);
        move->set_moveDir(direction);
        slider->OnMove(move.Get());
    }
    Ref<Slider> slider;
    Ref<ObjectApiTests::GameObject> fillObject;
    Ref<RectTransform> fill, handle;
    std::vector<float> notified;
};
} // namespace

TEST_F(SliderTest, SetClampsRoundsAndNotifiesOnlyChanges)
{
    slider->set_maxValue(10);
    slider->set_wholeNumbers(true);
    EXPECT_EQ(slider->get_stepSize(), 1);
    struct Case
    {
        float input, stored;
    };
    for (const Case& c : {Case{3.5f, 4}, Case{2.5f, 2}, Case{12, 10}, Case{-1, 0}})
    {
        slider->Set(c.input);
        EXPECT_EQ(slider->m_Value, c.stored) << c.input;
    }
    notified.clear();
    slider->Set(0);
    slider->Set(0);
    EXPECT_EQ(notified, (std::vector<float>{})) << "the current value changes nothing";

    slider->set_wholeNumbers(false);
    EXPECT_FLOAT_EQ(slider->get_stepSize(), 1); // a tenth of the range
    slider->Set(9.5f);
    Move(MoveDirection::Right);
    EXPECT_EQ(slider->get_value(), 10);

    notified.clear();
    slider->set_maxValue(6); // below the value: the value follows
    EXPECT_EQ(slider->get_value(), 6);
    EXPECT_EQ(notified, (std::vector<float>{6}));
}

TEST_F(SliderTest, EqualAndReversedLimits)
{
    slider->set_minValue(5);
    slider->set_maxValue(5);
    EXPECT_EQ(slider->get_normalizedValue(), 0);
    slider->set_normalizedValue(0.7f);
    EXPECT_EQ(slider->get_value(), 5);

    // A minimum above the maximum: below it gives the minimum, anything else the maximum.
    slider->set_minValue(10);
    slider->set_maxValue(0);
    struct Case
    {
        float input, stored, normalized;
    };
    for (const Case& c : {Case{-3, 10, 0}, Case{5, 10, 0}, Case{12, 0, 1}})
    {
        slider->Set(c.input);
        EXPECT_EQ(slider->get_value(), c.stored) << c.input;
        EXPECT_FLOAT_EQ(slider->get_normalizedValue(), c.normalized) << c.input;
    }
}

TEST_F(SliderTest, FillAndHandleAnchorsFollowTheNormalizedValue)
{
    struct Case
    {
        SliderDirection direction;
        float value;
        Vector2 fillMin, fillMax, handleAnchor;
    };
    const Case cases[] = {
        {SliderDirection::LeftToRight, 0.25f, Vector2(0, 0), Vector2(0.25f, 1), Vector2(0.25f, 0)},
        {SliderDirection::RightToLeft, 0.25f, Vector2(0.75f, 0), Vector2(1, 1), Vector2(0.75f, 0)},
        {SliderDirection::BottomToTop, 0.5f, Vector2(0, 0), Vector2(1, 0.5f), Vector2(0, 0.5f)},
        {SliderDirection::TopToBottom, 0.25f, Vector2(0, 0.75f), Vector2(1, 1), Vector2(0, 0.75f)},
    };
    for (const Case& c : cases)
    {
        slider->set_direction(c.direction);
        slider->set_normalizedValue(c.value);
        ExpectNearVector2(c.fillMin, fill->get_anchorMin());
        ExpectNearVector2(c.fillMax, fill->get_anchorMax());
        ExpectNearVector2(c.handleAnchor, slider->get_axis() == Slider::Axis::Horizontal
                                              ? Vector2(handle->get_anchorMin().x, 0)
                                              : Vector2(0, handle->get_anchorMin().y));
        ExpectNearVector2(handle->get_anchorMin() + (slider->get_axis() == Slider::Axis::Horizontal ? Vector2(0, 1) : Vector2(1, 0)),
                          handle->get_anchorMax());
    }

    // A filled image takes the amount and stays stretched, in either direction.
    Ref<ReravUveruv::UI::Image> image = Add<ReravUveruv::UI::Image>(fillObject);
    image->set_type(ReravUveruv::UI::Image::Type::Filled);
    slider->set_fillRect(nullptr);
    slider->set_fillRect(fill);
    for (SliderDirection direction : {SliderDirection::LeftToRight, SliderDirection::RightToLeft})
    {
        slider->set_direction(direction);
        slider->set_normalizedValue(0.3f);
        EXPECT_FLOAT_EQ(image->get_fillAmount(), 0.3f);
        ExpectNearVector2(Vector2(0, 0), fill->get_anchorMin());
        ExpectNearVector2(Vector2(1, 1), fill->get_anchorMax());
    }
}

TEST_F(SliderTest, APressOnTheTrackJumpsAndOneOnTheHandleKeepsTheValueAndTheGrab)
{
    slider->set_normalizedValue(0.5f); // the handle covers x -5..5
    notified.clear();
    Ref<ReravUveruv::EventSystems::PointerEventData> press = PointerAt(Vector2(2, 0));
    slider->OnPointerDown(press.Get());
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);
    EXPECT_TRUE(notified.empty());
    press->position = Vector2(22, 0);
    slider->OnDrag(press.Get());
    EXPECT_NEAR(slider->get_value(), 0.7f, 1e-5f); // the grabbed point stays 2 right of the centre

    Ref<ReravUveruv::EventSystems::PointerEventData> track = PointerAt(Vector2(-30, 0));
    slider->OnPointerDown(track.Get());
    EXPECT_NEAR(slider->get_value(), 0.2f, 1e-5f);
    ASSERT_FALSE(notified.empty());
    EXPECT_NEAR(notified.back(), 0.2f, 1e-5f);

    slider->set_direction(SliderDirection::RightToLeft);
    slider->OnPointerDown(track.Get());
    EXPECT_NEAR(slider->get_value(), 0.8f, 1e-5f);

    slider->set_interactable(false);
    track->position = Vector2(40, 0);
    slider->OnPointerDown(track.Get());
    EXPECT_NEAR(slider->get_value(), 0.8f, 1e-5f) << "not interactable: ignored";
}

TEST_F(SliderTest, WithoutRectsOrWithAFlatTrackThePointerIsIgnored)
{
    slider->set_normalizedValue(0.5f);
    RectOf(slider->get_gameObject())->set_sizeDelta(Vector2(0, 20));
    Ref<ReravUveruv::EventSystems::PointerEventData> press = PointerAt(Vector2(30, 0));
    slider->OnPointerDown(press.Get());
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);

    slider->set_fillRect(nullptr);
    slider->set_handleRect(nullptr);
    RectOf(slider->get_gameObject())->set_sizeDelta(Vector2(100, 20));
    slider->OnPointerDown(press.Get());
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);
}
} // namespace UILibraryTests
