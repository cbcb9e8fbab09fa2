#pragma once
// The shadow maps finished during one camera's render, per light, so that later passes of the same
// render take the map instead of rendering it again. The camera empties it after each render, which
// gives the maps back to the render-texture pool. Main thread only.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class RenderTexture;
class ShadowMapCache;

// The finished shadow data of one light as the render loops hold it.
struct ShadowCachingData
{
    RenderTexture* shadowMap = nullptr; // a pool texture, or null
    Matrix4x4f shadowMatrices[4];       // world to shadow map, per cascade
    float splitDistances[5] = {};       // cascade boundaries as view distances
    Vector4f splitSpheres[4];           // cascade spheres (centre, squared radius)
    int cascadeCount = 0;
};

ShadowMapCache* CreateShadowMapCache();
// Frees the entries and the cache (null is accepted) without releasing their textures: clear first.
void DestroyShadowMapCache(ShadowMapCache* cache);
// Gives every entry's map back to the render-texture pool and removes all entries.
void ClearShadowMapCache(ShadowMapCache* cache);
// The light's record, valid until the next clear; null when it has none.
ShadowCachingData* FindShadowMapInCache(ShadowMapCache* cache, int lightInstanceID);
// Keeps a copy under the light's ID; a light that has a record keeps it and the new one is dropped.
void StoreShadowMapInCache(ShadowMapCache* cache, const ShadowCachingData& data, int lightInstanceID);
// Entries held (tests and statistics).
int GetShadowMapCacheSize(const ShadowMapCache* cache);
