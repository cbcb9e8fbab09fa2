#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
TextRenderingModule* s_Module = nullptr;

Font* Private(TextRendering::Font* font) { return static_cast<Font*>(font); }

void ReapplyTextMesh(Object& object) { static_cast<TextMesh&>(object).ApplyToMesh(); }
} // namespace

TextRendering::TextMeshGenerator* TextRenderingModule::TMGenGet(const UTF16String& text, TextRendering::Font* font,
                                                                int anchor, int alignment, float width, float tabSize,
                                                                float lineSpacing, bool richText, bool pixelCorrect,
                                                                ColorRGBA32 color, float pixelsPerPoint, int fontSize,
                                                                int fontStyle) const
{
    return TextMeshGenerator::Get(text, Private(font), anchor, alignment, width, tabSize, lineSpacing, richText,
                                  pixelCorrect, color, pixelsPerPoint, fontSize, fontStyle);
}

Vector2f TextRenderingModule::TMGenGetCursorPosition(TextRendering::TextMeshGenerator* generator, const Rectf& rect,
                                                     int index) const
{
    return generator != nullptr ? generator->GetCursorPosition(rect, index) : Vector2f(0.0f, 0.0f);
}

int TextRenderingModule::TMGenGetCursorIndexAtPosition(TextRendering::TextMeshGenerator* generator, const Rectf& rect,
                                                       const Vector2f& position) const
{
    return generator != nullptr ? generator->GetCursorIndexAtPosition(rect, position) : 0;
}

void TextRenderingModule::TMGenFlush() const { TextMeshGenerator::Flush(); }

int TextRenderingModule::FontGetNumCharactersThatFitWithinWidth(TextRendering::Font* font, const UTF16String& text,
                                                                float width, int size, unsigned style) const
{
    return font != nullptr ? Private(font)->GetNumCharactersThatFitWithinWidth(text, width, size, style) : 0;
}

void TextRenderingModule::ReleaseCaches() { TextMeshGenerator::Flush(); }

void TextRenderingGarbageCollect() { TextMeshGenerator::GarbageCollect(); }

void InitializeTextRenderingModule()
{
    if (s_Module == nullptr)
        s_Module = KORVO_NEW(TextRenderingModule, kMemFont)();
    TextRendering::SetITextRendering(s_Module);
    gPlayerLoopCallbacks.TextRenderingGarbageCollect = &TextRenderingGarbageCollect;
    TextMeshHooks hooks;
    hooks.flushTextMeshCache = &TextMeshGenerator::Flush;
    hooks.applyToTextMesh = &ReapplyTextMesh;
    SetTextMeshHooks(hooks);
    // These stay for the life of the process.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    GlobalCallbacks::Get().cleanupAfterLoad.Register(&TextMeshGenerator::Flush);
    GfxDevice::InitializeGfxDeviceResourcesCallbacks.Register(&Font::LoadAllFonts);
    GfxDevice::CleanupGfxDeviceResourcesCallbacks.Register(&TextMeshGenerator::Flush);
}

void CleanupTextRenderingModule()
{
    if (s_Module != nullptr)
        KORVO_DELETE(s_Module, kMemFont);
    s_Module = nullptr;
    TextRendering::SetITextRendering(nullptr);
    TextMeshGenerator::Flush();
}

void LinkTextRenderingModule()
{
    SetTextRenderingModuleFunctions(&InitializeTextRenderingModule, &CleanupTextRenderingModule);
}

namespace
{
// The engine sets its modules up before the classes start: the module's functions are handed over
// when the library is loaded, so its set-up finds them.
struct LinkAtLoad
{
    LinkAtLoad() { LinkTextRenderingModule(); }
} s_LinkAtLoad;
}
} // namespace TextRenderingPrivate
