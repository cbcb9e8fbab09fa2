#pragma once
// The OpenGL ES session of the GI benchmarks on Mesa: an OpenGL ES 3 device, the "gles3 "
// sub-programs selected, fresh mesh vertex formats and the render texture pool. Invalid (and
// nothing else done) without OpenGL ES.

#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <memory>

namespace gitest
{
inline std::unique_ptr<glestest::GLESDeviceSession> StartBenchGLESSession(int width, int height)
{
    auto session = std::make_unique<glestest::GLESDeviceSession>(apiOpenGLES3, kGfxRendererGLES3, width, height);
    if (!session->Valid())
        return session;
    shadertest::SelectGLES3ShaderTarget();
    CleanupMeshVertexFormatManager();
    InitializeMeshVertexFormatManager();
    RenderBufferManager::InitRenderBufferManager();
    return session;
}
} // namespace gitest
