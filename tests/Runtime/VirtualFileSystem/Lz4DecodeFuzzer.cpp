// Corrupt LZ4 blocks must answer false without touching memory outside the given buffers.
#include "Runtime/VirtualFileSystem/Compression/Compression.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the output capacity so short and roomy buffers are both tried.
    const size_t capacity = (size_t(data[0]) << 8 | data[1]) + 1;
    std::vector<uint8_t> out(capacity);
    static IDecompressor* d = CreateDecompressor(kCompressionLz4, kMemFile);
    size_t inSize = size - 2, outSize = out.size();
    if (d->DecompressMemory(data + 2, &inSize, out.data(), &outSize) && outSize > capacity)
        __builtin_trap();
    return 0;
}
