#pragma once
// The image filters of a camera: components whose callback post-processes the camera's picture
// (a script's OnRenderImage). The camera calls them in the order they were added. Until the render
// loop that owns them lands, the lists are held here by camera instance ID. Main thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

class Object;
class RenderTexture;
class Texture;
namespace Korvo
{
class Material;
}

typedef void (*ImageFilterCallback)(Object* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Object* component = nullptr;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;

    // One filter per component and callback.
    bool operator==(const ImageFilter& other) const
    {
        return component == other.component && callback == other.callback;
    }
};

namespace ImageFilters
{
// A filter already on the camera (same component and callback) is not added twice.
void AddImageFilter(int cameraInstanceID, const ImageFilter& filter);
void RemoveImageFilter(int cameraInstanceID, const ImageFilter& filter);
// The camera's filters in order; empty for a camera without any.
const std::vector<ImageFilter>& GetImageFilters(int cameraInstanceID);
// Calls every filter of the camera with the two textures.
void RenderImageFilters(int cameraInstanceID, RenderTexture* source, RenderTexture* destination);
// Drops every filter of the camera (it is going away).
void ClearImageFilters(int cameraInstanceID);
void ClearImageFiltersForTests();

// The blits of image effects (a null destination is the back buffer): a plain copy, and a copy
// through a material pass. They reach the installed blitter; until the full-screen drawing of the
// image-effect code lands, nothing is drawn without one.
struct Blitter
{
    void (*blit)(Texture* source, RenderTexture* destination) = nullptr;
    void (*blitMaterial)(Texture* source, RenderTexture* destination, Korvo::Material* material, int pass,
                         bool setRenderTarget, CubemapFace face, const Vector2f& scale, const Vector2f& offset) = nullptr;
};
// A default-constructed value removes the blitter.
void SetBlitter(const Blitter& blitter);
void Blit(Texture* source, RenderTexture* destination);
void Blit(Texture* source, RenderTexture* destination, Korvo::Material* material, int pass, bool setRenderTarget,
          CubemapFace face, const Vector2f& scale, const Vector2f& offset);
}
