#pragma once
// The native GUI style record: per visual state a background texture and a text colour, the four
// rectangle offsets, a font, text layout flags and fixed sizes; and RectOffset, the four signed
// edge distances a style (and a script RectOffset) holds. Both carry their stored layouts
// ("GUIStyle", "RectOffset"). A style chooses its visual state and draws its background, text and
// image inside the current clip; the process-wide GUI fonts, materials and clip texture are made on
// first need. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <string>

class GUIState;
class Texture;
class Texture2D;
struct GUIContent;
class UTF16String;
namespace Korvo
{
class Material;
}
namespace TextRendering
{
class Font;
class TextMeshGenerator;
}

// Draws a texture nine-sliced with integer pixel borders in GUI pixel space with the material (the
// GUI layer's texture draw). Until one is installed the GUI draws no textures.
using GUITextureDrawFunction = void (*)(const Rectf& rect, Texture* texture, int left, int right, int top, int bottom,
                                        ColorRGBA32 color, Korvo::Material* material);
void SetGUITextureDrawFunction(GUITextureDrawFunction function);

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    bool operator==(const RectOffset&) const = default;

    static const char* GetTypeString() { return "RectOffset"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

struct GUIStyleState
{
    PPtr<Object> background; // a Texture2D
    ColorRGBAf textColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

class GUIStyle
{
public:
    enum State
    {
        kNormal,
        kHover,
        kActive,
        kFocused,
        kOnNormal,
        kOnHover,
        kOnActive,
        kOnFocused,
        kStateCount
    };
    enum Offset
    {
        kBorder,
        kMargin,
        kPadding,
        kOverflow,
        kOffsetCount
    };

    // Memory order; the defaults are those of a style the script layer creates.
    std::string m_Name;
    GUIStyleState m_States[kStateCount];
    RectOffset m_Offsets[kOffsetCount];
    PPtr<Object> m_Font; // a Font
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_Clipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset;
    Vector2f m_ClipOffset; // set while a text field scrolls; not stored
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    // The state to draw: a state counts only when it has a background texture; normal when none does.
    const GUIStyleState& GetGUIStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                          bool hasKeyboardFocus) const;
    // Draws for a control: hover, active and focus follow the current event, the hot control and the
    // keyboard control; the content's tooltip becomes the mouse or key tooltip.
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on) const;
    // Draws with explicit flags: fixed sizes applied, snapped to whole pixels, skipped when the rect
    // lies wholly above or below the visible clip.
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    void DrawBackground(const GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const;
    void DrawContent(const GUIState& state, const Rectf& rect, const GUIContent& content,
                     const GUIStyleState& styleState) const;
    // Places image and text (sizes in points) in rect; parts with no width are left untouched.
    static void CalcContentRects(const Rectf& rect, Vector2f imageSize, Vector2f textSize, Rectf& imageRect,
                                 Rectf& textRect, float& contentWidth, float& contentHeight, int imagePosition,
                                 int alignment, Vector2f contentOffset);
    // Draws a prepared text mesh placed for rect with the text material over the current font's
    // texture (colours are in the mesh).
    void RenderText(const Rectf& rect, TextRendering::TextMeshGenerator& generator) const;
    // The text of content laid out for rect less padding in colour; null without text layer or font.
    TextRendering::TextMeshGenerator* GetGenerator(const GUIState& state, const Rectf& rect,
                                                   const GUIContent& content, ColorRGBA32 color) const;

    // [SECTION] Measuring, cursor and selection (state gives pixels per point and the GUI colours).
    // The generator for content in rect coloured GUI x content x normal text colour.
    TextRendering::TextMeshGenerator* GetGenerator(const GUIState& state, const Rectf& rect,
                                                   const GUIContent& content) const;
    // One line of the current font; sizes above 500 measure as 500.
    float GetLineHeight() const;
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const;
    Vector2f CalcSize(const GUIState& state, const GUIContent& content) const;
    // Constraints of 0 or less are none.
    Vector2f CalcSizeWithConstraints(const GUIState& state, const GUIContent& content, Vector2f constraints) const;
    float CalcHeight(const GUIState& state, const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth) const;
    Vector2f GetCursorPixelPosition(const GUIState& state, const Rectf& rect, const GUIContent& content,
                                    int index) const;
    int GetCursorStringIndex(const GUIState& state, const Rectf& rect, const GUIContent& content,
                             Vector2f point) const;
    void DrawCursor(const GUIState& state, const Rectf& rect, const GUIContent& content, int index,
                    const ColorRGBAf& cursorColor) const;
    void DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                               int firstSelected, int lastSelected, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawTextSelection(const GUIState& state, const Rectf& rect, const GUIContent& content, int first, int last,
                           const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawTextUnderline(const GUIState& state, const Rectf& rect, const GUIContent& content, int first, int last,
                           const GUIStyleState& styleState) const;

    // The style's font, else the default font, else the built-in one (null when none loads).
    TextRendering::Font* GetCurrentFont() const;
    // "Arial.ttf" of the built-in resources, loaded on first need; null when it fails (logged once,
    // and not asked for again until the drawing resources are reset). Without a font no text draws.
    static TextRendering::Font* GetBuiltinFont();
    static void SetDefaultFont(TextRendering::Font* font);
    static void SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf& rect);

    // Hands `rect` (local GUI points) to the clip shaders through the built-in GUI clip texture
    // matrix: inside points sample the clip texture's opaque texels, outside points its transparent
    // border. An empty rect (width or height 0 or less) maps every point onto the border, so it
    // clips everything; drawing skips while it is set.
    static void SetGUIClipRect(const Rectf& rect);
    // The index of "_GUIClipTextureMatrix" among the device's built-in matrices.
    static constexpr int kClipTextureMatrixParam = 13;
    static const Rectf& GetGUIClipRect();
    static bool IsGUIClipRectEmpty();

    // The 16 x 16 alpha texture "KorvoGUIClip": 255 inside, 0 on its one-texel border; made once and
    // bound as the global "_GUIClipTexture".
    static Texture2D* InitializeGUIClipTexture();
    // Materials made once (hide flags 61) from the GUI shaders; null while a shader is missing.
    static Korvo::Material* GetGUIBlitMaterial();
    static Korvo::Material* GetGUIBlendMaterial();
    static Korvo::Material* GetGUITextMaterial();
    // Forgets the fonts and the materials and texture made (which the caller destroys with every
    // object); tests and the module's clean-up.
    static void ResetDrawingResources();

    // Stored in this order, which is not the memory order: name, the eight states, the four offsets,
    // font, font size, font style, alignment, word wrap, rich text (aligned), clipping, image
    // position, content offset, fixed sizes, stretch flags (aligned). A remap visits the eight
    // backgrounds in state order, then the font.
    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Vector2f DoCalcSize(const GUIState& state, const GUIContent& content, Vector2f constraints) const;
    Rectf ContentRect(const Rectf& rect) const;
    // Sets the clip rect for cursor and selection drawing; true when it clips to the content.
    bool BeginTextClip(const GUIState& state, const Rectf& contentRect) const;
    void FillRect(const Rectf& rect, const ColorRGBAf& color) const;

    // m_ContentOffset as a "Vector2f" node.
    struct StoredVector2
    {
        Vector2f& value;
        static const char* GetTypeString() { return "Vector2f"; }
        static constexpr bool kMightContainPPtr = false;
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(value.x, "x");
            transfer.Transfer(value.y, "y");
        }
    };
};

