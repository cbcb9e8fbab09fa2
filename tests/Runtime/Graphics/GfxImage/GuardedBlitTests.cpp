#include "tests/Runtime/Graphics/GfxImage/GuardedImage.h"

#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace guardedblittest
{
using korvotest::GuardedImage;

// The float refusals log on every blit; keep them off the console.
struct QuietConsole
{
    QuietConsole() : file(fopen("/dev/null", "w")) { SetConsoleFile(file); }
    ~QuietConsole()
    {
        SetConsoleFile(nullptr);
        if (file)
            fclose(file);
    }
    FILE* file;
};

const TextureFormat kFormats[] = {kTexFormatAlpha8,   kTexFormatARGB4444, kTexFormatRGB24,     kTexFormatRGBA32,
                                  kTexFormatARGB32,   kTexFormatARGBFloat, kTexFormatRGB565,   kTexFormatBGR24,
                                  kTexFormatRGBA4444, kTexFormatBGRA32,   kTexFormatRHalf,     kTexFormatRGHalf,
                                  kTexFormatRGBAHalf, kTexFormatRFloat,   kTexFormatRGFloat,   kTexFormatRGBAFloat,
                                  kTexFormatUnnamed21, kTexFormatRGBFloat, kTexFormatABGR8888};

TEST(GuardedBlits, NoModeOrPairTouchesOutsideItsRectangle)
{
    QuietConsole quiet;
    const int sizes[][4] = {{5, 3, 5, 3}, {7, 4, 3, 9}, {1, 1, 6, 2}, {9, 2, 1, 5}};
    for (TextureFormat s : kFormats)
        for (TextureFormat d : kFormats)
            for (int mode = 0; mode <= 3; ++mode)
                for (const auto& sz : sizes)
                {
                    SCOPED_TRACE(testing::Message() << s << " -> " << d << " mode " << mode << " " << sz[0] << "x"
                                                    << sz[1] << " -> " << sz[2] << "x" << sz[3]);
                    GuardedImage src(sz[0], sz[1], s, 3, true), dst(sz[2], sz[3], d, 5, false);
                    src.Fill(unsigned(s * 97 + d));
                    dst.Ref().BlitImage(src.Ref(), mode);
                    ASSERT_TRUE(dst.GuardsIntact());
                    ASSERT_TRUE(src.GuardsIntact());
                }
}

TEST(GuardedBlits, OffsetsClearFlipAndPadStayInside)
{
    QuietConsole quiet;
    for (TextureFormat f : kFormats)
    {
        SCOPED_TRACE(f);
        for (int x = -5; x <= 7; x += 3)
            for (int y = -4; y <= 6; y += 5)
            {
                GuardedImage src(4, 3, kTexFormatRGBA32, 2, true), dst(6, 5, f, 3, false);
                src.Fill(3);
                dst.Ref().BlitImage(x, y, src.Ref());
                ASSERT_TRUE(dst.GuardsIntact());
                ImageReference clip = dst.Ref().ClipImage(x, y, 3, 2);
                clip.ClearImage(ColorRGBA32(1, 2, 3, 4));
                clip.FlipImageY();
                ASSERT_TRUE(dst.GuardsIntact());
            }
        GuardedImage pad(7, 5, f, 4, true);
        pad.Fill(8);
        PadImageBorder(pad.Ref(), 3, 2);
        PadImageBorder(pad.Ref(), 9, 9);
        ASSERT_TRUE(pad.GuardsIntact());
        GuardedImage normal(3, 3, f, 4, true);
        ConvertDXT5nmNormalMapToPlain(normal.Ref());
        ASSERT_TRUE(normal.GuardsIntact());
    }
}
} // namespace guardedblittest
