#pragma once
// Preparing the parameter values of the chosen program variants for a device that binds programs
// from one prepared byte buffer.

#include "Runtime/Containers/dynamic_array.h"

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
namespace Vistrel
{
class SubProgram;
}

namespace GraphicsHelper
{
// For each stage (six) with a variant: makes its parameters ready and appends their values from
// the two sheets to buffer; programs, params and values get the stage's device program, its
// parameters and the start of its values (null for stages without a variant). The value pointers
// point into buffer and stay valid until it next grows.
void PrepareShaderParameterBuffer(dynamic_array<unsigned char>& buffer, GpuProgram* programs[6],
                                  const GpuProgramParameters* params[6], const unsigned char* values[6],
                                  Vistrel::SubProgram** variants, const ShaderPropertySheet* materialProps,
                                  const ShaderPropertySheet* globalProps);
} // namespace GraphicsHelper
