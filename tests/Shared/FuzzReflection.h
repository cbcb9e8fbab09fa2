#pragma once
// Program reflection built from fuzz input, as program blobs in asset files carry it: up to 64
// parameter-builder calls with arbitrary indices, sizes and names.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "tests/Shared/FuzzInput.h"

#include <cstdio>

#include <string>

namespace korvotest
{
// The start of every run of a reflection fuzzer: the console goes quiet on the first, and the
// property-name registry starts again every 64 runs (fuzzed names would fill it).
inline void BeginReflectionFuzzRun()
{
    static int s_Runs = 0;
    if (s_Runs == 0)
        SetConsoleFile(std::fopen("/dev/null", "w"));
    if (s_Runs++ % 64 == 0)
        Vistrel::CommonPropertyNames::ResetForTests(true);
}

inline std::string TakeReflectionName(FuzzInput& in)
{
    static const char* const kNames[] = {"_MainTex", "_Color", "glstate_matrix_mvp", "_Object2World", "korvo_FogColor",
                                         "korvo_MatrixV", "white", "_Buf", "", "_Color"};
    const uint8_t pick = in.Take<uint8_t>();
    if (pick < 200)
        return kNames[pick % (sizeof(kNames) / sizeof(kNames[0]))];
    std::string text;
    for (int n = pick % 8; n > 0 && in.size > 0; --n)
        text += char(in.Take<uint8_t>() | 0x20);
    return text;
}

inline void BuildFuzzedReflection(FuzzInput& in, GpuProgramParameters& params, PropertyNamesSet& names)
{
    for (int op = 0; op < 64 && in.size > 0; ++op)
    {
        const uint8_t kind = in.Take<uint8_t>();
        const int32_t index = in.Take<int32_t>();
        const int32_t a = in.Take<int32_t>();
        const int32_t b = in.Take<int32_t>();
        const std::string name = TakeReflectionName(in);
        switch (kind % 6)
        {
        case 0: params.AddVectorParam(index, ShaderParamType(a), b, name.c_str(), int8_t(kind >> 3), &names); break;
        case 1: params.AddMatrixParam(index, ShaderParamType(0), name.c_str(), a, b, int8_t(kind >> 3), &names); break;
        case 2: params.AddTextureParam(index, a, name.c_str(), TextureDimension(b), &names); break;
        case 3: params.AddBufferParam(index, name.c_str(), &names, a, b); break;
        case 4: params.AddConstantBuffer(name.c_str(), a, b); break;
        default: params.AddImageParam(index, name.c_str()); break;
        }
    }
}
} // namespace korvotest
