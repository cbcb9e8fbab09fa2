#include "Runtime/Graphics/Mesh/PackedVectors/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

// [SECTION] Floats

void PackedFloatVector::Clear()
{
    m_NumItems = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_BitSize = 0;
    m_Data.clear();
}

void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                                   bool adjustBitSize)
{
    const auto chunk = [&](int k) {
        return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data) + ptrdiff_t(k) * chunkStride);
    };
    float minValue = std::numeric_limits<float>::infinity();
    float maxValue = -std::numeric_limits<float>::infinity();
    for (int k = 0; k < chunkCount; ++k)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            minValue = std::min(minValue, chunk(k)[i]);
            maxValue = std::max(maxValue, chunk(k)[i]);
        }
    const uint32_t count = uint32_t(std::max(itemsPerChunk, 0)) * uint32_t(std::max(chunkCount, 0));
    m_NumItems = count;
    m_Range = count ? maxValue - minValue : 0.0f;
    m_Start = count ? minValue : 0.0f;

    int bits = bitSize;
    if (m_Range > 0.0f && adjustBitSize)
        bits += int(std::min(std::ceil(std::log2(m_Range)), 64.0f)); // an infinite range counts as wide
    bits = std::clamp(bits, 0, 32);
    if (count == 0 || minValue == maxValue)
        bits = 0;
    m_BitSize = uint8_t(bits);

    m_Data.clear();
    m_Data.resize_initialized(packedbits::ByteCount(count, m_BitSize), 0);
    if (m_BitSize == 0)
        return;
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const uint64_t topCode = (uint64_t(1) << bits) - 1;
    const float maxQ = float(topCode);
    uint64_t bit = 0;
    for (int k = 0; k < chunkCount; ++k)
        for (int i = 0; i < itemsPerChunk; ++i, bit += bits)
        {
            // Single precision throughout; above 24 bits the float top code rounds up past the
            // field, so the code is held to it.
            const float scaled = (chunk(k)[i] - m_Start) * scale;
            const float t = scaled > 0.0f ? std::min(scaled, 1.0f) : 0.0f; // NaN packs as 0
            const uint64_t q = std::min(uint64_t(t * maxQ + 0.5f), topCode);
            packedbits::Write(m_Data.data(), bit, unsigned(bits), uint32_t(q));
        }
}

float PackedFloatVector::Decode(unsigned q) const
{
    if (m_BitSize == 0)
        return m_Range * 0.0f + m_Start;
    const double maxQ = double((uint64_t(1) << m_BitSize) - 1);
    return float(double(m_Range) / maxQ * double(q) + double(m_Start));
}

void PackedFloatVector::UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int start, int chunkCount) const
{
    if (itemsPerChunk <= 0)
        return;
    if (chunkCount == -1)
        chunkCount = int(m_NumItems / uint32_t(itemsPerChunk));
    const unsigned bits = m_BitSize;
    const double step = bits ? double(m_Range) / double((uint64_t(1) << bits) - 1) : 0.0;
    const double startValue = m_Start;
    uint64_t bit = uint64_t(start) * bits;
    for (int k = 0; k < chunkCount; ++k)
    {
        float* dst = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(out) + ptrdiff_t(k) * chunkStride);
        for (int i = 0; i < itemsPerChunk; ++i, bit += bits)
            dst[i] = bits ? float(step * double(packedbits::Read(m_Data.data(), bit, bits)) + startValue)
                          : m_Range * 0.0f + m_Start;
    }
}

// [SECTION] Integers

void PackedIntVector::Clear()
{
    m_NumItems = 0;
    m_BitSize = 0;
    m_Data.clear();
}

// [SECTION] Quaternions

namespace
{
unsigned QuatComponentBits(int component, int omitted) { return component == (omitted + 1) % 4 ? 9u : 10u; }
}

void PackedQuatVector::PackQuats(const Quaternionf* data, int count)
{
    m_NumItems = uint32_t(std::max(count, 0));
    m_Data.clear();
    m_Data.resize_initialized(size_t(m_NumItems) * 4, 0);
    for (uint32_t n = 0; n < m_NumItems; ++n)
    {
        const float c[4] = {data[n].x, data[n].y, data[n].z, data[n].w};
        int largest = 0;
        for (int i = 1; i < 4; ++i)
            if (std::fabs(c[i]) > std::fabs(c[largest]))
                largest = i;
        uint32_t word = uint32_t(largest) | (c[largest] < 0.0f ? 4u : 0u);
        unsigned bit = 3;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const unsigned bits = QuatComponentBits(i, largest);
            const float shifted = (c[i] + 1.0f) * 0.5f;
            const float t = shifted > 0.0f ? std::min(shifted, 1.0f) : 0.0f; // NaN packs as 0
            const uint32_t q = uint32_t(double(t) * double((1u << bits) - 1));
            word |= q << bit;
            bit += bits;
        }
        packedbits::Write(m_Data.data(), uint64_t(n) * 32, 32, word);
    }
}

void PackedQuatVector::UnpackQuats(Quaternionf* out) const
{
    for (uint32_t n = 0; n < m_NumItems; ++n)
    {
        const uint32_t word = packedbits::Read(m_Data.data(), uint64_t(n) * 32, 32);
        const int omitted = int(word & 3);
        float c[4];
        double sum = 0.0;
        unsigned bit = 3;
        for (int i = 0; i < 4; ++i)
        {
            if (i == omitted)
                continue;
            const unsigned bits = QuatComponentBits(i, omitted);
            const uint32_t q = (word >> bit) & ((1u << bits) - 1);
            bit += bits;
            c[i] = float(double(q) / (double((1u << bits) - 1) * 0.5) - 1.0);
            sum += double(c[i]) * double(c[i]);
        }
        float last = float(std::sqrt(std::max(0.0, 1.0 - sum)));
        c[omitted] = (word & 4) ? -last : last;
        out[n] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
}
