#include "Runtime/GfxDevice/GpuProgram.h"

GpuProgram* CreateGpuProgram(ShaderGpuProgramType, const std::vector<unsigned char>&, CreateGpuProgramOutput&)
{
    return nullptr;
}
