#pragma once
// What the API cache needs of the device's per-context record: the default framebuffer and the
// default vertex array of the context that is current.

#include <cstdint>

class GfxContextGLES
{
public:
    uint32_t GetDefaultFBO() const { return m_DefaultFBO; }
    uint32_t GetDefaultVertexArray() const { return m_DefaultVertexArray; }
    void SetDefaultFBO(uint32_t framebuffer) { m_DefaultFBO = framebuffer; }
    void SetDefaultVertexArray(uint32_t vertexArray) { m_DefaultVertexArray = vertexArray; }

private:
    uint32_t m_DefaultFBO = 0;
    uint32_t m_DefaultVertexArray = 0;
};

// The device's record of state above the API cache; the API marks its transform bits dirty when
// the element-array binding changes.
struct DeviceStateGLES
{
    uint32_t transformDirtyFlags = 0; // bits 0-2: world, view, projection
};
extern DeviceStateGLES* g_DeviceStateGLES;
