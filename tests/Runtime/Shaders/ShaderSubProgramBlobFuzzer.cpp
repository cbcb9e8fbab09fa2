// Arbitrary bytes as a shader asset's blob fields: a declared size word, then the compressed
// bytes. The decoded blob serves each entry it names, and each entry goes through the reader;
// nothing is read outside the buffers.
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"
#include "Runtime/Shaders/ShaderSubProgramBlob.h"

#include <cstdio>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* s_Quiet = [] {
        FILE* quiet = std::fopen("/dev/null", "w");
        SetConsoleFile(quiet);
        return quiet;
    }();
    (void)s_Quiet;
    if (size < 4)
        return 0;
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    // Keep the declared size within reach so the fuzzer spends its time on the decoder.
    declared %= 1u << 20;
    ShaderSubProgramBlob blob;
    blob.Decompress(data + 4, size - 4, declared, "Fuzz", 0);
    for (uint32_t i = 0; i < 64; ++i)
    {
        const uint8_t* entry;
        uint32_t length;
        if (!blob.GetBlobData(i, entry, length))
            continue;
        (void)GetGpuProgramTypeFromData(entry, entry + length);
        std::unique_ptr<Vistrel::ParserSubProgram> sub(LoadGpuProgramFromData(entry, entry + length));
    }
    return 0;
}
