#pragma once
// The bounds of a game object's renderer, in world space and in the game object's own space.

#include "Runtime/Geometry/AABB.h"

namespace Korvo
{
class GameObject;
}

// The renderer's world box; false with AABB::zero when there is no renderer or its box has no extent.
bool CalculateWorldAABB(Korvo::GameObject& go, AABB& result);
AABB CalculateWorldAABB(Korvo::GameObject& go);
// The renderer's box in the space of the game object's transform; false with AABB::zero when there is
// no renderer or its local box has no extent.
bool CalculateLocalAABB(Korvo::GameObject& go, AABB& result);
