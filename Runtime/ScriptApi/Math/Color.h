#pragma once
// Color (four floats), Color32 (four bytes), ColorUtility, LayerMask and the UIVertex record.

#include "Runtime/ScriptApi/Math/Vector.h"

#include <cstdint>
#include <string>

namespace ReravUveruv
{
struct Color
{
    float r, g, b, a;

    Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0f) {}
    Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    static Color red() { return Color(1, 0, 0, 1); }
    static Color green() { return Color(0, 1, 0, 1); }
    static Color blue() { return Color(0, 0, 1, 1); }
    static Color white() { return Color(1, 1, 1, 1); }
    static Color black() { return Color(0, 0, 0, 1); }
    // g and b have the bits 0x3F6BEBEC and 0x3C808081.
    static Color yellow() { return Color(1, 0.921568632f, 0.0156862754f, 1); }
    static Color clear() { return Color(0, 0, 0, 0); }
    static Color gray() { return Color(0.5f, 0.5f, 0.5f, 1); }
    static Color grey() { return gray(); }

    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is never converted.
    Color linear() const;
    Color gamma() const;
    float maxColorComponent() const;
    static Color Lerp(const Color& a, const Color& b, float t);

    operator Vector4() const { return Vector4(r, g, b, a); }

    int GetHashCode() const { return Vector4(r, g, b, a).GetHashCode(); }
    bool Equals(const std::any& other) const;
    std::string ToString() const;
};

inline Color operator+(const Color& a, const Color& b) { return Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a); }
inline Color operator-(const Color& a, const Color& b) { return Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); }
inline Color operator*(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
inline Color operator*(const Color& a, float d) { return Color(a.r * d, a.g * d, a.b * d, a.a * d); }
inline Color operator*(float d, const Color& a) { return Color(a.r * d, a.g * d, a.b * d, a.a * d); }
inline Color operator/(const Color& a, float d) { return Color(a.r / d, a.g / d, a.b / d, a.a / d); }
inline bool operator==(const Color& a, const Color& b) { return Vector4(a) == Vector4(b); }
inline bool operator!=(const Color& a, const Color& b) { return !(a == b); }

struct Color32
{
    uint8_t r, g, b, a;

    Color32() : r(0), g(0), b(0), a(0) {}
    Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Each channel clamped into 0 ... 1, times 255, truncated.
    Color32(const Color& c);
    operator Color() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    std::string ToString() const;
};
static_assert(sizeof(Color32) == 4, "Color32 is four bytes");

struct ColorUtility
{
    // "RRGGBB" in upper-case hexadecimal; alpha is not used.
    static std::string ToHtmlStringRGB(const Color& color);
};

struct LayerMask
{
    int32_t m_Mask;

    LayerMask() : m_Mask(0) {}
    LayerMask(int32_t mask) : m_Mask(mask) {}
    operator int32_t() const { return m_Mask; }
    int32_t value() const { return m_Mask; }
    void set_value(int32_t mask) { m_Mask = mask; }

    // The index of the named layer, -1 when no layer has that name.
    static int NameToLayer(const std::string& layerName);
};

// The canvas UI's vertex record as native code sees it: 60 bytes in this order.
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    // Position 0, normal (0, 0, -1), white, UVs 0, tangent (1, 0, 0, -1).
    static UIVertex simpleVert();
};
static_assert(sizeof(UIVertex) == 60, "UIVertex is 60 bytes");
}
