#pragma once
// Cubemap work on the GPU, one screen-filling quad per face and mip level: the convolution that
// turns a freshly rendered probe cubemap into progressively blurred mip levels (in steps a probe
// update spreads over frames), and the blend of two cubemaps into a third (a copy when both are
// the same texture at 1). The shaders "Hidden/CubeCopy", "Hidden/CubeBlur" and "Hidden/CubeBlend"
// are found by name; their materials are made on first use and kept. Main thread only.

#include "Runtime/Shaders/ShaderPropertySheet.h"

class ChannelAssigns;
class GfxDevice;
class RenderTexture;
class Texture;
namespace Korvo
{
class Material;
}

// The material of one operation's draws, its pass applied once per change, and the per-draw values
// handed to the device with each quad.
class MaterialStateCache
{
public:
    explicit MaterialStateCache(GfxDevice& device) : m_Device(device) {}
    // Applies pass 0 of a material other than the current one.
    void SetMaterial(Korvo::Material* material);
    Korvo::Material* GetMaterial() const { return m_Material; }
    const ChannelAssigns* GetChannels() const { return m_Channels; }
    ShaderPropertySheet& GetProperties() { return m_Properties; }
    GfxDevice& GetDevice() { return m_Device; }

private:
    Korvo::Material* m_Material = nullptr;
    int m_Pass = 0;
    const ChannelAssigns* m_Channels = nullptr;
    ShaderPropertySheet m_Properties;
    GfxDevice& m_Device;
};

// One quad into face `face` at level `mip` of the target, at that depth.
void RenderFace(GfxDevice& device, MaterialStateCache& cache, RenderTexture* target, int mip, int face, float depth);

// Mixes a and b by value (clamped to 0..1) into every level and face of the target; false only
// without the blend shader.
bool CubemapGPUBlend(Texture* a, Texture* b, float value, RenderTexture* target);

// Blurs levels firstMip..lastMip of the faces in faceMask (bit f: face f), using scratch for every
// second level; with finish, and the chain reaching 1x1, rebuilds the source's levels above 0 from
// the blurred chain. -1 for a null texture or missing shaders, else 1 when the source was switched
// back to trilinear filtering, 0 otherwise.
int CubemapGPUConvolution(RenderTexture* source, RenderTexture* scratch, bool seedCopied, int faceMask,
                          unsigned firstMip, unsigned lastMip, bool finish);

// The mip level the finishing copy reads for level `mip` of a source `width` texels wide.
float CubemapConvolutionReadLevel(int width, int mip);

// The blend material once the first blend made it, else null.
Korvo::Material* GetCubemapBlendMaterial();
// Destroys the three materials (tests, and a device going away); the next call makes them again.
void ReleaseCubemapGPUMaterials();
