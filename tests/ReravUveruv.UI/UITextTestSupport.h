#pragma once
// UI tests that lay text out: a recording graphics device for the glyph atlas, an overlay canvas and
// a dynamic DejaVu Sans font of size 16, as after loading.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Text.h"

#include "tests/Shared/RecordingGfxDevice.h"

namespace UILibraryTests
{
class UITextTest : public UILibraryTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A text of the font under the canvas (or the parent), its rect of that size.
    Ref<ReravUveruv::UI::Text> MakeText(const char* content, ReravUveruv::Vector2 size = ReravUveruv::Vector2(200, 50),
                                        const char* name = "Text",
                                        const Ref<ObjectApiTests::GameObject>& parent = nullptr);

    RecordingGfxDevice* device = nullptr;
    Ref<ReravUveruv::Canvas> canvas;
    Ref<ReravUveruv::Font> font;
};
} // namespace UILibraryTests
