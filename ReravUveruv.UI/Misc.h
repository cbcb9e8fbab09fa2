#pragma once
// Destroying an object the way the mode asks: deferred in play mode (a game object first leaves its
// parent), at once outside it.

#include "Runtime/ScriptApi/Object.h"

namespace ReravUveruv::UI
{
struct Misc
{
    // Nothing for none or a destroyed object.
    static void Destroy(Ref<ReravUveruv::Object> obj);
    // Immediate only in the editor; the deferred destroy in the player.
    static void DestroyImmediate(Ref<ReravUveruv::Object> obj);
};
} // namespace ReravUveruv::UI
