#pragma once
// The font as code outside the text module sees it (the immediate-mode GUI): a named asset with a
// glyph texture, a line spacing and a size of its own.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"

class Texture;

namespace TextRendering
{
class Font : public NamedObject
{
public:
    Font(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~Font() override = default;

    // The glyph texture, or a null reference.
    virtual PPtr<Texture> GetTexture() const = 0;
    // The height of one line at the font's own size, and that size (0: none of its own).
    virtual float GetLineSpacing() const = 0;
    virtual int GetFontSize() const = 0;
};
} // namespace TextRendering
