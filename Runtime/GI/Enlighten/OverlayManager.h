#pragma once
// OverlayManager: a debugging view over each camera's picture. It shows one GI texture (albedo,
// emission, irradiance, ...) of one lightmapped object's system framed in the lower left corner,
// the object's realtime lightmap layout as a wireframe on top, and the object's bounds as a wire
// box in the scene; it can step through the lightmapped objects on a timer. The camera calls
// RenderOverlays after its render loop and post-render notifications (CameraRenderHooks).
// Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <utility>
#include <vector>

class AABB;
class ChannelAssigns;
class GfxDevice;
class MeshRenderer;
class Object;
class Texture;
class Texture2D;
namespace Korvo
{
class Material;
}

// Lightmap types are BaseRenderer's LightmapType (static 0, realtime 1); -1 is none.
extern const ColorRGBA32 kUVColor;
extern const ColorRGBA32 kBoxColor;
extern const ColorRGBA32 kPixelPerfectBoxColor;

typedef std::vector<std::pair<Object*, Hash128>> LightmapInstances;

// Every lightmapped object of the scene's GI mapping with its input-system hash, in mapping order.
void GetLightmapInstances(LightmapInstances& out);

class OverlayManager
{
public:
    // Made with the GI runtime at engine start (label "GI"), with the camera's overlay hook, and
    // destroyed with it or at the runtime's clean-up.
    static void InitializeClass();
    static void CleanupClass();
    static bool IsAvailable() { return s_Instance != nullptr; }
    static OverlayManager& Get() { return *s_Instance; }

    OverlayManager() = default;
    ~OverlayManager();
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    // Draws the overlay of the target for the current camera.
    void RenderOverlays();
    // Moves the index by step (wrapping) and takes that object as the target.
    void DoCycleSkipInstances(int step);
    // Remakes the cached texture when the runtime texture hash of (system, kind) changed.
    void UpdateCachedTexture();

    // What to show (for debugging tools and tests).
    void SetTarget(Object* target, const Hash128& systemHash);
    void SetTextureType(int kind) { m_TextureType = kind; }
    void SetFilterMode(int mode) { m_FilterMode = mode; }
    void SetCycling(bool cycling) { m_Cycling = cycling; }
    void SetPaused(bool paused) { m_Paused = paused; }
    void SetCycleInterval(float seconds) { m_Interval = seconds; }

    Object* GetTarget() const;
    int GetTextureType() const { return m_TextureType; }
    const Hash128& GetSystemHash() const { return m_SystemHash; }
    int GetIndex() const { return m_Index; }
    Texture2D* GetCachedTexture() const;

private:
    void ReleaseCachedTexture();

    static OverlayManager* s_Instance;

    PPtr<Object> m_Target;
    int m_TextureType = 3;
    Hash128 m_SystemHash;
    Hash128 m_CachedTextureHash;
    PPtr<Texture2D> m_CachedTexture; // owned; by reference, as the engine may have destroyed it
    int32_t m_FilterMode = 0;
    bool m_Cycling = false;
    bool m_Paused = false;
    int32_t m_Index = 0;
    float m_Interval = 2.0f;
    double m_NextStepTime = 0.0;
};

// Remembers the device's viewport and matrices and puts them back when it goes out of scope.
class RestoreVPAndMatrices
{
public:
    explicit RestoreVPAndMatrices(GfxDevice& device);
    ~RestoreVPAndMatrices();
    RestoreVPAndMatrices(const RestoreVPAndMatrices&) = delete;
    RestoreVPAndMatrices& operator=(const RestoreVPAndMatrices&) = delete;

private:
    GfxDevice& m_Device;
    RectInt m_Viewport;
    DeviceMVPMatricesState m_Matrices; // put back after the viewport
};

// [SECTION] Drawing (exposed for tests)
// The texture framed in the lower left corner: at its own size for scale <= 0, else scaled to the
// screen's share; with the object's lightmap layout on top when scale > 0.
void DoRenderUVOverlay(Texture* texture, int lightmapType, Object* object, int kind, float scale);
void DoRenderMeshRendererUVOverlay(int lightmapType, MeshRenderer& renderer);
void DoRenderBoundingBox(const AABB& bounds);
void RenderBoundingBox(GfxDevice& device, const AABB& bounds);
// The set pass's channel assignment, or null when the debug material cannot be made.
const ChannelAssigns* ApplyTextureUVShader(Texture* texture, int kind, const Vector4f& scaleOffset);
const ChannelAssigns* ApplyColoredShader(const ColorRGBAf& colour);
const ChannelAssigns* ApplyUVsAsPositionsShader(const ColorRGBAf& colour, const Vector4f& scaleOffset, int lightmapType);
void SetStaticAndDynamicLightmapScaleAndOffset(const Vector4f& scaleOffset);
// "_Decode_HDR" x of the texture kind.
float GetDecodeHDRScale(int kind);
// Destroys the debug materials (they are made again on next use).
void CleanupOverlayMaterials();
