// Random (format pair, sizes, mode, offsets, row padding) blits between guarded images: nothing may
// be read past a source's last row plus the slack (AddressSanitizer) nor written outside a
// destination's rectangle (the guards).

#include "tests/Runtime/Graphics/GfxImage/GuardedImage.h"

#include "Runtime/Logging/LogAssert.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace blitfuzz
{
// Every format an image may hold, plus a few it may not.
const TextureFormat kFuzzFormats[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 1000};

TextureFormat TakeFormat(korvotest::FuzzInput& in)
{
    return kFuzzFormats[in.Take<uint8_t>() % (sizeof(kFuzzFormats) / sizeof(kFuzzFormats[0]))];
}
} // namespace blitfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* s_Null = [] {
        FILE* f = std::fopen("/dev/null", "w");
        SetConsoleFile(f);
        return f;
    }();
    (void)s_Null;

    korvotest::FuzzInput in{data, size};
    const TextureFormat sf = blitfuzz::TakeFormat(in), df = blitfuzz::TakeFormat(in);
    const int sw = in.Take<uint8_t>() % 48, sh = in.Take<uint8_t>() % 48;
    const int dw = in.Take<uint8_t>() % 48, dh = in.Take<uint8_t>() % 48;
    const int sourcePad = in.Take<uint8_t>() % 9, destinationPad = in.Take<uint8_t>() % 9;
    const uint8_t op = in.Take<uint8_t>();
    const int x = int(in.Take<int8_t>()) % 60, y = int(in.Take<int8_t>()) % 60;
    const int cw = in.Take<uint8_t>() % 64, ch = in.Take<uint8_t>() % 64;

    korvotest::GuardedImage src(sw, sh, sf, sourcePad, true), dst(dw, dh, df, destinationPad, false);
    src.Fill(unsigned(size));
    // Optionally work on sub-views of both.
    const bool clip = (op & 0x80) != 0;
    ImageReference from = clip ? src.Ref().ClipImage(x, y, cw, ch) : src.Ref();
    ImageReference to = clip ? dst.Ref().ClipImage(y, x, ch, cw) : dst.Ref();
    switch (op & 7)
    {
        case 0:
        case 1:
        case 2:
        case 3: to.BlitImage(from, int(op >> 4) & 1, op & 3); break;
        case 4: to.BlitImage(x, y, from); break;
        case 5: to.ClearImage(ColorRGBA32(1, 2, 3, 4), (op >> 3) & 3); break;
        case 6: PadImageBorder(to, cw % 50, ch % 50); break;
        case 7:
            to.FlipImageY();
            ConvertDXT5nmNormalMapToPlain(to);
            break;
    }
    if (!dst.GuardsIntact() || !src.GuardsIntact())
        std::abort();
    return 0;
}
