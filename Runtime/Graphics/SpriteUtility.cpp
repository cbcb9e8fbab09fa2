#include "Runtime/Graphics/SpriteUtility.h"

// The outline tracer and its triangulation are not built yet: every request fails as an
// unreadable texture does, and the sprite keeps the mesh it had.
bool GenerateSpriteOutline(PPtr<Texture2D>, float, const Rectf&, const Vector2f&, float, uint8_t, bool, unsigned, int,
                           bool, SpriteOutlines*, dynamic_array<SpriteVertex>*, dynamic_array<uint16_t>*, Rectf*,
                           Vector4f*)
{
    return false;
}
