// Arbitrary bytes into the binary program entry reader: a record or null, never a read outside
// the bytes.
#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* s_Quiet = [] {
        FILE* quiet = std::fopen("/dev/null", "w");
        SetConsoleFile(quiet);
        return quiet;
    }();
    (void)s_Quiet;
    (void)GetGpuProgramTypeFromData(data, data + size);
    std::unique_ptr<Vistrel::ParserSubProgram> sub(LoadGpuProgramFromData(data, data + size));
    if (sub && sub->programData.size() > size)
        __builtin_trap();
    return 0;
}
