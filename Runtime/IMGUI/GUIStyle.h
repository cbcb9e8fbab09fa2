#pragma once
// The native GUI style record: per visual state a background texture and a text colour, the four
// rectangle offsets, a font, text layout flags and fixed sizes; and RectOffset, the four signed
// edge distances a style (and a script RectOffset) holds. Both carry their stored layouts
// ("GUIStyle", "RectOffset"). Choosing states, drawing and measuring are the GUI's own.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <string>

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

    // Hands `rect` (local GUI points) to the clip shaders through the built-in GUI clip texture
    // matrix: inside points sample the clip texture's opaque texels, outside points its transparent
    // border. An empty rect (width or height 0 or less) maps every point onto the border, so it
    // clips everything; drawing skips while it is set.
    static void SetGUIClipRect(const Rectf& rect);
    // The index of "_GUIClipTextureMatrix" among the device's built-in matrices.
    static constexpr int kClipTextureMatrixParam = 13;
    static const Rectf& GetGUIClipRect();
    static bool IsGUIClipRectEmpty();

    // Stored in this order, which is not the memory order: name, the eight states, the four offsets,
    // font, font size, font style, alignment, word wrap, rich text (aligned), clipping, image
    // position, content offset, fixed sizes, stretch flags (aligned). A remap visits the eight
    // backgrounds in state order, then the font.
    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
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
