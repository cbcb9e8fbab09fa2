#pragma once
// The builder's free helpers (the model classes' CreateFromParsed* members are defined with them)
// and the reader of binary program entries the builder takes a variant's code from.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GpuProgramParameters;
class PropertyNamesSet;
class Shader;

namespace Vistrel
{
// Writes comparison, pass, fail and depth-fail.
void ConvertParserStencilOp(const ParsedStencilOp& parsed, ShaderStencilStateDesc::OpDesc& out);
// True when the device can create programs of the type (an unusable type drops the variant).
bool IsGpuProgramUsable(ShaderGpuProgramType type, const Shader* owner);
void AddGpuProgramParameters(GpuProgramParameters& params,
                             const std::vector<ParserSubProgram::MatrixParameter>& matrixParams,
                             const std::vector<ParserSubProgram::VectorParameter>& vectorParams, int constantBufferIndex,
                             PropertyNamesSet* names);

// The binary program entry reader: the entry's program type (0 when it has none) and the entry
// parsed into a sub-program record (false when it is malformed). Until one is installed every
// entry has type 0 and fails to load.
struct GpuProgramEntryReader
{
    ShaderGpuProgramType (*programType)(const uint8_t* data, size_t size) = nullptr;
    bool (*load)(const uint8_t* data, size_t size, ParserSubProgram& out) = nullptr;
};
void SetGpuProgramEntryReader(const GpuProgramEntryReader& reader);
} // namespace Vistrel
