#pragma once
// The lights that survived one camera's cull, as records the render loops, per-object light culling
// and shadow code read without touching the Light again. Each record holds one reference to its
// light's shared record; destroying the ActiveLights releases them. Directional lights describe the
// whole view; visible spot and point lights carry their screen rectangle, near and far plane
// intersection, bounds and shadow-range flags; lights just outside the view are kept off-screen
// with a fade for vertex-lit objects.

#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>

class Light;
struct CullingParameters;
struct IndexList;
struct ShadowedLight;

struct ActiveLight
{
    SharedLightData* light = nullptr; // one reference held
    ShadowedLight* shadowedLight = nullptr;
    bool insideShadowRange = false;
    bool visibleOnScreen = false;
    int32_t lightmappedType = 0; // 0 realtime, 1 baked and realtime, 2 baked
    uint32_t cullingMask = 0;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB boundingBox;
    Rectf screenRect;
    bool hasCookie = false;
    LightRenderMode lightRenderMode = kLightRenderModeAuto;
    LightType lightType = kLightPoint;
    int32_t lightIndex = 0;
    Vector3f position;
    float range = 0.0f;
    float luminance = 0.0f;
    bool isOffscreen = false;
    float visibilityFade = 1.0f;
};

struct ActiveLights
{
    ActiveLights() = default;
    ~ActiveLights();
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;

    // Directional (main first), visible spot, visible point, off-screen spot, off-screen point.
    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;
    int32_t numDirLights = 0;
    int32_t numSpotLights = 0;
    int32_t numPointLights = 0;
    int32_t numOffScreenSpotLights = 0;
    int32_t numOffScreenPointLights = 0;
    bool hasShadowedDirectionalLights = false;
    dynamic_array<Vector4f> localLightSpheres{kMemTempAlloc};
};

// One light of an object's per-object light list; sorting puts the higher importance first.
struct CulledLight
{
    uint32_t lightIndex = 0;
    float importance = 0.0f;
    bool operator<(const CulledLight& other) const { return importance > other.importance; }
};

// The normalised viewport rectangle one local light covers; not valid when nothing of it projects.
struct LightScreenInfo
{
    Rectf screenRect;
    bool valid = false;
};

// A light with the range and angle it needs to light anything.
bool IsLightValidToRender(const SharedLightData& light);
// Renderable for a camera of that culling mask: not an area or baked-only light, sharing a layer
// with the mask, of intensity at least 0.001 and valid to render.
bool IsValidRenderingLight(const Light& light, uint32_t cullingMask);
// Intensity x (0.3 r + 0.59 g + 0.11 b) of the colour.
float GetLightLuminance(const SharedLightData& light);
// The brightest light that is not "not important", a shadowed light counting 16 times; the first of
// equals wins; -1 when none qualifies.
int GetBrightestDirectionalLightIndex(const Light* const* lights, size_t count);
void SetupActiveDirectionalLight(const Light& light, ActiveLight& out);
// Appends the directional lights (the brightest first, as the main light) and counts them.
void AddDirectionalLights(const Light* const* lights, size_t count, ActiveLights& out);
// Sorts the registry's renderable lights for a camera of that culling mask, in registry order:
// directional lights into `directional`; spot and point lights into `local`, each with its culling
// sphere (position, radius: the range, times 1/cos of the half angle for a spot) and its shadow
// flag (1 when it casts shadows). Any other type is reported and skipped.
void FindActiveLights(dynamic_array<const Light*>& directional, dynamic_array<const Light*>& local,
                      dynamic_array<Vector4f>& spheres, dynamic_array<int>& shadowFlags, uint32_t cameraCullingMask);
// The same for the camera of the shadow cull data.
void FindActiveLights(dynamic_array<const Light*>& directional, dynamic_array<const Light*>& local,
                      dynamic_array<Vector4f>& spheres, dynamic_array<int>& shadowFlags,
                      const ShadowCullData& cullData);
// The registry's brightest directional light (only renderable ones when asked), or null.
const Light* FindBrightestDirectionalLight(bool onlyRenderable);

// Frustum-tests the local lights' spheres against the culling planes on jobs of at least 16 lights:
// a sphere reaching into the planes goes to `visible`; one whose distance d outside is below twice
// its radius r goes to `nearby` with the fade 1 - (d - r) / r; the others are dropped. Both lists
// come out contiguous in light order. With the lights and the shadow cull data, each visible light
// gets its screen rectangle. The lists and arrays are sized by the caller for every local light;
// the arguments must live until `out` is completed. Nothing happens without local lights.
void CullLocalLights(JobFence& out, const JobFence& dependsOn, const CullingParameters& params,
                     const dynamic_array<Vector4f>& spheres, IndexList& visible, IndexList& nearby,
                     dynamic_array<float>& nearbyFades, dynamic_array<LightScreenInfo>& screenInfos,
                     const Light* const* local = nullptr, const ShadowCullData* cullData = nullptr);

// What placing local lights needs of the camera: the eye plane (a point's depth is its distance),
// the far clip, whether shadows reach beyond the near clip, the culling mask.
struct LocalLightCullingParameters
{
    Plane eyePlane;
    float farClip = 0.0f;
    bool shadowsBeyondNear = false;
    uint32_t cullingMask = 0xFFFFFFFFu;
};
LocalLightCullingParameters MakeLocalLightCullingParameters(const ShadowCullData& cullData);

// The normalised viewport rectangle of the light's volume (a spot's pyramid, a point light's cube)
// clipped just beyond the near plane; false when nothing of it projects.
bool CalculateLightScreenBounds(const ShadowCullData& cullData, const Light& light, const Matrix4x4f& lightMatrix,
                                Rectf& out);
// The record of a spot or point light: its bounds, near and far intersection and shadow range. A
// spot beyond the far clip, or a baked-and-realtime light out of shadow range, is not on screen.
void SetupActiveLocalLight(const LocalLightCullingParameters& params, const ShadowCullData& cullData, const Light& light,
                           const Matrix4x4f& lightMatrix, const Vector4f& sphere, const Rectf& screenRect,
                           bool visibleOnScreen, float fade, int lightIndex, ActiveLight& out);
// Appends the visible spot then point lights, then the off-screen spot then point lights. A visible
// light without valid screen bounds joins the off-screen ones with fade 1; one of an empty rectangle
// is skipped. `nearby` and `nearbyFades` must have room for every local light.
void AddActiveLocalLights(const ShadowCullData& cullData, const Light* const* local, const Vector4f* spheres,
                          const IndexList& visible, float* nearbyFades, IndexList& nearby, ActiveLights& out,
                          const LightScreenInfo* screenInfos);
void AddActiveLocalLights(const LocalLightCullingParameters& params, const ShadowCullData& cullData,
                          const Light* const* local, const Vector4f* spheres, const IndexList& visible,
                          float* nearbyFades, IndexList& nearby, ActiveLights& out,
                          const LightScreenInfo* screenInfos);
