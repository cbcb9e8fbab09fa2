#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>
#include <unordered_map>

namespace
{
std::unordered_map<int, std::vector<ImageFilter>>& CameraFilters()
{
    static std::unordered_map<int, std::vector<ImageFilter>> s_Filters;
    return s_Filters;
}
}

namespace ImageFilters
{
void AddImageFilter(int cameraInstanceID, const ImageFilter& filter)
{
    std::vector<ImageFilter>& filters = CameraFilters()[cameraInstanceID];
    if (std::find(filters.begin(), filters.end(), filter) == filters.end())
        filters.push_back(filter);
}

void RemoveImageFilter(int cameraInstanceID, const ImageFilter& filter)
{
    auto it = CameraFilters().find(cameraInstanceID);
    if (it == CameraFilters().end())
        return;
    std::erase(it->second, filter);
    if (it->second.empty())
        CameraFilters().erase(it);
}

const std::vector<ImageFilter>& GetImageFilters(int cameraInstanceID)
{
    static const std::vector<ImageFilter> s_None;
    auto it = CameraFilters().find(cameraInstanceID);
    return it != CameraFilters().end() ? it->second : s_None;
}

void RenderImageFilters(int cameraInstanceID, RenderTexture* source, RenderTexture* destination)
{
    // A copy: a filter may remove itself or another while it runs.
    const std::vector<ImageFilter> filters = GetImageFilters(cameraInstanceID);
    for (const ImageFilter& filter : filters)
        filter.callback(filter.component, source, destination);
}

void ClearImageFilters(int cameraInstanceID) { CameraFilters().erase(cameraInstanceID); }

void ClearImageFiltersForTests() { CameraFilters().clear(); }

namespace
{
Blitter& InstalledBlitter()
{
    static Blitter s_Blitter;
    return s_Blitter;
}
} // namespace

void SetBlitter(const Blitter& blitter) { InstalledBlitter() = blitter; }

void Blit(Texture* source, RenderTexture* destination)
{
    if (InstalledBlitter().blit != nullptr)
        InstalledBlitter().blit(source, destination);
}

void Blit(Texture* source, RenderTexture* destination, Korvo::Material* material, int pass, bool setRenderTarget,
          CubemapFace face, const Vector2f& scale, const Vector2f& offset)
{
    if (InstalledBlitter().blitMaterial != nullptr)
        InstalledBlitter().blitMaterial(source, destination, material, pass, setRenderTarget, face, scale, offset);
}
}
