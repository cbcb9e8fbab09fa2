#pragma once
// GradientNEW: up to eight colour keys and eight alpha keys over the gradient's span, stored compactly
// (bytes for the colours, 16-bit times with 0 = start and 65535 = end), and OptimizedGradient, the
// merged sampling table built from it.

#include "Runtime/Math/Color.h"

#include <cstdint>

struct OptimizedGradient
{
    enum { kMaxKeys = 16 };
    ColorRGBA32 colors[kMaxKeys];
    uint32_t times[kMaxKeys]; // 0 ... 65535
    // Entry j >= 1: 16777216 / (times[j] - times[j - 1]) + 1; entry 0 is 0.
    uint32_t rcp[kMaxKeys];
    uint32_t keyCount;

    // The colour at a 16-bit time, clamped to the first and last key; white without keys.
    ColorRGBA32 Evaluate(uint32_t time) const;
};

// A normalised time as a gradient time: below 0 (or NaN) 0, above 1 65535, else t * 65535 + 0.5.
inline uint16_t GradientTime(float t)
{
    if (!(t > 0.0f))
        return 0;
    if (t > 1.0f)
        return 65535;
    return uint16_t(t * 65535.0f + 0.5f);
}

class GradientNEW
{
public:
    enum { kMaxNumKeys = 8 };

    struct ColorKey
    {
        ColorRGBAf color;
        float time; // 0 ... 1
    };
    struct AlphaKey
    {
        float alpha;
        float time; // 0 ... 1
    };

    // Two white opaque colour keys and two alpha keys, at times 0 and 65535.
    GradientNEW();

    void SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount);
    // Keys beyond the eighth are ignored, values and times are clamped into 0 ... 1, the keys are sorted
    // by time (stable) and fewer than two keys are completed to two.
    void SetColorKeys(const ColorKey* keys, int count);
    void SetAlphaKeys(const AlphaKey* keys, int count);

    void InitializeOptimized(OptimizedGradient& table) const;
    // The colour at a 16-bit time: each part clamped to its key range; fewer than two colour keys
    // give white, fewer than two alpha keys leave the alpha at 255.
    ColorRGBA32 Evaluate(uint16_t time) const;

    // Repairs key counts after reading stored data: a count above eight (which would index past the
    // key arrays) becomes eight; a count below two is completed to two keys at times 0 and 65535.
    void ValidateKeyCounts();

    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    const ColorRGBA32& GetKey(int i) const { return m_Keys[i]; }
    uint16_t GetColorTime(int i) const { return m_ColorTimes[i]; }
    uint16_t GetAlphaTime(int i) const { return m_AlphaTimes[i]; }

    static const char* GetTypeString() { return "GradientNEW"; }
    static constexpr bool kMightContainPPtr = false;
    // Every transferer; after reading, the key counts are repaired by ValidateKeyCounts.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The stored form, in the order of the serialized fields "key0" ... "key7", "ctime0" ... "ctime7",
    // "atime0" ... "atime7", "m_NumColorKeys", "m_NumAlphaKeys".
    ColorRGBA32 m_Keys[kMaxNumKeys]; // r, g, b of colour key i; a of alpha key i
    uint16_t m_ColorTimes[kMaxNumKeys];
    uint16_t m_AlphaTimes[kMaxNumKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

private:
    void CompleteColorKeys();
    void CompleteAlphaKeys();
};

template <class TransferFunction>
void GradientNEW::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxNumKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxNumKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                             "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxNumKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                             "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_Keys[i], kKeyNames[i]);
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
    for (int i = 0; i < kMaxNumKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
    transfer.Align();
    if (TransferFunction::IsReading())
        ValidateKeyCounts();
}
