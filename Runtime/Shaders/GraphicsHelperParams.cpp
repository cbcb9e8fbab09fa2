#include "Runtime/Shaders/GraphicsHelperParams.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"

namespace GraphicsHelper
{
void PrepareShaderParameterBuffer(dynamic_array<unsigned char>& buffer, GpuProgram* programs[6],
                                  const GpuProgramParameters* params[6], const unsigned char* values[6],
                                  Vistrel::SubProgram** variants, const ShaderPropertySheet* materialProps,
                                  const ShaderPropertySheet* globalProps)
{
    size_t offsets[6];
    for (int s = 0; s < 6; ++s)
    {
        Vistrel::SubProgram* variant = variants[s];
        if (!variant)
        {
            programs[s] = nullptr;
            params[s] = nullptr;
            offsets[s] = 0;
            continue;
        }
        GpuProgramParameters& p = variant->GetParameters();
        p.MakeReady();
        offsets[s] = buffer.size();
        p.PrepareValues(materialProps, globalProps, buffer, 0, nullptr, nullptr);
        programs[s] = variant->GetGpuProgram();
        params[s] = &p;
    }
    // Pointers only once the buffer stopped growing.
    for (int s = 0; s < 6; ++s)
        values[s] = params[s] ? buffer.data() + offsets[s] : nullptr;
}
} // namespace GraphicsHelper
