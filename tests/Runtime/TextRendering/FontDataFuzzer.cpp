// Arbitrary bytes as a dynamic font's embedded font file (first byte: bits 0-1 the rendering mode,
// bits 2-3 the style, bits 4-5 pick the size 16, 1, 100 or 0 and bit 6 a fractional scale), opened
// as a loaded font opens it and a few characters rasterised. Every coverage byte handed out is
// read; nothing is read outside FreeType's buffers, nothing leaks.

#include "tests/Runtime/TextRendering/FontFuzzStartup.h"

#include <cstring>

using TextRenderingPrivate::Font;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = (fonttest::StartFontObjects(), true);
    (void)s_Started;
    if (size < 1 || size > (256u << 10))
        return 0;
    const uint8_t options = data[0];
    static const int kSizes[] = {16, 1, 100, 0};

    Font* font = ProduceObject<Font>();
    font->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(kSizes[(options >> 4) & 3]);
    font->SetFontRenderingMode(options & 3);
    font->GetFontNames() = {"Fuzzed"};
    font->GetFontData().assign(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    font->AwakeFromLoad(kDefaultAwakeFromLoad);

    const float scale = (options & 0x40) ? 1.5f : 1.0f;
    unsigned width = 0, height = 0, pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    volatile uint8_t sink = 0;
    for (unsigned character : {unsigned('A'), unsigned('g'), 0xE9u, 0x4E00u})
    {
        uint8_t* pixels = font->GetCharacterBitmap(width, height, pitch, vert, advance, character, 0, scale,
                                                   (options >> 2) & 3);
        if (pixels == nullptr)
            continue;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                sink = sink + pixels[size_t(y) * pitch + x];
    }
    DestroySingleObject(font);
    TextRenderingPrivate::DynamicFontMap::StaticDestroy();
    return 0;
}
