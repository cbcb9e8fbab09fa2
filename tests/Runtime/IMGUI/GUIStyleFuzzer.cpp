// Mutated GUIStyle bytes through the streamed reader in both byte orders and the tolerant reader
// with the style's own tree, then drawn (flag and control forms, with text, an image and a
// selection) and measured on the recording device with a fixed-size text layer: no crash, no
// inverted or non-finite quad.

#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
class FixedGenerator : public TextRendering::TextMeshGenerator
{
public:
    void Set(float width, float height)
    {
        m_Bounds = Rectf(0, 0, width, height);
    }
};

class FixedTextLayer : public TextRendering::ITextRendering
{
public:
    TextRendering::TextMeshGenerator* TMGenGet(const UTF16String& text, TextRendering::Font*, int, int, float width,
                                               float, float, bool, bool, ColorRGBA32, float, int, int) const override
    {
        generator.Set(width > 0.0f ? std::fmin(width, 8.0f * float(text.length)) : 8.0f * float(text.length), 14.0f);
        return &generator;
    }
    Vector2f TMGenGetCursorPosition(TextRendering::TextMeshGenerator*, const Rectf& rect, int index) const override
    {
        return Vector2f(rect.x + 8.0f * float(index % 4), rect.y + 14.0f * float(index / 4));
    }
    mutable FixedGenerator generator;
};

void CheckQuad(const Rectf& rect, Texture*, int left, int right, int top, int bottom, ColorRGBA32, Korvo::Material*)
{
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !(rect.width > 0.0f) || !(rect.height > 0.0f) ||
        left < 0 || right < 0 || top < 0 || bottom < 0)
        std::abort();
}

struct StoredStyle
{
    GUIStyle style;
    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        style.Transfer(transfer);
    }
};

void RegisterGUIFuzzClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    TextRenderingPrivate::RegisterClass_Font();
}

struct World
{
    FixedTextLayer text;
    Texture2D* texture = nullptr;
    TypeTree tree;
    GUIState* state = nullptr;
};

World& StartWorld()
{
    static World* s_World = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        renderertest::StartWorld(&RegisterGUIFuzzClasses);
        RecordingGfxDevice* device = new RecordingGfxDevice();
        device->SetLogging(false);
        SetGfxDevice(device);
        InitializeMeshVertexFormatManager();
        World* world = new World();
        TextRendering::SetITextRendering(&world->text);
        SetGUITextureDrawFunction(&CheckQuad);
        TextRenderingPrivate::Font* font = ProduceObject<TextRenderingPrivate::Font>();
        font->SetLineSpacing(14.0f);
        font->SetFontSize(13);
        GUIStyle::SetDefaultFont(font);
        world->texture = ProduceObject<Texture2D>();
        world->texture->InitTexture(24, 16, kTexFormatRGBA32, 0, 1, -1, 0);
        StoredStyle shape;
        ProxyTransfer proxy(world->tree, 0, &shape, int(sizeof(shape)));
        proxy.Transfer(shape, "Base");
        InitGUIState(0);
        world->state = &GetGUIState();
        return world;
    }();
    return *s_World;
}
} // namespace

// The first byte picks the reader (bits 0-1), the event (bit 2: repaint or mouse down) and the
// state flags (bits 3-7); the rest is the style.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = StartWorld();
    if (size < 1)
        return 0;
    static dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    StoredStyle stored;
    MemoryCacheReader cacher(bytes);
    const int reader = data[0] & 3;
    if (reader == 0)
    {
        StreamedBinaryRead<false> streamed;
        streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
        streamed.Transfer(stored, "Base");
        streamed.GetCachedReader().End();
    }
    else if (reader == 1)
    {
        StreamedBinaryRead<true> streamed;
        streamed.GetCachedReader().InitRead(cacher, 0, bytes.size());
        streamed.Transfer(stored, "Base");
        streamed.GetCachedReader().End();
    }
    else
    {
        SafeBinaryRead safe;
        safe.Init(world.tree.Root(), 0, bytes.size(), reader == 3 ? kSwapByteOrderTransfer : 0)
            .InitRead(cacher, 0, bytes.size());
        safe.Transfer(stored, "Base");
        safe.GetCachedReader().End();
    }
    GUIStyle& style = stored.style;
    for (GUIStyleState& state : style.m_States)
        state.background = PPtr<Object>(world.texture); // the stored references resolve to nothing here

    GUIState& gui = *world.state;
    InputEvent event;
    event.type = (data[0] & 4) != 0 ? InputEvent::kMouseDown : InputEvent::kRepaint;
    event.mousePosition = Vector2f(20, 12);
    gui.SetEvent(event);
    gui.clipState.BeginOnGUI(*gui.currentEvent);
    gui.clipState.Push(*gui.currentEvent, Rectf(5, 5, 120, 60), Vector2f(0, -3), Vector2f(0, 0), false);
    GUIContent content;
    content.text = UTF16String("Fuzzed text");
    content.tooltip = UTF16String("tip");
    content.image = PPtr<Object>(world.texture);
    const Rectf rect(2.5f, 3.5f, 90, 30);
    const bool flags[4] = {(data[0] & 8) != 0, (data[0] & 16) != 0, (data[0] & 32) != 0, (data[0] & 64) != 0};
    gui.onGUIState.enabled = (data[0] & 128) != 0 ? 0 : 1;
    style.Draw(gui, rect, content, flags[0], flags[1], flags[2], flags[3]);
    style.Draw(gui, rect, content, 7, flags[2]);
    style.DrawWithTextSelection(gui, rect, content, flags[0], flags[1], flags[2], true, flags[3], 1, 9,
                                ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.5f, 0.5f, 1, 1));
    style.DrawCursor(gui, rect, content, 11, ColorRGBAf(1, 1, 1, 1));
    style.CalcSize(gui, content);
    style.CalcSizeWithConstraints(gui, content, Vector2f(40, 20));
    style.CalcHeight(gui, content, 50);
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(gui, content, minWidth, maxWidth);
    style.GetLineHeight();
    style.GetCursorStringIndex(gui, rect, content, Vector2f(30, 10));
    gui.clipState.EndThroughException();
    gui.onGUIState.EndOnGUI();
    return 0;
}
