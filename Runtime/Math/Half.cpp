#include "Runtime/Math/Half.h"

#include <Imath/half.h>

#include <cstring>

void FloatToHalfConverter::InitializePrecomputeTables()
{
    for (int e = 0; e < 256; ++e)
    {
        uint16_t base;
        uint8_t shift;
        if (e < 103)
        {
            base = 0; // below the smallest half denormal: zero
            shift = 24;
        }
        else if (e < 113)
        {
            base = uint16_t(0x0400 >> (113 - e)); // half denormals
            shift = uint8_t(126 - e);
        }
        else if (e <= 142)
        {
            base = uint16_t((e - 112) << 10);
            shift = 13;
        }
        else if (e <= 254)
        {
            base = 0x7C00; // too large: infinity
            shift = 24;
        }
        else
        {
            base = 0x7C00; // infinity and NaN keep their mantissa bits
            shift = 13;
        }
        m_ExponentToBase[e] = base;
        m_ExponentToShift[e] = shift;
    }
    m_Initialized = true;
}

uint16_t FloatToHalfConverter::Convert(float f) const
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x007FFFFF;
    return uint16_t(((bits >> 16) & 0x8000) | m_ExponentToBase[exponent] | (mantissa >> m_ExponentToShift[exponent]));
}

const FloatToHalfConverter& GetFloatToHalfConverter()
{
    static const FloatToHalfConverter converter = [] {
        FloatToHalfConverter c;
        c.InitializePrecomputeTables();
        return c;
    }();
    return converter;
}

float HalfToFloat(uint16_t bits)
{
    Imath::half h;
    h.setBits(bits);
    return float(h);
}

void FloatToHalfConverter::Convert(unsigned long count, const float* source, uint16_t* destination)
{
    const FloatToHalfConverter& converter = GetFloatToHalfConverter();
    for (unsigned long i = 0; i < count; ++i)
        destination[i] = converter.Convert(source[i]);
}