namespace IMGUI
{
// The text layer's generator for content in rect: alignment code 3, tab size 16, line spacing 1,
// pixel-correct; wrapped at the rect's width (less a left image) with word wrap. Null without the
// text layer, for an image-only wrapped style, or when the text layer cannot lay it out.
TextRendering::TextMeshGenerator* GetGenerator(const Rectf& rect, const GUIContent& content,
                                               TextRendering::Font* font, int alignment, bool wordWrap,
                                               bool richText, ColorRGBA32 color, float pixelsPerPoint,
                                               int fontSize, int fontStyle, int imagePosition);
}

template <class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    static const char* const kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                         "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    static const char* const kOffsetNames[kOffsetCount] = {"m_Border", "m_Margin", "m_Padding", "m_Overflow"};
    transfer.Transfer(m_Name, "m_Name"); // a string aligns itself
    for (int i = 0; i < kStateCount; ++i)
        transfer.Transfer(m_States[i], kStateNames[i]);
    for (int i = 0; i < kOffsetCount; ++i)
        transfer.Transfer(m_Offsets[i], kOffsetNames[i]);
    transfer.TransferWithTypeString(m_Font, "m_Font", "PPtr<Font>");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Clipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    StoredVector2 contentOffset{m_ContentOffset};
    transfer.Transfer(contentOffset, "m_ContentOffset");
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}
