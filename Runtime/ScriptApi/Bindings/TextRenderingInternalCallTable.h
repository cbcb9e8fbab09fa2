#pragma once
// The rows of the text fronts (the row form is InternalCallTable.h's):
//   X(Id, "Class", "Method", "(parameter types)", Thunk)
// The generator's population takes the layout settings in the native order and one boolean before
// the last two, which the engine accepts and ignores.

// Font, TextGenerator and TextMesh.
#define KORVO_ICALLS_TEXT_RENDERING(X)                                                                                \
    X(ReravUveruv_Font_get_material, "ReravUveruv.Font", "get_material", "()", Font_Get_Custom_PropMaterial)          \
    X(ReravUveruv_Font_HasCharacter, "ReravUveruv.Font", "HasCharacter", "(System.Char)", Font_CUSTOM_HasCharacter)   \
    X(ReravUveruv_Font_get_dynamic, "ReravUveruv.Font", "get_dynamic", "()", Font_Get_Custom_PropDynamic)             \
    X(ReravUveruv_Font_get_fontSize, "ReravUveruv.Font", "get_fontSize", "()", Font_Get_Custom_PropFontSize)          \
    X(ReravUveruv_TextGenerator_Init, "ReravUveruv.TextGenerator", "Init", "()", TextGenerator_CUSTOM_Init)           \
    X(ReravUveruv_TextGenerator_Dispose_cpp, "ReravUveruv.TextGenerator", "Dispose_cpp", "()",                        \
      TextGenerator_CUSTOM_Dispose_cpp)                                                                               \
    X(ReravUveruv_TextGenerator_INTERNAL_CALL_Populate_Internal_cpp, "ReravUveruv.TextGenerator",                     \
      "INTERNAL_CALL_Populate_Internal_cpp",                                                                          \
      "(ReravUveruv.TextGenerator,System.String,ReravUveruv.Font,ReravUveruv.Color&,System.Int32,System.Single,"      \
      "System.Single,System.Int32,System.Boolean,System.Boolean,System.Int32,System.Int32,"                           \
      "ReravUveruv.VerticalWrapMode,ReravUveruv.HorizontalWrapMode,System.Boolean,ReravUveruv.TextAnchor,"           \
      "System.Single,System.Single,System.Single,System.Single,System.Boolean,System.Boolean,System.Boolean)",        \
      TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp)                                                       \
    X(ReravUveruv_TextGenerator_INTERNAL_get_rectExtents, "ReravUveruv.TextGenerator", "INTERNAL_get_rectExtents",    \
      "(ReravUveruv.Rect&)", TextGenerator_CUSTOM_INTERNAL_get_rectExtents)                                           \
    X(ReravUveruv_TextGenerator_get_vertexCount, "ReravUveruv.TextGenerator", "get_vertexCount", "()",                \
      TextGenerator_Get_Custom_PropVertexCount)                                                                       \
    X(ReravUveruv_TextGenerator_get_characterCount, "ReravUveruv.TextGenerator", "get_characterCount", "()",          \
      TextGenerator_Get_Custom_PropCharacterCount)                                                                    \
    X(ReravUveruv_TextGenerator_get_lineCount, "ReravUveruv.TextGenerator", "get_lineCount", "()",                    \
      TextGenerator_Get_Custom_PropLineCount)                                                                         \
    X(ReravUveruv_TextGenerator_GetVerticesInternal, "ReravUveruv.TextGenerator", "GetVerticesInternal",              \
      "(System.Object)", TextGenerator_CUSTOM_GetVerticesInternal)                                                    \
    X(ReravUveruv_TextGenerator_GetCharactersInternal, "ReravUveruv.TextGenerator", "GetCharactersInternal",          \
      "(System.Object)", TextGenerator_CUSTOM_GetCharactersInternal)                                                  \
    X(ReravUveruv_TextGenerator_GetLinesInternal, "ReravUveruv.TextGenerator", "GetLinesInternal",                    \
      "(System.Object)", TextGenerator_CUSTOM_GetLinesInternal)                                                       \
    X(ReravUveruv_TextMesh_set_text, "ReravUveruv.TextMesh", "set_text", "(System.String)",                           \
      TextMesh_Set_Custom_PropText)                                                                                   \
    X(ReravUveruv_TextMesh_set_fontSize, "ReravUveruv.TextMesh", "set_fontSize", "(System.Int32)",                    \
      TextMesh_Set_Custom_PropFontSize)                                                                               \
    X(ReravUveruv_TextMesh_set_alignment, "ReravUveruv.TextMesh", "set_alignment", "(ReravUveruv.TextAlignment)",     \
      TextMesh_Set_Custom_PropAlignment)                                                                              \
    X(ReravUveruv_TextMesh_set_anchor, "ReravUveruv.TextMesh", "set_anchor", "(ReravUveruv.TextAnchor)",              \
      TextMesh_Set_Custom_PropAnchor)                                                                                 \
    X(ReravUveruv_TextMesh_INTERNAL_set_color, "ReravUveruv.TextMesh", "INTERNAL_set_color", "(ReravUveruv.Color&)",  \
      TextMesh_CUSTOM_INTERNAL_set_color)
