#pragma once
// The lights that survived one camera's cull, as records the render loops, per-object light culling
// and shadow code read without touching the Light again. Each record holds one reference to its
// light's shared record; destroying the ActiveLights releases them. So far: the renderable test,
// the split of the registry into directional and local lights with their culling spheres, the
// brightest (main) directional light and the directional records.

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

// The screen rectangle of one local light; valid once the hull clipping of shadow culling lands.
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
// flag (1 when it casts shadows). Any other type is reported and skipped. The shadow cull data
// will bring the mask when shadow culling lands.
void FindActiveLights(dynamic_array<const Light*>& directional, dynamic_array<const Light*>& local,
                      dynamic_array<Vector4f>& spheres, dynamic_array<int>& shadowFlags, uint32_t cameraCullingMask);
// The registry's brightest directional light (only renderable ones when asked), or null.
const Light* FindBrightestDirectionalLight(bool onlyRenderable);

// Frustum-tests the local lights' spheres against the culling planes on jobs of at least 16 lights:
// a sphere reaching into the planes goes to `visible`; one whose distance d outside is below twice
// its radius r goes to `nearby` with the fade 1 - (d - r) / r; the others are dropped. Both lists
// come out contiguous in light order. The lists and arrays are sized by the caller for every local
// light; the arguments must live until `out` is completed. Nothing happens without local lights.
void CullLocalLights(JobFence& out, const JobFence& dependsOn, const CullingParameters& params,
                     const dynamic_array<Vector4f>& spheres, IndexList& visible, IndexList& nearby,
                     dynamic_array<float>& nearbyFades, dynamic_array<LightScreenInfo>& screenInfos);
