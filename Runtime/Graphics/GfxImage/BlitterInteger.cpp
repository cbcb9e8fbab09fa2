// Integer row functions: conversions between the 8-bit and packed 16-bit formats, and the point and
// bilinear row scalers, gathered in the fixed tables the blitters choose from.
#include "Runtime/Graphics/GfxImage/Blitter.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>
#include <utility>

namespace prcore
{
const uint8_t (&GetIntensityTable())[256][4]
{
    struct Table
    {
        uint8_t v[256][4];
        Table()
        {
            for (int i = 0; i < 256; ++i)
            {
                v[i][0] = uint8_t(i * 0.299);
                v[i][1] = uint8_t(i * 0.587);
                v[i][2] = uint8_t(i * 0.114);
                v[i][3] = 0;
            }
        }
    };
    static const Table s_Table; // thread-safe one-time fill
    return s_Table.v;
}

namespace intfmt
{
struct Pixel
{
    uint8_t a, r, g, b;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are read as little-endian");
inline uint32_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store16(uint8_t* p, uint32_t v)
{
    const uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
}
inline uint8_t Widen4(uint32_t v) { return uint8_t(v * 17); }
inline uint8_t Widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t Widen6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

struct I8
{
    static constexpr int kBytes = 1;
    static Pixel Load(const uint8_t* p) { return {255, p[0], p[0], p[0]}; }
    static void Store(uint8_t* p, Pixel c)
    {
        const auto& t = GetIntensityTable();
        p[0] = uint8_t(t[c.r][0] + t[c.g][1] + t[c.b][2]);
    }
};
struct A8
{
    static constexpr int kBytes = 1;
    static Pixel Load(const uint8_t* p) { return {p[0], 0, 0, 0}; }
    static void Store(uint8_t* p, Pixel c) { p[0] = c.a; }
};
struct RGB565
{
    static constexpr int kBytes = 2;
    static Pixel Load(const uint8_t* p)
    {
        const uint32_t v = Load16(p);
        return {255, Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31)};
    }
    static void Store(uint8_t* p, Pixel c) { Store16(p, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }
};
struct ARGB4444
{
    static constexpr int kBytes = 2;
    static Pixel Load(const uint8_t* p)
    {
        const uint32_t v = Load16(p);
        return {Widen4(v >> 12), Widen4((v >> 8) & 15), Widen4((v >> 4) & 15), Widen4(v & 15)};
    }
    static void Store(uint8_t* p, Pixel c)
    {
        Store16(p, ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4));
    }
};
struct RGBA4444
{
    static constexpr int kBytes = 2;
    static Pixel Load(const uint8_t* p)
    {
        const uint32_t v = Load16(p);
        return {Widen4(v & 15), Widen4(v >> 12), Widen4((v >> 8) & 15), Widen4((v >> 4) & 15)};
    }
    static void Store(uint8_t* p, Pixel c)
    {
        Store16(p, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
    }
};
// Byte orders: the offsets of R, G, B and A (A -1 when absent).
template <int R, int G, int B, int A>
struct Bytes
{
    static constexpr int kBytes = A < 0 ? 3 : 4;
    static Pixel Load(const uint8_t* p)
    {
        if constexpr (A < 0)
            return {255, p[R], p[G], p[B]};
        else
        {
            uint32_t w;
            std::memcpy(&w, p, 4);
            return {uint8_t(w >> (8 * A)), uint8_t(w >> (8 * R)), uint8_t(w >> (8 * G)), uint8_t(w >> (8 * B))};
        }
    }
    static void Store(uint8_t* p, Pixel c)
    {
        if constexpr (A < 0)
        {
            p[R] = c.r;
            p[G] = c.g;
            p[B] = c.b;
        }
        else
        {
            const uint32_t w = (uint32_t(c.a) << (8 * A)) | (uint32_t(c.r) << (8 * R)) | (uint32_t(c.g) << (8 * G)) |
                               (uint32_t(c.b) << (8 * B));
            std::memcpy(p, &w, 4);
        }
    }
};
typedef Bytes<0, 1, 2, -1> RGB888;
typedef Bytes<2, 1, 0, -1> BGR888;
typedef Bytes<1, 2, 3, 0> ARGB8888;
typedef Bytes<3, 2, 1, 0> ABGR8888;
typedef Bytes<2, 1, 0, 3> BGRA8888;
typedef Bytes<0, 1, 2, 3> RGBA8888;

template <class S, class D>
void Remap(const InnerInfo& info)
{
    const uint8_t* s = static_cast<const uint8_t*>(info.src);
    uint8_t* d = static_cast<uint8_t*>(info.dest);
    const uint32_t count = info.count;
    for (uint32_t i = 0; i < count; ++i)
        D::Store(d + size_t(i) * D::kBytes, S::Load(s + size_t(i) * S::kBytes));
}

// Index order of the integer tables.
enum : int
{
    kIdxI8 = 1,
    kIdxA8 = 2,
    kIdxRGB565 = 3,
    kIdxRGB24 = 4,
    kIdxARGB4444 = 6,
    kIdxARGB32 = 7,
    kIdxBGR24 = 8,
    kIdxABGR32 = 9,
    kIdxRGBA4444 = 10,
    kIdxBGRA32 = 11,
    kIdxRGBA32 = 12,
};

constexpr unsigned Bit(int i) { return 1u << i; }
// The destinations with a direct row function, by source index.
constexpr unsigned DirectDestinations(int s)
{
    switch (s)
    {
        case kIdxI8: return Bit(kIdxRGB565) | Bit(kIdxRGB24) | Bit(kIdxARGB4444) | Bit(kIdxARGB32);
        case kIdxA8: return Bit(kIdxARGB32);
        case kIdxRGB565:
            return Bit(kIdxI8) | Bit(kIdxRGB24) | Bit(kIdxARGB4444) | Bit(kIdxARGB32) | Bit(kIdxBGR24);
        case kIdxRGB24: return Bit(kIdxI8) | Bit(kIdxRGB565) | Bit(kIdxARGB4444) | Bit(kIdxARGB32);
        case kIdxARGB4444:
            return Bit(kIdxI8) | Bit(kIdxRGB565) | Bit(kIdxRGB24) | Bit(kIdxARGB32) | Bit(kIdxABGR32);
        case kIdxARGB32:
            return Bit(kIdxI8) | Bit(kIdxA8) | Bit(kIdxRGB565) | Bit(kIdxRGB24) | Bit(kIdxARGB4444) | Bit(kIdxBGR24) |
                   Bit(kIdxABGR32) | Bit(kIdxRGBA4444) | Bit(kIdxBGRA32) | Bit(kIdxRGBA32);
        case kIdxBGR24:
        case kIdxABGR32: return Bit(kIdxARGB32);
        case kIdxRGBA4444:
        case kIdxBGRA32:
        case kIdxRGBA32: return Bit(kIdxARGB32) | Bit(kIdxABGR32);
        default: return 0;
    }
}

struct None
{
};
template <int I> struct FormatAt { typedef None type; };
template <> struct FormatAt<kIdxI8> { typedef I8 type; };
template <> struct FormatAt<kIdxA8> { typedef A8 type; };
template <> struct FormatAt<kIdxRGB565> { typedef RGB565 type; };
template <> struct FormatAt<kIdxRGB24> { typedef RGB888 type; };
template <> struct FormatAt<kIdxARGB4444> { typedef ARGB4444 type; };
template <> struct FormatAt<kIdxARGB32> { typedef ARGB8888 type; };
template <> struct FormatAt<kIdxBGR24> { typedef BGR888 type; };
template <> struct FormatAt<kIdxABGR32> { typedef ABGR8888 type; };
template <> struct FormatAt<kIdxRGBA4444> { typedef RGBA4444 type; };
template <> struct FormatAt<kIdxBGRA32> { typedef BGRA8888 type; };
template <> struct FormatAt<kIdxRGBA32> { typedef RGBA8888 type; };

template <int S, int D>
constexpr InnerFunc Entry()
{
    if constexpr ((DirectDestinations(S) & Bit(D)) != 0)
        return &Remap<typename FormatAt<S>::type, typename FormatAt<D>::type>;
    else
        return nullptr;
}

// Point scaler: output pixel k is source pixel (first + k * step) >> 16.
template <int N>
void PointScale(const InnerInfo& info)
{
    const uint8_t* s = static_cast<const uint8_t*>(info.src);
    uint8_t* d = static_cast<uint8_t*>(info.dest);
    uint32_t u = info.ustart;
    for (uint32_t i = 0; i < info.count; ++i, d += N, u += info.ustep)
        std::memcpy(d, s + size_t(u >> 16) * N, N);
}

// Bilinear scaler over N 8-bit channels; reads pixel x + 1 (weight 0 at the right edge).
template <int N>
void Bilinear8(const InnerInfo& info)
{
    const uint8_t* s0 = static_cast<const uint8_t*>(info.src);
    const uint8_t* s1 = static_cast<const uint8_t*>(info.src2);
    uint8_t* d = static_cast<uint8_t*>(info.dest);
    const uint32_t fy = (info.vfrac >> 8) & 0xff;
    uint32_t u = info.ustart;
    for (uint32_t i = 0; i < info.count; ++i, d += N, u += info.ustep)
    {
        const uint32_t fx = (u >> 8) & 0xff;
        const size_t o = size_t(u >> 16) * N;
        for (int c = 0; c < N; ++c)
        {
            const uint32_t h0 = (s0[o + c] * (256 - fx) + s0[o + N + c] * fx) >> 8;
            const uint32_t h1 = (s1[o + c] * (256 - fx) + s1[o + N + c] * fx) >> 8;
            d[c] = uint8_t((h0 * (256 - fy) + h1 * fy) >> 8);
        }
    }
}

// Bilinear scaler of a 16-bit word of bit fields: weights of `Bits` bits, each field on its own.
template <int Bits, int... Fields>
void BilinearPacked(const InnerInfo& info)
{
    constexpr uint32_t kOne = 1u << Bits;
    const uint8_t* s0 = static_cast<const uint8_t*>(info.src);
    const uint8_t* s1 = static_cast<const uint8_t*>(info.src2);
    uint8_t* d = static_cast<uint8_t*>(info.dest);
    const uint32_t fy = (info.vfrac >> (16 - Bits)) & (kOne - 1);
    uint32_t u = info.ustart;
    for (uint32_t i = 0; i < info.count; ++i, d += 2, u += info.ustep)
    {
        const uint32_t fx = (u >> (16 - Bits)) & (kOne - 1);
        const size_t o = size_t(u >> 16) * 2;
        const uint32_t a0 = Load16(s0 + o), b0 = Load16(s0 + o + 2);
        const uint32_t a1 = Load16(s1 + o), b1 = Load16(s1 + o + 2);
        uint32_t out = 0;
        // Fields are (shift << 8 | width) pairs.
        for (uint32_t f : {uint32_t(Fields)...})
        {
            const uint32_t shift = f >> 8, mask = (1u << (f & 0xff)) - 1;
            const uint32_t h0 = (((a0 >> shift) & mask) * (kOne - fx) + ((b0 >> shift) & mask) * fx) >> Bits;
            const uint32_t h1 = (((a1 >> shift) & mask) * (kOne - fx) + ((b1 >> shift) & mask) * fx) >> Bits;
            out |= ((h0 * (kOne - fy) + h1 * fy) >> Bits) << shift;
        }
        Store16(d, out);
    }
}
} // namespace intfmt

using namespace intfmt;

const TextureFormat gIntegerRemapBlitFormats[kIntegerFormatCount] = {
    -1, kTexFormatI8, kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, -1, kTexFormatARGB4444,
    kTexFormatARGB32, kTexFormatBGR24, kTexFormatABGR8888, kTexFormatRGBA4444, kTexFormatBGRA32, kTexFormatRGBA32};

#define KORVO_REMAP_ROW(s)                                                                                      \
    {                                                                                                          \
        Entry<s, 0>(), Entry<s, 1>(), Entry<s, 2>(), Entry<s, 3>(), Entry<s, 4>(), Entry<s, 5>(), Entry<s, 6>(),  \
            Entry<s, 7>(), Entry<s, 8>(), Entry<s, 9>(), Entry<s, 10>(), Entry<s, 11>(), Entry<s, 12>()          \
    }
const InnerFunc gIntegerRemapBlitTable[kIntegerFormatCount][kIntegerFormatCount] = {
    KORVO_REMAP_ROW(0), KORVO_REMAP_ROW(1), KORVO_REMAP_ROW(2),  KORVO_REMAP_ROW(3),  KORVO_REMAP_ROW(4),
    KORVO_REMAP_ROW(5), KORVO_REMAP_ROW(6), KORVO_REMAP_ROW(7),  KORVO_REMAP_ROW(8),  KORVO_REMAP_ROW(9),
    KORVO_REMAP_ROW(10), KORVO_REMAP_ROW(11), KORVO_REMAP_ROW(12)};
#undef KORVO_REMAP_ROW

const InnerFunc gIntegerBilitearFilterTable[kIntegerFormatCount] = {
    nullptr,
    &Bilinear8<1>,
    &Bilinear8<1>,
    &BilinearPacked<5, (11 << 8) | 5, (5 << 8) | 6, (0 << 8) | 5>,
    &Bilinear8<3>,
    nullptr,
    &BilinearPacked<4, (12 << 8) | 4, (8 << 8) | 4, (4 << 8) | 4, (0 << 8) | 4>,
    &Bilinear8<4>,
    &Bilinear8<3>,
    &Bilinear8<4>,
    &BilinearPacked<4, (12 << 8) | 4, (8 << 8) | 4, (4 << 8) | 4, (0 << 8) | 4>,
    &Bilinear8<4>,
    &Bilinear8<4>,
};

const InnerFunc gIntegerPointFilterTable[4] = {&PointScale<1>, &PointScale<2>, &PointScale<3>, &PointScale<4>};

int GetIntegerFormatIndex(TextureFormat format)
{
    for (int i = 0; i < kIntegerFormatCount; ++i)
        if (format != -1 && gIntegerRemapBlitFormats[i] == format)
            return i;
    return -1;
}

int GetBlitBytesPerPixel(TextureFormat format)
{
    if (format == kTexFormatABGR8888)
        return 4;
    if (format == kTexFormatI8)
        return 1;
    return GetBytesForOnePixel(format);
}

InnerFunc GetIntegerBlitter(TextureFormat source, TextureFormat destination, int mode)
{
    const int s = GetIntegerFormatIndex(source);
    switch (mode)
    {
        case 0:
        {
            const int d = GetIntegerFormatIndex(destination);
            return s < 0 || d < 0 ? nullptr : gIntegerRemapBlitTable[s][d];
        }
        case 1:
        {
            const int bytes = GetBlitBytesPerPixel(source);
            return bytes >= 1 && bytes <= 4 ? gIntegerPointFilterTable[bytes - 1] : nullptr;
        }
        case 2: return s < 0 ? nullptr : gIntegerBilitearFilterTable[s];
        default: return nullptr;
    }
}

BlitterRemapAny::BlitterRemapAny(BlitterRemapAny&& other) noexcept { *this = std::move(other); }

BlitterRemapAny& BlitterRemapAny::operator=(BlitterRemapAny&& other) noexcept
{
    if (this != &other)
    {
        KORVO_FREE(kMemTempAlloc, m_Buffer);
        m_Chained = other.m_Chained;
        m_First = other.m_First;
        m_Second = other.m_Second;
        m_Buffer = other.m_Buffer;
        m_BufferCapacity = other.m_BufferCapacity;
        m_BufferBytesPerPixel = other.m_BufferBytesPerPixel;
        other.m_Buffer = nullptr;
        other.m_BufferCapacity = 0;
    }
    return *this;
}

BlitterRemapAny::~BlitterRemapAny() { KORVO_FREE(kMemTempAlloc, m_Buffer); }

void BlitterRemapAny::EnsureBuffer(uint32_t count)
{
    if (count <= m_BufferCapacity && m_Buffer)
        return;
    KORVO_FREE(kMemTempAlloc, m_Buffer);
    m_Buffer = static_cast<uint8_t*>(KORVO_MALLOC_ALIGNED(kMemTempAlloc, size_t(m_BufferBytesPerPixel) * (count + 1), 16));
    m_BufferCapacity = count;
}

void BlitterRemapAny::Blit(const InnerInfo& info)
{
    if (!m_First)
        return;
    if (!m_Chained)
    {
        m_First(info);
        return;
    }
    EnsureBuffer(info.count);
    InnerInfo step = info;
    step.dest = m_Buffer;
    m_First(step);
    step.dest = info.dest;
    step.src = m_Buffer;
    m_Second(step);
}

BlitterRemapAny CreateRemapAnyBlitter(TextureFormat source, TextureFormat destination)
{
    BlitterRemapAny blitter;
    const int s = GetIntegerFormatIndex(source), d = GetIntegerFormatIndex(destination);
    if (s < 0 || d < 0)
        return blitter;
    if (InnerFunc direct = gIntegerRemapBlitTable[s][d])
    {
        blitter.m_First = direct;
        return blitter;
    }
    InnerFunc first = gIntegerRemapBlitTable[s][kIdxARGB32];
    InnerFunc second = gIntegerRemapBlitTable[kIdxARGB32][d];
    if (!first || !second)
        return blitter;
    blitter.m_Chained = true;
    blitter.m_First = first;
    blitter.m_Second = second;
    blitter.m_BufferBytesPerPixel = 4;
    return blitter;
}
} // namespace prcore
