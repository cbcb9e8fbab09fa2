#pragma once
// The engine services the script GL and Graphics calls reach that belong to the image-effect and
// camera code: blits through materials, drawing a texture in screen space and clearing with a
// camera's skybox. Unset blits go to the image filters' blits; until their code installs its side,
// a texture draw or a skybox clear does nothing. The pixel matrix and the viewport go to the camera utilities unless
// replaced. Tests install recorders. Main thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Camera;
class GfxDevice;
class RenderTexture;
class Texture;
namespace Korvo
{
class Material;
}

struct ScriptDrawingServices
{
    // A null destination is the screen.
    void (*blit)(Texture* source, RenderTexture* dest) = nullptr;
    void (*blitMaterial)(Texture* source, RenderTexture* dest, Korvo::Material* material, int pass, bool setRT,
                         CubemapFace face, const Vector2f& scale, const Vector2f& offset) = nullptr;
    void (*blitMultiTap)(Texture* source, RenderTexture* dest, Korvo::Material* material, int count,
                         const Vector2f* offsets, CubemapFace face) = nullptr;
    void (*drawGUITexture)(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                           int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color,
                           Korvo::Material* material) = nullptr;
    void (*clearWithSkybox)(bool clearDepth, Camera* camera) = nullptr;
    // Null: LoadPixelMatrix and SetGLViewport of the camera utilities.
    void (*loadPixelMatrix)(const Rectf& rect, GfxDevice& device, bool loadIdentityView, bool flip) = nullptr;
    void (*setGLViewport)(const Rectf& rect) = nullptr;
};

// Replaces the services (a default-constructed value puts the defaults back).
void SetScriptDrawingServices(const ScriptDrawingServices& services);
const ScriptDrawingServices& GetScriptDrawingServices();
