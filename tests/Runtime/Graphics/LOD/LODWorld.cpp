#include "tests/Runtime/Graphics/LOD/LODWorld.h"

#include "tests/Runtime/Graphics/RendererWorld.h"

KORVO_IMPLEMENT_CLASS(FadeLimitRenderer, false)

namespace lodtest
{
void StartWorld()
{
    static bool s_Started = [] {
        // Recorded before the renderer world initialises the class table.
        RegisterClass_LODGroup();
        RegisterClass_FadeLimitRenderer();
        renderertest::StartWorld();
        return true;
    }();
    (void)s_Started;
}
} // namespace lodtest
