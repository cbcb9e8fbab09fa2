#include "Runtime/Export/TextRendering/TextRenderingInternalCalls.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/ScriptingTextGenerator.h"
#include "Runtime/TextRendering/TextMesh.h"

#include <algorithm>

namespace
{
using TextRenderingPrivate::ScriptingTextGenerator;
using GeneratorField = ScriptingObjectWithIntPtrField<ScriptingTextGenerator>;

static_assert(sizeof(ReravUveruv::UIVertex) == sizeof(UIVertex), "the script vertex is the native one");
static_assert(sizeof(ReravUveruv::UICharInfo) == sizeof(TextRenderingPrivate::CharInfo), "one character record");
static_assert(sizeof(ReravUveruv::UILineInfo) == sizeof(TextRenderingPrivate::LineInfo), "one line record");

TextRenderingPrivate::Font& FontOf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<TextRenderingPrivate::Font>(self).GetReference();
}

TextRenderingPrivate::TextMesh& TextMeshOf(ScriptingObject* self)
{
    return ReadOnlyScriptingObjectOfType<TextRenderingPrivate::TextMesh>(self).GetReference();
}

ColorRGBA32 ToBytes(const ReravUveruv::Color& c)
{
    ColorRGBA32 bytes;
    bytes.Set(ColorRGBAf(c.r, c.g, c.b, c.a));
    return bytes;
}

template <class T>
void FillList(ScriptingObject* list, ScriptingClass* klass, const char* name, const std::vector<T>& records,
              bool valid)
{
    Scripting::RaiseIfNullResultList(list);
    ScriptingClass* used = UseModuleClass(klass, name);
    if (used == nullptr)
        return;
    Scripting::FillScriptingListWithStructs(list, used, records.data(), valid ? records.size() : 0);
}
} // namespace

namespace ReravUveruv
{
ScriptingObject* Font_Get_Custom_PropMaterial(ScriptingObject* self)
{
    return Scripting::ScriptingWrapperFor(FontOf(self).GetMaterial().Resolve());
}

ScriptingBool Font_CUSTOM_HasCharacter(ScriptingObject* self, uint16_t c)
{
    return ToScriptingBool(FontOf(self).HasCharacter(c, 0, 0));
}

ScriptingBool Font_Get_Custom_PropDynamic(ScriptingObject* self) { return ToScriptingBool(FontOf(self).IsDynamic()); }

int32_t Font_Get_Custom_PropFontSize(ScriptingObject* self) { return FontOf(self).GetFontSize(); }

void TextGenerator_CUSTOM_Init(ScriptingObject* self)
{
    const GeneratorField field(self);
    field.SetPtr(KORVO_NEW(ScriptingTextGenerator, kMemFont)());
}

void TextGenerator_CUSTOM_Dispose_cpp(ScriptingObject* self)
{
    if (ScriptingTextGenerator* generator = GeneratorField(self).Release())
        KORVO_DELETE(generator, kMemFont);
}

ScriptingBool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObject* self, ScriptingString* text, ScriptingObject* font, Color& color, int32_t fontSize,
    float scaleFactor, float lineSpacing, int32_t fontStyle, ScriptingBool richText, ScriptingBool resizeTextForBestFit,
    int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow,
    ScriptingBool updateBounds, int32_t anchor, float extentsX, float extentsY, float pivotX, float pivotY,
    ScriptingBool unused, ScriptingBool generateOutOfBounds, ScriptingBool alignByGeometry)
{
    (void)unused;
    ScriptingTextGenerator& generator = GeneratorField(self).GetReference();
    TextRenderingPrivate::Font* native = ReadOnlyScriptingObjectOfType<TextRenderingPrivate::Font>(font).GetPtr();
    const UTF16Char* units = text != nullptr ? reinterpret_cast<const UTF16Char*>(text->GetChars()) : nullptr;
    const size_t count = text != nullptr ? size_t(std::max(text->GetLength(), 0)) : 0;
    return ToScriptingBool(generator.GetStringRenderInfo(
        units, count, native, ToBytes(color), fontSize, scaleFactor, lineSpacing, fontStyle, FromScriptingBool(richText),
        FromScriptingBool(resizeTextForBestFit), resizeTextMinSize, resizeTextMaxSize, verticalOverflow,
        horizontalOverflow, FromScriptingBool(updateBounds), anchor, Vector2f(extentsX, extentsY),
        Vector2f(pivotX, pivotY), FromScriptingBool(generateOutOfBounds), FromScriptingBool(alignByGeometry)));
}

void TextGenerator_CUSTOM_INTERNAL_get_rectExtents(ScriptingObject* self, Rect& value)
{
    const Vector2f extents = GeneratorField(self).GetReference().GetExtents();
    value = Rect(0.0f, 0.0f, extents.x, extents.y);
}

int32_t TextGenerator_Get_Custom_PropVertexCount(ScriptingObject* self)
{
    const ScriptingTextGenerator& generator = GeneratorField(self).GetReference();
    return generator.IsValid() ? generator.GetVertexCount() : 0;
}

int32_t TextGenerator_Get_Custom_PropCharacterCount(ScriptingObject* self)
{
    const ScriptingTextGenerator& generator = GeneratorField(self).GetReference();
    return generator.IsValid() ? int32_t(generator.GetCharacters().size()) : 0;
}

int32_t TextGenerator_Get_Custom_PropLineCount(ScriptingObject* self)
{
    const ScriptingTextGenerator& generator = GeneratorField(self).GetReference();
    return generator.IsValid() ? int32_t(generator.GetLines().size()) : 0;
}

void TextGenerator_CUSTOM_GetVerticesInternal(ScriptingObject* self, ScriptingObject* list)
{
    const ScriptingTextGenerator& generator = GeneratorField(self).GetReference();
    FillList(list, GetTextRenderingScriptingClasses().uIVertex, "UIVertex", generator.GetVertices(),
             generator.IsValid());
}

void TextGenerator_CUSTOM_GetCharactersInternal(ScriptingObject* self, ScriptingObject* list)
{
    const ScriptingTextGenerator& generator = GeneratorField(self).GetReference();
    FillList(list, GetTextRenderingScriptingClasses().uICharInfo, "UICharInfo", generator.GetCharacters(),
             generator.IsValid());
}

void TextGenerator_CUSTOM_GetLinesInternal(ScriptingObject* self, ScriptingObject* list)
{
    const ScriptingTextGenerator& generator = GeneratorField(self).GetReference();
    FillList(list, GetTextRenderingScriptingClasses().uILineInfo, "UILineInfo", generator.GetLines(),
             generator.IsValid());
}

void TextMesh_Set_Custom_PropText(ScriptingObject* self, ScriptingString* value)
{
    TextRenderingPrivate::TextMesh& mesh = TextMeshOf(self);
    mesh.SetText(value != nullptr ? ICallString(value).AsUTF8() : std::string());
}

void TextMesh_Set_Custom_PropFontSize(ScriptingObject* self, int32_t value) { TextMeshOf(self).SetFontSize(value); }

void TextMesh_Set_Custom_PropAlignment(ScriptingObject* self, int32_t value)
{
    TextMeshOf(self).SetAlignment(short(value));
}

void TextMesh_Set_Custom_PropAnchor(ScriptingObject* self, int32_t value) { TextMeshOf(self).SetAnchor(short(value)); }

void TextMesh_CUSTOM_INTERNAL_set_color(ScriptingObject* self, Color& value)
{
    TextMeshOf(self).SetColor(ToBytes(value));
}
} // namespace ReravUveruv
