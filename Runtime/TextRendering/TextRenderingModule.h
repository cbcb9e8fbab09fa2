#pragma once
// The text module: its interface object (reached through TextRendering::GetITextRendering while the
// module is up), its per-frame collection of the text mesh cache, the flush after scene loads and
// the graphics-device resource hooks.

#include "Runtime/Modules/ModuleInterfaces.h"

namespace TextRenderingPrivate
{
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    TextRendering::TextMeshGenerator* TMGenGet(const UTF16String& text, TextRendering::Font* font, int anchor,
                                               int alignment, float width, float tabSize, float lineSpacing,
                                               bool richText, bool pixelCorrect, ColorRGBA32 color,
                                               float pixelsPerPoint, int fontSize, int fontStyle) const override;
    Vector2f TMGenGetCursorPosition(TextRendering::TextMeshGenerator* generator, const Rectf& rect,
                                    int index) const override;
    int TMGenGetCursorIndexAtPosition(TextRendering::TextMeshGenerator* generator, const Rectf& rect,
                                      const Vector2f& position) const override;
    void TMGenFlush() const override;
    int FontGetNumCharactersThatFitWithinWidth(TextRendering::Font* font, const UTF16String& text, float width,
                                               int size, unsigned style) const override;
    void ReleaseCaches() override;
};

// Installs the interface, the frame slot, the after-load flush, the device hooks and the atlas
// rebuild hooks.
void InitializeTextRenderingModule();
// Releases the interface and flushes the cache.
void CleanupTextRenderingModule();
// Hands both to the module registration (done when the font class starts).
void LinkTextRenderingModule();
// The frame slot's hook: the cache's collection.
void TextRenderingGarbageCollect();
} // namespace TextRenderingPrivate
