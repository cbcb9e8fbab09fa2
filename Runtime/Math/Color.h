#pragma once
// ColorRGBAf (four floats) and ColorRGBA32 (four bytes r, g, b, a in memory order).

#include "Runtime/Utilities/SwapEndianBytes.h"

#include <cstdint>

struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }

    // Stored as "ColorRGBA": "r", "g", "b", "a", each a "float", as in memory.
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kAllowTransferOptimization = true;
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

struct ColorRGBA32
{
    uint8_t r, g, b, a;

    ColorRGBA32() : r(0), g(0), b(0), a(0) {}
    ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    uint8_t& operator[](int i) { return (&r)[i]; }
    const uint8_t& operator[](int i) const { return (&r)[i]; }
    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
    // Per channel (a * (b + 1)) >> 8.
    ColorRGBA32 operator*(const ColorRGBA32& c) const
    {
        return ColorRGBA32(uint8_t((r * (c.r + 1)) >> 8), uint8_t((g * (c.g + 1)) >> 8), uint8_t((b * (c.b + 1)) >> 8),
                           uint8_t((a * (c.a + 1)) >> 8));
    }

    // Each channel clamped to [0, 1] and rounded to the nearest byte.
    void Set(const ColorRGBAf& c)
    {
        for (int i = 0; i < 4; ++i)
        {
            const float v = c[i] > 0.0f ? (c[i] < 1.0f ? c[i] : 1.0f) : 0.0f; // NaN gives 0
            (&r)[i] = uint8_t(v * 255.0f + 0.5f);
        }
    }

    // Stored as "ColorRGBA" version 2: one "rgba" field of type "unsigned int" holding the four bytes
    // in memory order (r in the low byte of a little-endian word). Data of the other byte order keeps
    // its stored byte order: the word the reader swapped is swapped back.
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainPPtr = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
        transfer.Transfer(rgba, "rgba");
        if constexpr (TransferFunction::IsReading())
        {
            if (IsSwappingRead(transfer))
                SwapEndianBytes(rgba);
            r = uint8_t(rgba);
            g = uint8_t(rgba >> 8);
            b = uint8_t(rgba >> 16);
            a = uint8_t(rgba >> 24);
        }
    }
};
static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four bytes");

// Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or one of the 22 colour names (ignoring ASCII case).
// On failure returns false and leaves color opaque white.
bool TryParseHtmlColor(const char* text, ColorRGBA32& color);
