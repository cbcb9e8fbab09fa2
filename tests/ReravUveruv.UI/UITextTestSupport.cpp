#include "tests/ReravUveruv.UI/UITextTestSupport.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TextRendering/Font.h"

#include <fstream>
#include <iterator>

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
    font = MakeFont();
}

void UITextTest::TearDown()
{
    font = nullptr;
    canvas = nullptr;
    UILibraryTest::TearDown();
    SetGfxDevice(nullptr);
    delete device;
}

Ref<ReravUveruv::Font> UITextTest::MakeFont()
{
    TextRenderingPrivate::Font* native = ProduceObject<TextRenderingPrivate::Font>();
    native->Reset();
    native->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
    native->SetFontSize(16);
    native->GetFontNames() = {"DejaVu Sans"};
    std::ifstream in(KORVO_BUILTIN_FONT_FILE, std::ios::binary);
    native->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::Texture2D* atlas = ProduceObject<::Texture2D>();
    objectIDs.push_back(atlas->GetInstanceID());
    native->SetTexture(PPtr<Texture>(atlas));
    native->AwakeFromLoad(kDefaultAwakeFromLoad);
    objectIDs.push_back(native->GetInstanceID());
    return Ref<ReravUveruv::Font>(static_cast<ReravUveruv::Font*>(Scripting::ScriptingWrapperFor(native)));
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
