#pragma once
// What flattening and lightmap set-up read from the probe and lightmap managers: the reflection
// probe on a renderer's probe anchor and the lightmap tables. Until those managers exist the
// lookups answer "none": no probe, lightmap mode 0, no lightmap textures, default decode values.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector4.h"

class Transform;

struct AnchorProbe
{
    int lookupIndex = -1;
    int importance = -1;
};

// Installed by the reflection probe manager: the cube probe the anchor carries, when it has a
// lookup index.
typedef bool (*AnchorProbeLookupFunc)(Transform& anchor, AnchorProbe& probe);
void SetAnchorProbeLookup(AnchorProbeLookupFunc func);
// Moves the bounds' centre to the anchor; true (with the probe) when the anchor carries a probe.
bool FindProbeFromAnchor(Transform& anchor, AABB& bounds, AnchorProbe& probe);

// The lightmap tables of the loaded scenes.
class LightmapTables
{
public:
    virtual ~LightmapTables() {}
    // 0 non-directional, 1 combined directional, 2 separate directional.
    virtual int GetLightmapsMode() const { return 0; }
    // The baked pair (colour, direction) of an index, or the fallback pair beyond the table.
    virtual void GetBakedLightmap(int index, TextureID& color, TextureID& direction) const
    {
        color = 0;
        direction = 0;
    }
    // The realtime triple (colour, directionality, normal) of an index, or the fallback triple.
    virtual void GetRealtimeLightmap(int index, TextureID& color, TextureID& directionality, TextureID& normal) const
    {
        color = directionality = normal = 0;
    }
    virtual Vector4f GetLightmapDecodeValues() const { return Vector4f(1, 1, 0, 0); }
    virtual Vector4f GetRealtimeLightmapDecodeValues() const { return Vector4f(1, 1, 0, 0); }
};

// The installed tables, or ones that answer none.
const LightmapTables& GetLightmapTables();
void SetLightmapTables(const LightmapTables* tables);
