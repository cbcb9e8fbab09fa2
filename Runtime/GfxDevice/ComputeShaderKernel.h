#pragma once
// What a compute kernel binds, as the device reports it after reflecting a compute program: its
// constant buffers, textures with their built-in samplers, input buffers and output buffers or
// images. The compute-shader asset owns the kernel; the device only fills these lists.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The append/consume counter of a storage buffer: atomic-counter binding and byte offset (-1 none).
struct ComputeBufferCounter
{
    int32_t bindIndex = -1;
    int32_t offset = -1;
};

// One binding of a kernel. For textures the low 16 bits of bindPoint are the texture unit.
struct ComputeShaderResource
{
    std::string name;
    int32_t nameIndex = -1;
    int32_t bindPoint = -1;
    ComputeBufferCounter counter;
};

// Sampler state 4 is none (the texture's own).
struct ComputeShaderBuiltinSampler
{
    int32_t sampler = 4;
    int32_t bindPoint = 0;
};

struct ComputeShaderCB
{
    std::string name;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;
};

struct ComputeShaderKernel
{
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
};
