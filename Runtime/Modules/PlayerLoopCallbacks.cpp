#include "Runtime/Modules/PlayerLoopCallbacks.h"

#include <cstddef>
#include <cstring>

PlayerLoopCallbacks gPlayerLoopCallbacks;

static_assert(offsetof(PlayerLoopCallbacks, CanvasManagerRenderOverlays) == 13 * sizeof(void (*)()), "slot 13");
static_assert(offsetof(PlayerLoopCallbacks, UpdateEnlightenRuntimeManager) == 33 * sizeof(void (*)()), "slot 33");
static_assert(offsetof(PlayerLoopCallbacks, IMGUIRenderOverlays) == 42 * sizeof(void (*)()), "slot 42");

namespace
{
const char* const s_SlotNames[kPlayerLoopCallbackCount] = {
    "",                                          // 0
    "",                                          // 1
    "PhysicsFixedUpdate",                        // 2
    "PhysicsUpdate",                             // 3
    "PhysicsRefreshWhenPaused",                  // 4
    "PhysicsSkinnedClothUpdate",                 // 5
    "PhysicsResetInterpolatedTransformPosition", // 6
    "Physics2DUpdate",                           // 7
    "Physics2DFixedUpdate",                      // 8
    "LegacyFixedAnimationUpdate",                // 9
    "LegacyAnimationUpdate",                     // 10
    "CanvasManagerEmitWorldGeometry",            // 11
    "CanvasmanagerEmitScreenSpaceCameraGeometry",// 12
    "CanvasManagerRenderOverlays",               // 13
    "UpdateCanvasRectTransform",                 // 14
    "AlignCanvasRectTransformWithCamera",        // 15
    "WillRenderCanvases",                        // 16
    "",                                          // 17
    "",                                          // 18
    "TextRenderingGarbageCollect",               // 19
    "ParticleSystemBeginUpdateAll",              // 20
    "ParticleSystemEndUpdateAll",                // 21
    "",                                          // 22
    "DirectorUpdate",                            // 23
    "DirectorLateUpdate",                        // 24
    "DirectorFixedUpdate",                       // 25
    "DirectorUpdateAnimationBegin",              // 26
    "DirectorUpdateAnimationEnd",                // 27
    "DirectorFixedUpdatePostPhysics",            // 28
    "DirectorRenderImage",                       // 29
    "DirectorAdvanceTime",                       // 30
    "DirectorFixedAdvanceTime",                  // 31
    "WindUpdate",                                // 32
    "UpdateEnlightenRuntimeManager",             // 33
    "", "", "", "", "", "", "", "",              // 34-41
    "IMGUIRenderOverlays",                       // 42
    "IMGUISendQueuedEvents",                     // 43
};
}

const char* GetPlayerLoopCallbackName(int slot)
{
    return slot >= 0 && slot < kPlayerLoopCallbackCount ? s_SlotNames[slot] : "";
}

void ClearPlayerLoopCallbacks()
{
    memset(&gPlayerLoopCallbacks, 0, sizeof(gPlayerLoopCallbacks));
}
