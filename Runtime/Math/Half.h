#pragma once
// 16-bit half floats. Float to half goes through a table indexed by the float's exponent (truncating
// the mantissa, flushing values below the smallest half denormal to zero, overflowing to infinity);
// half to float goes through the half type of the Imath library.

#include <cstdint>

class FloatToHalfConverter
{
public:
    FloatToHalfConverter() : m_Initialized(false) {}

    void InitializePrecomputeTables();
    bool IsInitialized() const { return m_Initialized; }

    uint16_t Convert(float f) const;
    // count floats to halves through the process's tables.
    static void Convert(unsigned long count, const float* source, uint16_t* destination);

    uint16_t m_ExponentToBase[256];
    uint8_t m_ExponentToShift[256];

private:
    bool m_Initialized;
};

// The process's converter, its tables built on first use.
const FloatToHalfConverter& GetFloatToHalfConverter();
inline uint16_t FloatToHalf(float f) { return GetFloatToHalfConverter().Convert(f); }
float HalfToFloat(uint16_t half);
