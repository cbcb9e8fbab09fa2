#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include <algorithm>
#include <cstring>

void UniformCacheGLES::Create(const GpuProgramParameters* params)
{
    Destroy();
    if (!params)
        return;
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& p : params->GetValueParams())
        if (p.rowCount == 1 && p.arraySize == 1)
            highest = std::max(highest, (int)p.index);
    m_Count = (uint32_t)(highest + 1);
    if (m_Count == 0)
        return;
    m_Slots = static_cast<uint32_t*>(KORVO_MALLOC_ALIGNED(kMemShader, m_Count * 16, 16));
    std::memset(m_Slots, 0xFF, m_Count * 16);
}

void UniformCacheGLES::Destroy()
{
    if (m_Slots)
        KORVO_FREE(kMemShader, m_Slots);
    m_Slots = nullptr;
    m_Count = 0;
}

int32_t TruncateUniformToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return (int32_t)-2147483647 - 1;
    return (int32_t)v;
}

bool UniformCacheGLES::Upload(int components, ShaderParamType type, int location, const float* value)
{
    if (location < 0 || components < 1 || components > 4)
        return false;
    if ((uint32_t)location < m_Count)
    {
        uint32_t* slot = m_Slots + (size_t)location * 4;
        if (std::memcmp(slot, value, (size_t)components * 4) == 0)
            return false;
        std::memcpy(slot, value, (size_t)components * 4);
    }
    ApiGLES& api = *gGL;
    if (type == kShaderParamFloat)
    {
        switch (components)
        {
        case 1: api.glUniform1fv(location, 1, value); break;
        case 2: api.glUniform2fv(location, 1, value); break;
        case 3: api.glUniform3fv(location, 1, value); break;
        default: api.glUniform4fv(location, 1, value); break;
        }
        return true;
    }
    GLint integers[4];
    for (int i = 0; i < 4; ++i)
        integers[i] = i < components ? TruncateUniformToInt(value[i]) : 0;
    switch (components)
    {
    case 1: api.glUniform1iv(location, 1, integers); break;
    case 2: api.glUniform2iv(location, 1, integers); break;
    case 3: api.glUniform3iv(location, 1, integers); break;
    default: api.glUniform4iv(location, 1, integers); break;
    }
    return true;
}

void CachedUniform1(UniformCacheGLES* cache, ShaderParamType type, int location, const float* value)
{
    cache->Upload(1, type, location, value);
}
void CachedUniform2(UniformCacheGLES* cache, ShaderParamType type, int location, const float* value)
{
    cache->Upload(2, type, location, value);
}
void CachedUniform3(UniformCacheGLES* cache, ShaderParamType type, int location, const float* value)
{
    cache->Upload(3, type, location, value);
}
void CachedUniform4(UniformCacheGLES* cache, ShaderParamType type, int location, const float* value)
{
    cache->Upload(4, type, location, value);
}
