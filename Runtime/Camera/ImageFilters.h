#pragma once
// The image filters of a camera: components whose callback post-processes the camera's picture
// (a script's OnRenderImage). The camera calls them in the order they were added. Until the render
// loop that owns them lands, the lists are held here by camera instance ID. Main thread only.

#include <vector>

class Object;
class RenderTexture;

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
}
