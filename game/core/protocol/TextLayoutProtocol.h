#pragma once
// The log lines of the rich text layout and of the canvas and world-space rich text components,
// and the world-space components' menu entries.

namespace Game::Protocol::Text::Log
{
inline constexpr char kMissingGlyph[] = "Character with ASCII value of {0} was not found in the font asset; \"X\" is drawn in its place.";
inline constexpr char kMissingGlyphAndSubstitute[] =
    "Character with ASCII value of {0} was not found in the font asset, and neither was the substitute \"X\".";
inline constexpr char kNoPointSize[] = "The font asset \"{0}\" has no point size; its text is not laid out.";
inline constexpr char kNoCharacterDictionary[] = "The font asset of text object {0} has no character dictionary yet.";
inline constexpr char kNoFontOnAwake[] = "The text object \"{0}\" has no font asset; it draws nothing until one is set.";
inline constexpr char kNoFontAnywhere[] =
    "The text object \"{0}\" has no font asset, and neither the settings nor the resources name a default one.";
inline constexpr char kFontWithoutDictionary[] = "The font asset of \"{0}\" had no character dictionary; it was built.";
inline constexpr char kNoUnderlineGlyph[] = "The font asset \"{0}\" has no underline character (95); underlines and strikethroughs are not drawn.";
inline constexpr char kVerticalMappingUnsupported[] =
    "The vertical face-texture mapping 3 is not supported; the per-character mapping is used.";
inline constexpr char kNoCanvasRenderer[] = "The text object \"{0}\" has no canvas renderer.";
// The pass's failure, then the object's ancestors, nearest first, each after the separator.
inline constexpr char kLayoutFailed[] = "The layout of a text object failed: {0}";
inline constexpr char kAncestorSeparator[] = " <- ";
inline constexpr char kPreferredWidth[] = "Preferred width of \"{0}\": {1}";
inline constexpr char kPreferredHeight[] = "Preferred height of \"{0}\": {1}";
inline constexpr char kLineLengthObsolete[] = "The length of the line is now controlled by the size of the text container and margins.";
inline constexpr char kFontColorMigrated[] = "The text's colour was stored in its older form; it was taken over.";
inline constexpr char kContainerTookLineLength[] =
    "The text container took its width and anchor from the text's old line length setting; set the container's size instead.";
}

namespace Game::Protocol::Text
{
inline constexpr char kTextContainerMenu[] = "Layout/Text Container";
inline constexpr char kWorldTextMenu[] = "Mesh/Lumitext";
// Appended to the name of a world text's own copy of its material.
inline constexpr char kMaterialInstanceSuffix[] = " (Instance)";
}
