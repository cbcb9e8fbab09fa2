#pragma once
// What the scroll view, scrollbar and slider tests share: pointer events at a screen point (with
// no event camera a screen point is the world point), stretched rects and anchor checks.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
inline Ref<ReravUveruv::EventSystems::PointerEventData> PointerAt(ReravUveruv::Vector2 position)
{
    Ref<ReravUveruv::EventSystems::PointerEventData> data = ReravUveruv::EventSystems::PointerEventData::Create(nullptr);
    data->position = position;
    data->pressPosition = position;
    return data;
}

inline void StretchRect(const Ref<ReravUveruv::RectTransform>& rect)
{
    rect->set_anchorMin(ReravUveruv::Vector2(0, 0));
    rect->set_anchorMax(ReravUveruv::Vector2(1, 1));
    rect->set_sizeDelta(ReravUveruv::Vector2(0, 0));
}

inline void ExpectNearVector2(ReravUveruv::Vector2 expected, ReravUveruv::Vector2 actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}
class ValueControlTest : public UILibraryTest
{
protected:
    // The test's references must be dropped first (a derived fixture's TearDown does so).
    void TearDown() override
    {
        CanvasUpdateRegistry::get_instance()->PerformUpdate();
        // A control and what links back to it (a scroll view and its scrollbars) hold each other:
        // destroyed here, the safe point that follows collects them.
        for (int id : objectIDs)
            if (::Object* go = ::Object::IDToPointer(id))
                DestroyObjectHighLevel(go);
        objectIDs.clear();
        ScriptRuntime::SafePoint();
        UILibraryTest::TearDown();
    }
    // Frames of the loop, each followed by the canvas update pass.
    void Frames(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            loop->Frame();
            CanvasUpdateRegistry::get_instance()->PerformUpdate();
        }
    }
};
} // namespace UILibraryTests
