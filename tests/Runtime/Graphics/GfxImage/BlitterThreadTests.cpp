#include "Runtime/Graphics/GfxImage/Blitter.h"
#include "Runtime/Graphics/Image.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace blitterthreadtest
{
// The first blits of the process race to fill the intensity table; every thread must see it whole.
TEST(BlitterThreads, FirstBlitsOnSeveralThreadsAgree)
{
    std::vector<int> results(8, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &results] {
            Image src(1, 1, kTexFormatRGBA32), dst(2, 2, kTexFormatRGBA32);
            src.GetImageData()[0] = 100;
            dst.BlitImage(src, ImageReference::kBlitBilinearScale);
            const uint8_t rgb[3] = {100, 150, 200};
            uint8_t intensity = 0;
            prcore::GetIntegerBlitter(kTexFormatRGB24, prcore::kTexFormatI8, 0)(
                prcore::InnerInfo{&intensity, rgb, nullptr, 1, 0, 0, 0});
            results[t] = intensity;
        });
    for (auto& th : threads)
        th.join();
    for (int r : results)
        EXPECT_EQ(r, 139);
}
} // namespace blitterthreadtest
