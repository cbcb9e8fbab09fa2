#pragma once
// float4: the evaluator's four-wide single-precision vector, 16-byte aligned.
//
// Every operation is built on the primitives of one back end: SSE2 on x86-64, or the scalar loops
// of math::portable (always compiled; forced with KORVO_VECTOR_UNIT_PORTABLE). The two give
// bit-identical results: each lane is one IEEE operation, and the horizontal sums add in the same
// order, (x + y) + (z + w).

#include <cmath>
#include <cstdint>
#include <cstring>

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(KORVO_VECTOR_UNIT_PORTABLE)
#define ARKIMO_SIMD_SSE2 1
#include <emmintrin.h>
#else
#define ARKIMO_SIMD_SSE2 0
#endif

namespace math
{
struct alignas(16) float4
{
    static constexpr bool kAllowTransferOptimization = true; // stored as its four floats

    float x, y, z, w;

    float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr explicit float4(float s) : x(s), y(s), z(s), w(s) {}

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

namespace portable
{
inline float4 add(const float4& a, const float4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline float4 sub(const float4& a, const float4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline float4 mul(const float4& a, const float4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
inline float4 div(const float4& a, const float4& b) { return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w}; }
// The vector unit's minimum and maximum: the second operand when either is not a number.
inline float lanemin(float a, float b) { return a < b ? a : b; }
inline float lanemax(float a, float b) { return a > b ? a : b; }
inline float4 min(const float4& a, const float4& b)
{
    return {lanemin(a.x, b.x), lanemin(a.y, b.y), lanemin(a.z, b.z), lanemin(a.w, b.w)};
}
inline float4 max(const float4& a, const float4& b)
{
    return {lanemax(a.x, b.x), lanemax(a.y, b.y), lanemax(a.z, b.z), lanemax(a.w, b.w)};
}
inline float flipsign(float a, uint32_t mask)
{
    uint32_t bits;
    std::memcpy(&bits, &a, 4);
    bits ^= mask;
    std::memcpy(&a, &bits, 4);
    return a;
}
// Lanes with their sign bit flipped where the mask lane is 0x80000000.
inline float4 xorsign(const float4& a, uint32_t mx, uint32_t my, uint32_t mz, uint32_t mw)
{
    return {flipsign(a.x, mx), flipsign(a.y, my), flipsign(a.z, mz), flipsign(a.w, mw)};
}
template <int X, int Y, int Z, int W>
inline float4 swizzle(const float4& a)
{
    return {a[X], a[Y], a[Z], a[W]};
}
// (x + y) + (z + w) of the lane products.
inline float dot(const float4& a, const float4& b)
{
    const float4 m = mul(a, b);
    return (m.x + m.y) + (m.z + m.w);
}
}

#if ARKIMO_SIMD_SSE2
namespace sse
{
inline __m128 load(const float4& a) { return _mm_load_ps(&a.x); }
inline float4 store(__m128 v)
{
    float4 r;
    _mm_store_ps(&r.x, v);
    return r;
}
inline float4 add(const float4& a, const float4& b) { return store(_mm_add_ps(load(a), load(b))); }
inline float4 sub(const float4& a, const float4& b) { return store(_mm_sub_ps(load(a), load(b))); }
inline float4 mul(const float4& a, const float4& b) { return store(_mm_mul_ps(load(a), load(b))); }
inline float4 div(const float4& a, const float4& b) { return store(_mm_div_ps(load(a), load(b))); }
inline float4 min(const float4& a, const float4& b) { return store(_mm_min_ps(load(a), load(b))); }
inline float4 max(const float4& a, const float4& b) { return store(_mm_max_ps(load(a), load(b))); }
inline float4 xorsign(const float4& a, uint32_t mx, uint32_t my, uint32_t mz, uint32_t mw)
{
    const __m128i mask = _mm_set_epi32(int(mw), int(mz), int(my), int(mx));
    return store(_mm_xor_ps(load(a), _mm_castsi128_ps(mask)));
}
template <int X, int Y, int Z, int W>
inline float4 swizzle(const float4& a)
{
    const __m128 v = load(a);
    return store(_mm_shuffle_ps(v, v, _MM_SHUFFLE(W, Z, Y, X)));
}
inline float dot(const float4& a, const float4& b)
{
    const __m128 m = _mm_mul_ps(load(a), load(b));
    const __m128 pairs = _mm_add_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128 sum = _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtss_f32(sum);
}
}
namespace simd = sse;
#else
namespace simd = portable;
#endif

constexpr uint32_t kSign = 0x80000000u;

inline float4 operator+(const float4& a, const float4& b) { return simd::add(a, b); }
inline float4 operator-(const float4& a, const float4& b) { return simd::sub(a, b); }
inline float4 operator*(const float4& a, const float4& b) { return simd::mul(a, b); }
inline float4 operator/(const float4& a, const float4& b) { return simd::div(a, b); }
inline float4 operator*(const float4& a, float s) { return simd::mul(a, float4(s)); }
inline float4 operator*(float s, const float4& a) { return simd::mul(float4(s), a); }
inline float4 operator-(const float4& a) { return simd::xorsign(a, kSign, kSign, kSign, kSign); }
inline float4& operator+=(float4& a, const float4& b) { return a = a + b; }
inline float4& operator-=(float4& a, const float4& b) { return a = a - b; }
inline float4& operator*=(float4& a, const float4& b) { return a = a * b; }
inline float4 min(const float4& a, const float4& b) { return simd::min(a, b); }
inline float4 max(const float4& a, const float4& b) { return simd::max(a, b); }
inline float dot(const float4& a, const float4& b) { return simd::dot(a, b); }
// The dot product of x, y and z: (x + y) + (z + 0).
inline float dot3(const float4& a, const float4& b)
{
    return simd::dot(float4(a.x, a.y, a.z, 0.0f), b);
}
inline float4 cross(const float4& a, const float4& b)
{
    const float4 r = simd::swizzle<1, 2, 0, 3>(a) * simd::swizzle<2, 0, 1, 3>(b) -
                     simd::swizzle<2, 0, 1, 3>(a) * simd::swizzle<1, 2, 0, 3>(b);
    return float4(r.x, r.y, r.z, 0.0f);
}

// 1/sqrt(x), the same on every processor: a fixed seed from the bit pattern (with its one-step
// polynomial correction, relative error below 9e-4) refined by two Newton-Raphson steps. x = 0
// gives the uncorrected seed (a large finite value, so a zero vector normalises to zero).
inline float rsqrt(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    bits = 0x5F1FFFF9u - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, 4);
    if (x == 0.0f)
        return y;
    y = 0.703952253f * y * (2.38924456f - x * y * y);
    const float h = 0.5f * x;
    y = y * (1.5f - h * y * y);
    y = y * (1.5f - h * y * y);
    return y;
}

inline float length3(const float4& v)
{
    return std::sqrt(dot3(v, v));
}
inline float4 normalize3(const float4& v)
{
    return v * rsqrt(dot3(v, v));
}
}
