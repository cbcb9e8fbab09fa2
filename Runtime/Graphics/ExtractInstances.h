#pragma once
// The renderers a scene holds at run time.

#include "Runtime/Containers/dynamic_array.h"

class Renderer;

// Appends every renderer (class 25 and its subclasses) that was not loaded from an asset file, in
// the order the object table holds them.
void ExtractAllRenderersInScene(dynamic_array<Renderer*>& renderers);
