#pragma once
// GpuProgramMetal: a Metal vertex (type 23) or fragment (type 24) program compiled at load time
// from Metal shading-language source, with the entry function "xlatMtlMain". Its value
// parameters live in the first constant buffer of its reflection; ApplyGpuProgram converts the
// prepared values into the stage's part of the current constant block.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>
#include <string>

class ConstantBuffersMetal;
class MTLFunction;
class MTLLibrary;

// Constant-block types beyond those of ShaderParamType.
enum : int32_t
{
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
};

enum : int32_t
{
    kGpuProgramKindMetalVertex = kShaderVertex,
    kGpuProgramKindMetalFragment = kShaderFragment,
};

class GpuProgramMetal : public GpuProgram
{
public:
    GpuProgramMetal();
    ~GpuProgramMetal() override;

    void CreateFromVistrelSource(ShaderGpuProgramType type, const char* source, unsigned long length);
    bool CompileSource(const char* source, unsigned long length, const char* entry);
    bool LoadBinary(MTLLibrary* library, const char* entry);

    void ApplyGpuProgram(const GpuProgramParameters& params, const unsigned char* buffer) override;
    // Writes the value sections into the stage's block; returns the texture section.
    const unsigned char* ApplyValueParams(const GpuProgramParameters& params, const unsigned char* buffer);

    MTLFunction* GetFunction() const { return m_Function; }
    ShaderType GetStage() const { return m_Stage; }
    const std::string& GetName() const { return m_Name; }
    bool HasName() const { return m_HasName; }
    void SetName(const char* name);
    uint32_t GetSerial() const { return m_Serial; }

private:
    std::string m_Name;
    bool m_HasName = false;
    MTLFunction* m_Function = nullptr;
    ShaderType m_Stage = kShaderFragment;
    uint32_t m_Serial;
};

GpuProgram* CreateMetalShaderVistrel(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source);

// Converts count values by type into block + offset (float copied, int truncated, bool one byte,
// half through the shared converter, short keeping the low 16 bits); writes nothing past limit.
void WriteToCB(uint8_t* block, int32_t type, int offset, const float* values, int count, int limit);
