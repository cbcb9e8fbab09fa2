#pragma once
// UniformCacheGLES: the last value a GLSL program was sent for each scalar or vector uniform
// location (16 bytes a slot, compared bit for bit), so an unchanged value costs no GL call.
// Matrices and arrays are not cached. The slots start as all ones: the first upload of any other
// value is never skipped.

#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>

class UniformCacheGLES
{
public:
    UniformCacheGLES() = default;
    ~UniformCacheGLES() { Destroy(); }
    UniformCacheGLES(const UniformCacheGLES&) = delete;
    UniformCacheGLES& operator=(const UniformCacheGLES&) = delete;

    // One slot per location up to the highest of the params' scalars and vectors.
    void Create(const GpuProgramParameters* params);
    void Destroy();

    uint32_t Count() const { return m_Count; }
    // Uploads `components` words of value at location unless the slot holds them already; true
    // when a GL call was made. Locations outside the cache are always uploaded.
    bool Upload(int components, ShaderParamType type, int location, const float* value);

private:
    uint32_t* m_Slots = nullptr;
    uint32_t m_Count = 0;
};

// A float value sent to an integer uniform: truncated toward zero; NaN is 0, values beyond the
// range saturate.
int32_t TruncateUniformToInt(float v);

void CachedUniform1(UniformCacheGLES* cache, ShaderParamType type, int location, const float* value);
void CachedUniform2(UniformCacheGLES* cache, ShaderParamType type, int location, const float* value);
void CachedUniform3(UniformCacheGLES* cache, ShaderParamType type, int location, const float* value);
void CachedUniform4(UniformCacheGLES* cache, ShaderParamType type, int location, const float* value);
