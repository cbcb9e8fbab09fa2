#pragma once
// RenderTextureMap: the reverse look-up from a render surface the device knows to the render
// texture that created it. Render textures enter their colour and depth surfaces when they create
// them and remove them when they destroy them. One global map, made when the graphics device is
// initialised and kept for the rest of the run. Main thread only.

#include <cstddef>
#include <cstdint>

struct RenderSurfaceBase;
class RenderTexture;

class RenderTextureMap
{
public:
    // The surface's address folded to 32 bits, multiplied by 0x5497FDB5 (low 32 bits kept).
    struct HashFunctor
    {
        size_t operator()(const RenderSurfaceBase* surface) const;
    };

    // Makes the empty map (a second call empties it).
    static void Initialize();
    // A null surface does nothing; a known surface gets the new texture, else the pair is entered.
    static void Update(const RenderSurfaceBase* surface, RenderTexture* texture);
    // Forgets the surface when it is known.
    static void Remove(const RenderSurfaceBase* surface);
    // The texture that owns the surface, or null.
    static RenderTexture* Query(const RenderSurfaceBase* surface);

    // Live entries and the table's bucket count (0 before Initialize).
    static size_t Size();
    static size_t BucketCount();
};
