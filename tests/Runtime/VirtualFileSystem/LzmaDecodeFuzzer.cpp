// Corrupt LZMA data, decoded in one call and as a stream in uneven pieces, must answer false
// without touching memory outside the given buffers.
#include "Runtime/VirtualFileSystem/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/Compression/LzmaDecompressor.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 + LzmaDecompressor::kPropertySize)
        return 0;
    const size_t capacity = (size_t(data[0]) << 8 | data[1]) + 1;
    data += 2;
    size -= 2;
    // The streaming decoder allocates the dictionary the properties ask for (up to 4 GiB); keep
    // the fuzzer's inputs to dictionaries a device could hold.
    uint32_t dictSize;
    std::memcpy(&dictSize, data + 1, sizeof(dictSize));
    const bool streamable = dictSize <= (64u << 20);

    static IDecompressor* d = CreateDecompressor(kCompressionLzma, kMemFile);
    std::vector<uint8_t> out(capacity);
    size_t inSize = size, outSize = out.size();
    if (d->DecompressMemory(data, &inSize, out.data(), &outSize) && (outSize > capacity || inSize > size))
        __builtin_trap();

    if (streamable)
    {
        void* context = nullptr;
        d->DecompressStreamInit(&context);
        size_t consumed = 0, produced = 0;
        size_t piece = 1 + data[0] % 13;
        while (consumed < size && produced < capacity)
        {
            size_t in = piece < size - consumed ? piece : size - consumed;
            size_t o = capacity - produced;
            const size_t offered = in;
            if (!d->DecompressStream(context, data + consumed, &in, out.data() + produced, &o, consumed + in == size))
                break;
            if (in > offered || o > capacity - produced)
                __builtin_trap();
            if (in == 0 && o == 0)
                break;
            consumed += in;
            produced += o;
        }
        d->DecompressStreamDeinit(context);
    }
    return 0;
}
