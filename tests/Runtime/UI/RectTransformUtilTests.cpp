// Canvas rect utilities: pixel snapping of points and rectangles on screen-space canvases, the
// neutral results outside them, and screen points against a rectangle with and without a camera.
#include "Runtime/UI/RectTransformUtil.h"

#include "Runtime/UI/Canvas.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/UI/UITestWorld.h"
#include "tests/Shared/TestScreenManager.h"

#include <gtest/gtest.h>

#include <vector>

using UI::Canvas;
using UI::RectTransform;

namespace
{
class RectUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartUITestWorldOnce();
        screen.width = 1000;
        screen.height = 400;
        SetScreenManager(&screen);
        canvas = uitest::MakeCanvasObject("Canvas", nullptr, Canvas::kScreenSpaceOverlay);
        canvasRect = canvas->GetRectTransform();
        canvas->UpdateCanvasRectTransform(true);
        element = uitest::MakeRect("Element", canvasRect);
        element->SetAnchorMin(Vector2f(0.5f, 0.5f));
        element->SetAnchorMax(Vector2f(0.5f, 0.5f));
        element->SetPivot(Vector2f(0, 0));
        element->SetAnchoredPosition(Vector2f(0, 0));
        element->SetSizeDelta(Vector2f(100, 50));
    }
    void TearDown() override
    {
        uitest::DestroyHierarchy(canvasRect);
        SetScreenManager(nullptr);
    }

    TestScreenManager screen;
    RectTransform* canvasRect = nullptr;
    RectTransform* element = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(RectUtilTest, SnapsPointsAndRectanglesToCanvasPixels)
{
    const Rectf canvasArea = canvasRect->GetRect();
    ASSERT_EQ(canvasArea.x, -500.0f) << "the canvas rectangle starts at integer coordinates";
    const Vector2f p = UI::PixelAdjustPoint(Vector2f(10.3f, 20.6f), element, canvas);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 21.0f);

    element->SetSizeDelta(Vector2f(100.1f, 50));
    element->SetPivot(Vector2f(-0.3f / 100.1f, 0));
    ASSERT_NEAR(element->GetRect().x, 0.3f, 1e-5f);
    const Rectf r = UI::PixelAdjustRect(element, canvas);
    EXPECT_NEAR(r.x, 0.0f, 1e-4f);
    EXPECT_NEAR(r.width, 100.0f, 1e-4f);
    EXPECT_NEAR(r.y, 0.0f, 1e-4f);
    EXPECT_NEAR(r.height, 50.0f, 1e-4f);

    // An ancestor at a fractional position carries its rounding down to the element.
    RectTransform* group = uitest::MakeRect("Group", canvasRect);
    group->SetLocalPosition(Vector3f(0.4f, 0.7f, 0));
    RectTransform* child = uitest::MakeRect("Child", group);
    const Vector3f a = UI::GetInheritedPixelAdjustment(child, canvasRect, 1.0f);
    EXPECT_NEAR(a.x, -0.4f, 1e-5f);
    EXPECT_NEAR(a.y, 0.3f, 1e-5f);
}

TEST_F(RectUtilTest, NeutralResultsOutsideTheSnappingContext)
{
    const Vector2f in(10.3f, 20.6f);
    EXPECT_EQ(UI::PixelAdjustPoint(in, nullptr, canvas), in);
    EXPECT_EQ(UI::PixelAdjustPoint(in, element, nullptr), in);
    EXPECT_EQ(UI::PixelAdjustRect(nullptr, canvas), Rectf(0, 0, 0, 0));
    EXPECT_FALSE(UI::PointInRectangle(Vector2f(0, 0), nullptr, nullptr));
    canvas->SetRenderMode(Canvas::kWorldSpace);
    EXPECT_EQ(UI::PixelAdjustPoint(in, element, canvas), in);
    element->SetSizeDelta(Vector2f(100.1f, 50.3f));
    EXPECT_EQ(UI::PixelAdjustRect(element, canvas), element->GetRect());
}

TEST_F(RectUtilTest, ScreenPointsAgainstTheRectangle)
{
    // The element spans world (500, 200) to (600, 250): the canvas sits at the screen centre.
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const std::vector<Case> cases = {{{550, 225}, true}, {{600, 225}, true}, {{500, 200}, true},
                                     {{601, 225}, false}, {{550, 199}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(UI::PointInRectangle(c.point, element, nullptr), c.inside) << c.point.x << ", " << c.point.y;

    Camera* camera = cameratest::MakeCamera("Camera");
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(200);
    cameratest::TransformOf(*camera).SetPosition(Vector3f(500, 200, -10));
    EXPECT_TRUE(UI::PointInRectangle(Vector2f(550, 225), element, camera));
    EXPECT_FALSE(UI::PointInRectangle(Vector2f(700, 225), element, camera));
    cameratest::DestroyCamera(camera);
}

TEST(RectUtilDistance, QuadsAndSegments)
{
    const Vector3f quad[4] = {{0, 0, 5}, {0, 10, 5}, {10, 10, 5}, {10, 0, 5}};
    EXPECT_EQ(UI::DistanceToRectangle(quad, Vector2f(5, 5)), 0.0f);
    EXPECT_FLOAT_EQ(UI::DistanceToRectangle(quad, Vector2f(13, 14)), 5.0f) << "z is ignored";
    EXPECT_FLOAT_EQ(UI::DistanceToRectangle(quad, Vector2f(5, -2)), 2.0f);
    const Vector3f a(1, 2, 3);
    EXPECT_FLOAT_EQ(UI::DistancePointToLineSegment(Vector3f(4, 6, 3), a, a), 5.0f);
    EXPECT_FLOAT_EQ(UI::DistancePointToLineSegment(Vector3f(5, 3, 0), Vector3f(0, 0, 0), Vector3f(10, 0, 0)), 3.0f);
    EXPECT_FLOAT_EQ(UI::DistancePointToLineSegment(Vector3f(-3, 4, 0), Vector3f(0, 0, 0), Vector3f(10, 0, 0)), 5.0f);
}
} // namespace
