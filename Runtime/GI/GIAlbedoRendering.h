#pragma once
// The albedo and emission of a GI system's renderers, drawn on the GPU in the system's atlas:
// each object's meshes with their materials' META pass into a temporary render target under a
// unit-square orthographic projection, a second wireframe pass so thin charts are not lost, then
// read back, swizzled to RGBA, dilated and downsampled. Main thread only; the device's frame,
// sRGB, matrices, wireframe and render target are put back as they were.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

struct ChartMask;
class Image;

struct AlbedoRendererObject
{
    int32_t instanceID = 0;
    Vector4f lightmapST = Vector4f(1, 1, 0, 0);
    Vector4f terrainST = Vector4f(1, 1, 0, 0);
};

// Render type bits.
enum GIRenderType
{
    kGIRenderAlbedo = 0x1,
    kGIRenderRealtimeEmissive = 0x2,
    kGIRenderBakedEmissive = 0x4,
    kGIRenderStaticLightmapUV = 0x8,
};

enum eRenderTextureType
{
    kAlbedoTexture = 0,
    kEmissionTexture = 1,
};

typedef dynamic_array<AlbedoRendererObject> AlbedoRendererObjects;

// Both write (width >> downsampleCount) × (height >> downsampleCount) RGBA texels to out when
// postprocessing, else width × height; false (out untouched) without a usable device, without a
// temporary target, for a size of 0 or less, or for a chart mask that does not fit.
bool RenderAlbedo(int width, int height, const AlbedoRendererObjects& objects, uint8_t* out, int downsampleCount,
                  int dilateCount, int renderType, bool postprocess, const ChartMask* chartMask);
bool RenderEmissive(int width, int height, const AlbedoRendererObjects& objects, uint8_t* out, int downsampleCount,
                    int dilateCount, int renderType, bool postprocess, const ChartMask* chartMask);
// Draws and reads back into image (RGBA after the swizzle); the read-back's result.
bool RenderObjects(eRenderTextureType textureType, int width, int height, const AlbedoRendererObjects& objects,
                   int renderType, Image& image);
void RenderAllTheObjects(int renderType, const AlbedoRendererObjects& objects, eRenderTextureType textureType);
bool PostprocessAlbedo(const Image& image, uint8_t* out, int downsampleCount, int dilateCount, bool postprocess,
                       const ChartMask* chartMask);
bool PostprocessEmissive(const Image& image, uint8_t* out, int downsampleCount, int dilateCount, bool postprocess,
                         const ChartMask* chartMask);
