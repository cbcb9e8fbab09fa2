#pragma once
// The internal calls of Font, TextGenerator and TextMesh.

#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/Scripting/ScriptingBindings.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstdint>

namespace ReravUveruv
{
ScriptingObject* Font_Get_Custom_PropMaterial(ScriptingObject* self);
ScriptingBool Font_CUSTOM_HasCharacter(ScriptingObject* self, uint16_t c);
ScriptingBool Font_Get_Custom_PropDynamic(ScriptingObject* self);
int32_t Font_Get_Custom_PropFontSize(ScriptingObject* self);

void TextGenerator_CUSTOM_Init(ScriptingObject* self);
void TextGenerator_CUSTOM_Dispose_cpp(ScriptingObject* self);
// The layout settings in the native order; `unused` (always off) is accepted and ignored.
ScriptingBool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObject* self, ScriptingString* text, ScriptingObject* font, Color& color, int32_t fontSize,
    float scaleFactor, float lineSpacing, int32_t fontStyle, ScriptingBool richText, ScriptingBool resizeTextForBestFit,
    int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow,
    ScriptingBool updateBounds, int32_t anchor, float extentsX, float extentsY, float pivotX, float pivotY,
    ScriptingBool unused, ScriptingBool generateOutOfBounds, ScriptingBool alignByGeometry);
void TextGenerator_CUSTOM_INTERNAL_get_rectExtents(ScriptingObject* self, Rect& value);
int32_t TextGenerator_Get_Custom_PropVertexCount(ScriptingObject* self);
int32_t TextGenerator_Get_Custom_PropCharacterCount(ScriptingObject* self);
int32_t TextGenerator_Get_Custom_PropLineCount(ScriptingObject* self);
void TextGenerator_CUSTOM_GetVerticesInternal(ScriptingObject* self, ScriptingObject* list);
void TextGenerator_CUSTOM_GetCharactersInternal(ScriptingObject* self, ScriptingObject* list);
void TextGenerator_CUSTOM_GetLinesInternal(ScriptingObject* self, ScriptingObject* list);

void TextMesh_Set_Custom_PropText(ScriptingObject* self, ScriptingString* value);
void TextMesh_Set_Custom_PropFontSize(ScriptingObject* self, int32_t value);
void TextMesh_Set_Custom_PropAlignment(ScriptingObject* self, int32_t value);
void TextMesh_Set_Custom_PropAnchor(ScriptingObject* self, int32_t value);
void TextMesh_CUSTOM_INTERNAL_set_color(ScriptingObject* self, Color& value);
} // namespace ReravUveruv
