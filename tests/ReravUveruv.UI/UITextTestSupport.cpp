#include "tests/ReravUveruv.UI/UITextTestSupport.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace UILibraryTests
{
void UITextTest::SetUp()
{
    UILibraryTest::SetUp();
    RecordingGfxDeviceOptions options;
    options.renderer = kGfxRendererGLES3;
    device = new RecordingGfxDevice(options); // the atlas uploads go to it
    device->SetLogging(false);
    SetGfxDevice(device);
    GetGraphicsCaps().maxTextureSize = 4096; // room for the glyph atlas
    canvas = MakeCanvas("Canvas");
    font = MakeDejaVuFont();
}

void UITextTest::TearDown()
{
    font = nullptr;
    canvas = nullptr;
    UILibraryTest::TearDown();
    SetGfxDevice(nullptr);
    delete device;
}

Ref<ReravUveruv::UI::Text> UITextTest::MakeText(const char* content, ReravUveruv::Vector2 size, const char* name,
                                                const Ref<ObjectApiTests::GameObject>& parent)
{
    Ref<ObjectApiTests::GameObject> go = MakeRect(name, parent ? parent : canvas->get_gameObject());
    RectOf(go)->set_sizeDelta(size);
    Ref<ReravUveruv::UI::Text> text = Add<ReravUveruv::UI::Text>(go);
    text->set_font(font);
    text->set_text(String(content));
    return text;
}
} // namespace UILibraryTests
