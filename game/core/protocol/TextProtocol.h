#pragma once
// The rich text kit's fixed texts: the distance-field shader's property and keyword names, the
// markup tag names, the resource and object names it loads or makes, and its log lines.

#include <cstddef>

namespace Game::Protocol::Text
{
// [SECTION] The distance-field shader ("game/text/shaders/LumitextDistanceField.shader")
inline constexpr char kShaderName[] = "Lumitext/Distance Field";
// The 43 material properties, by slot. The kit reads and writes slots 2, 3, 6 to 11, 13 to 16, 19,
// 24, 26, 28 to 33, 37, 38 and 40 to 42; the others are declared by the shader for its own use.
inline constexpr const char* kPropertyNames[] = {
    "_MainTex",          // 0 the glyph atlas
    "_MaskTex",          // 1 the texture masking mode's mask
    "_FaceColor",        // 2
    "_FaceDilation",     // 3
    "_UnderlayColor",    // 4
    "_FaceSoftness",     // 5
    "_UnderlayShiftX",   // 6
    "_UnderlayShiftY",   // 7
    "_UnderlayDilation", // 8
    "_UnderlaySoftness", // 9
    "_RegularWeight",    // 10
    "_BoldWeight",       // 11
    "_FaceShine",        // 12
    "_OutlineWidth",     // 13
    "_OutlineSoftness",  // 14
    "_OutlineColor",     // 15
    "_FieldSpread",      // 16 the distance field's spread in atlas texels
    "_AtlasWidth",       // 17
    "_AtlasHeight",      // 18
    "_PerspectiveFilter", // 19
    "_Sharpness",        // 20
    "_VertexShiftX",     // 21
    "_VertexShiftY",     // 22
    "_GlowColor",        // 23
    "_GlowShift",        // 24
    "_GlowInner",        // 25
    "_GlowOuter",        // 26
    "_GlowPower",        // 27
    "_EnvMap",           // 28
    "_EnvMatrix",        // 29
    "_EnvRotation",      // 30
    "_MaskRect",         // 31
    "_MaskSoftnessX",    // 32
    "_MaskSoftnessY",    // 33
    "_ScaleX",           // 34
    "_ScaleY",           // 35
    "_ClipRect",         // 36
    "_StencilRef",       // 37
    "_StencilCompare",   // 38
    "_LightAngle",       // 39
    "_RatioFace",        // 40
    "_RatioGlow",        // 41
    "_RatioUnderlay",    // 42
};
inline constexpr std::size_t kPropertyCount = sizeof(kPropertyNames) / sizeof(kPropertyNames[0]);
static_assert(kPropertyCount == 43, "the shader utilities' table has 43 property slots");
// Text slots 43 to 51: one unread name, the six keywords, then two properties set by name.
inline constexpr char kUnusedKeyword[] = "LUMI_BEVEL";
inline constexpr char kGlowKeyword[] = "LUMI_GLOW";
inline constexpr char kUnderlayKeyword[] = "LUMI_UNDERLAY";
inline constexpr char kRatiosOffKeyword[] = "LUMI_RATIOS_OFF";
inline constexpr char kMaskKeyword1[] = "LUMI_MASK_HARD";
inline constexpr char kMaskKeyword2[] = "LUMI_MASK_SOFT";
inline constexpr char kMaskKeyword3[] = "LUMI_MASK_TEXTURE";
inline constexpr char kDepthTestProperty[] = "_DepthTest";
inline constexpr char kCullModeProperty[] = "_CullMode";

// [SECTION] Markup tags (hashed by the parser: h = h * 7 + c up to the value start)
namespace Tag
{
inline constexpr char kBold[] = "b";
inline constexpr char kItalic[] = "i";
inline constexpr char kStrikethrough[] = "s";
inline constexpr char kUnderline[] = "u";
inline constexpr char kBoldClose[] = "/b";
inline constexpr char kItalicClose[] = "/i";
inline constexpr char kStrikethroughClose[] = "/s";
inline constexpr char kUnderlineClose[] = "/u";
inline constexpr char kScriptB[] = "sub"; // the baseline offset B, style bit 256
inline constexpr char kScriptA[] = "sup"; // the baseline offset A, style bit 128
inline constexpr char kScriptBClose[] = "/sub";
inline constexpr char kScriptAClose[] = "/sup";
inline constexpr char kColor[] = "color";
inline constexpr char kColorClose[] = "/color";
inline constexpr char kSprite[] = "sprite";
inline constexpr char kUppercase[] = "allcaps";
inline constexpr char kUppercaseClose[] = "/allcaps";
inline constexpr char kSmallCaps[] = "smallcaps";
inline constexpr char kSmallCapsClose[] = "/smallcaps";
// The 3D component's tags.
inline constexpr char kPosition[] = "pos";
inline constexpr char kSpace[] = "space";
inline constexpr char kSize[] = "size";
inline constexpr char kSizeClose[] = "/size";
inline constexpr char kAlign[] = "align";
inline constexpr char kAlignClose[] = "/align";
inline constexpr char kAlpha[] = "alpha";
inline constexpr char kCharacterSpacing[] = "cspace";
inline constexpr char kCharacterSpacingClose[] = "/cspace";
inline constexpr char kMonospace[] = "mspace";
inline constexpr char kMonospaceClose[] = "/mspace";
inline constexpr char kLineHeight[] = "line-height";
inline constexpr char kLineHeightClose[] = "/line-height";
inline constexpr char kIndent[] = "indent";
inline constexpr char kIndentClose[] = "/indent";
inline constexpr char kLineIndent[] = "line-indent";
inline constexpr char kLineIndentClose[] = "/line-indent";
inline constexpr char kMargin[] = "margin";
inline constexpr char kMarginLeft[] = "margin-left";
inline constexpr char kMarginRight[] = "margin-right";
inline constexpr char kMarginClose[] = "/margin";
inline constexpr char kWidth[] = "width";
inline constexpr char kWidthClose[] = "/width";
inline constexpr char kVerticalOffset[] = "voffset";
inline constexpr char kVerticalOffsetClose[] = "/voffset";
inline constexpr char kNoBreak[] = "nobr";
inline constexpr char kNoBreakClose[] = "/nobr";
inline constexpr char kNoParse[] = "noparse";
inline constexpr char kNoParseClose[] = "/noparse";
inline constexpr char kPage[] = "page";
inline constexpr char kLinkClose[] = "/a"; // accepted, no effect
// A second tag accepted with no effect, known by its hash only (no name of the vocabulary gives it).
inline constexpr int kInertTagHash = 1750458;
}
// The alignment tag's values (hashed by the name hash, h = h * 31 + c): alignments 4 to 7.
namespace AlignName
{
inline constexpr char kLeft[] = "left";
inline constexpr char kCenter[] = "center";
inline constexpr char kRight[] = "right";
inline constexpr char kJustified[] = "justified";
}
// The colour names of the colour tag (hashed by the name hash, h = h * 31 + c).
namespace ColorName
{
inline constexpr char kRed[] = "red";
inline constexpr char kBlue[] = "blue";
inline constexpr char kBlack[] = "black";
inline constexpr char kGreen[] = "green";
inline constexpr char kWhite[] = "white";
inline constexpr char kYellow[] = "yellow";
inline constexpr char kOrange[] = "orange";
inline constexpr char kPurple[] = "purple";
}

// [SECTION] Resources and object names
namespace Resource
{
inline constexpr char kSettings[] = "Lumitext/LMT Settings";
inline constexpr char kDefaultFont[] = "Lumitext/Fonts/Default";
inline constexpr char kDefaultSpriteAsset[] = "Lumitext/Sprites/Default";
inline constexpr char kDefaultStyleSheet[] = "Lumitext/Style Sheets/Default";
// The two line-breaking texts: no break after a leading character, nor before a following one.
inline constexpr char kLeadingCharacters[] = "Lumitext/LineBreaking Leading Characters";
inline constexpr char kFollowingCharacters[] = "Lumitext/LineBreaking Following Characters";
}
inline constexpr char kPooledMeshName[] = "Lumitext Pooled Mesh";
inline constexpr char kInlineGraphicObjectName[] = "Inline Graphic";
// Between a masking material's base name and its stencil id.
inline constexpr char kMaskingMaterialSeparator[] = "_Masking ";

// [SECTION] Log lines
namespace Log
{
inline constexpr char kDuplicateKerningPair[] = "Kerning pair {0} and {1} is listed more than once; the first is kept.";
inline constexpr char kAtlasWithoutSize[] = "Font asset {0} has an atlas of zero width or height; its glyphs get zero texture coordinates.";
inline constexpr char kNoStencilProperty[] = "Material {0} has no stencil property; it is used without masking.";
inline constexpr char kReleaseBaseNoRecord[] = "No masking material is made from {0}.";
inline constexpr char kReleaseBaseCount[] = "Masking material {0} is used {1} more times.";
inline constexpr char kReleaseBaseDestroyed[] = "Masking material {0} ({1}) is destroyed.";
inline constexpr char kClearNoMaterials[] = "There are no masking materials to clear.";
inline constexpr char kPaddingNonFiniteSpread[] = "Material {0} has a field spread of 0; its padding is 0.";
inline constexpr char kInlineGraphicsWithoutText[] = "The inline graphic manager needs a rich text component on its object.";
inline constexpr char kNoSpriteAsset[] = "The inline graphic manager has no sprite asset.";
inline constexpr char kSpriteIndexOutOfRange[] = "The sprite index {0} is not in the sprite asset.";
}
}
