#pragma once
// A recording device made current and a fresh vertex-format manager for each test.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <string>

class MeshGfxFixture : public GfxDeviceTestFixture
{
protected:
    MeshGfxFixture() : device(new RecordingGfxDevice())
    {
        SetGfxDevice(device); // deleted by the fixture's device reset
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
    }
    ~MeshGfxFixture() override { CleanupMeshVertexFormatManager(); }

    // The layout the device was last asked to declare, as its log prints it.
    std::string LastDeclaration() const
    {
        const GfxCallLog calls = device->Log().Filter({"GetVertexDeclaration"});
        if (calls.Size() == 0)
            return "";
        const std::string& args = calls.Calls().back().args;
        return args.substr(0, args.find(", -> "));
    }

    RecordingGfxDevice* device;
};
