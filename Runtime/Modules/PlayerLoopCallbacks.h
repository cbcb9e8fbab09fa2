#pragma once
// The player-loop callback table: one function slot per place in the frame where an optional module
// does its work. Every slot starts empty (static zero state); a module's class set-up stores its
// functions into its slots, and the frame calls a slot only when it is filled. Slots 13 and 42 take
// the display index; every other slot takes no argument. Reserved slots have no filler here.

struct PlayerLoopCallbacks
{
    typedef void (*Callback)();
    typedef void (*DisplayCallback)(int display);

    Callback Reserved0;                                  // 0
    Callback Reserved1;                                  // 1
    Callback PhysicsFixedUpdate;                         // 2
    Callback PhysicsUpdate;                              // 3
    Callback PhysicsRefreshWhenPaused;                   // 4
    Callback PhysicsSkinnedClothUpdate;                  // 5
    Callback PhysicsResetInterpolatedTransformPosition;  // 6
    Callback Physics2DUpdate;                            // 7
    Callback Physics2DFixedUpdate;                       // 8
    Callback LegacyFixedAnimationUpdate;                 // 9: filled, never called by the frame
    Callback LegacyAnimationUpdate;                      // 10
    Callback CanvasManagerEmitWorldGeometry;             // 11
    Callback CanvasmanagerEmitScreenSpaceCameraGeometry; // 12
    DisplayCallback CanvasManagerRenderOverlays;         // 13
    Callback UpdateCanvasRectTransform;                  // 14
    Callback AlignCanvasRectTransformWithCamera;         // 15
    Callback WillRenderCanvases;                         // 16
    Callback Reserved17;                                 // 17
    Callback Reserved18;                                 // 18
    Callback TextRenderingGarbageCollect;                // 19
    Callback ParticleSystemBeginUpdateAll;               // 20
    Callback ParticleSystemEndUpdateAll;                 // 21
    Callback Reserved22;                                 // 22
    Callback DirectorUpdate;                             // 23
    Callback DirectorLateUpdate;                         // 24
    Callback DirectorFixedUpdate;                        // 25
    Callback DirectorUpdateAnimationBegin;               // 26
    Callback DirectorUpdateAnimationEnd;                 // 27
    Callback DirectorFixedUpdatePostPhysics;             // 28
    Callback DirectorRenderImage;                        // 29
    Callback DirectorAdvanceTime;                        // 30
    Callback DirectorFixedAdvanceTime;                   // 31
    Callback WindUpdate;                                 // 32
    Callback UpdateEnlightenRuntimeManager;              // 33
    Callback Reserved34;                                 // 34
    Callback Reserved35;                                 // 35
    Callback Reserved36;                                 // 36
    Callback Reserved37;                                 // 37
    Callback Reserved38;                                 // 38
    Callback Reserved39;                                 // 39
    Callback Reserved40;                                 // 40
    Callback Reserved41;                                 // 41
    DisplayCallback IMGUIRenderOverlays;                 // 42
    Callback IMGUISendQueuedEvents;                      // 43
};

enum
{
    kPlayerLoopCallbackCount = 44,
};
static_assert(sizeof(PlayerLoopCallbacks) == kPlayerLoopCallbackCount * sizeof(void (*)()),
              "the player-loop callback table has 44 slots");

extern PlayerLoopCallbacks gPlayerLoopCallbacks;

// The name of a slot that a module fills, "" for a reserved slot or an index outside the table.
const char* GetPlayerLoopCallbackName(int slot);
// Empties every slot (engine clean-up and tests).
void ClearPlayerLoopCallbacks();
