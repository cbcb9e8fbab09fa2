// (format, width, height, destination size, bytes) fed to the checked decode entry: no read past
// the source, no write past the destination, and a refusal leaves the destination as it was.

#include "Runtime/Graphics/TextureFormat/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* s_Null = [] {
        FILE* f = std::fopen("/dev/null", "w");
        SetConsoleFile(f);
        return f;
    }();
    (void)s_Null;

    korvotest::FuzzInput in{data, size};
    const TextureFormat format = TextureFormat(in.Take<uint8_t>() % 64);
    // Sizes up to 255 (negative and zero included); the destination within a few pixels of them.
    const int width = int(in.Take<int8_t>()) + 1;
    const int height = int(in.Take<int8_t>()) + 1;
    const int destWidth = width + int(in.Take<int8_t>()) % 5;
    const int destHeight = height + int(in.Take<int8_t>()) % 5;

    // The source is the rest of the input, in a buffer of exactly its size.
    std::unique_ptr<uint8_t[]> source(new uint8_t[in.size ? in.size : 1]);
    if (in.size)
        std::memcpy(source.get(), in.data, in.size);

    const size_t destBytes = destWidth > 0 && destHeight > 0 ? size_t(destWidth) * size_t(destHeight) * 4 : 0;
    std::unique_ptr<uint8_t[]> dest(new uint8_t[destBytes ? destBytes : 1]);
    std::memset(dest.get(), 0xA5, destBytes);
    const bool decoded = DecompressNativeTextureFormatChecked(format, width, height, source.get(), in.size, destWidth,
                                                              destHeight, dest.get());
    if (!decoded)
        for (size_t i = 0; i < destBytes; ++i)
            if (dest[i] != 0xA5)
                std::abort();
    return 0;
}
