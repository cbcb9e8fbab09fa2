#pragma once
// GPU programs as the device interface passes them. Stand-in: the program classes, their
// parameter reflection and the program factory come with the GPU program code.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <vector>

class GpuProgram
{
public:
    virtual ~GpuProgram() {}
    bool IsSupported() const { return m_Supported; }
    void SetSupported(bool supported) { m_Supported = supported; }

private:
    bool m_Supported = true;
};

class GpuProgramParameters;
struct CreateGpuProgramOutput;

// The engine's program factory for a program type; null until the program code supplies programs.
GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const std::vector<unsigned char>& source,
                             CreateGpuProgramOutput& output);
