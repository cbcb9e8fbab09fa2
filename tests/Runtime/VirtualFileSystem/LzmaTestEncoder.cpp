#include "tests/Runtime/VirtualFileSystem/LzmaTestEncoder.h"

#include <cstdlib>
#include <random>

extern "C" {
#include <lzma/LzmaEnc.h>
}

namespace
{
void* Alloc(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* p) { std::free(p); }
ISzAlloc s_Alloc = {Alloc, Free};
}

std::vector<uint8_t> LzmaEncodeForTest(const std::vector<uint8_t>& input, bool endMarker, int level)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = level;
    props.dictSize = 1 << 20;
    std::vector<uint8_t> out(input.size() + input.size() / 2 + 1024 + LZMA_PROPS_SIZE);
    SizeT destLen = out.size() - LZMA_PROPS_SIZE;
    SizeT propsSize = LZMA_PROPS_SIZE;
    if (LzmaEncode(out.data() + LZMA_PROPS_SIZE, &destLen, input.data(), input.size(), &props, out.data(), &propsSize,
                   endMarker ? 1 : 0, nullptr, &s_Alloc, &s_Alloc) != SZ_OK)
        return {};
    out.resize(destLen + LZMA_PROPS_SIZE);
    return out;
}

std::vector<uint8_t> MakeCompressibleBytes(size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"vertex ", "shader ", "texture ", "mesh ", "bundle ", "scene ", "\n"};
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    out.reserve(size);
    while (out.size() < size)
    {
        if (rng() % 8 == 0)
            out.push_back(static_cast<uint8_t>(rng()));
        else
            for (const char* w = kWords[rng() % 7]; *w && out.size() < size; ++w)
                out.push_back(static_cast<uint8_t>(*w));
    }
    return out;
}

std::vector<uint8_t> MakeRandomBytes(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(rng());
    return out;
}
