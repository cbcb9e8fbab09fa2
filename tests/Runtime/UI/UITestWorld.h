#pragma once
// The canvas UI test world: the object model with the real Transform, RectTransform, Behaviour,
// Camera, shaders, materials and Canvas, started once per process; a log of the rect transforms that
// received OnRectTransformDimensionsChange; helpers that build UI objects.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/UI/RectTransform.h"

#include <vector>

class Camera;
class Mesh;
class Texture;
namespace Korvo
{
class Material;
}
namespace UI
{
class Canvas;
class CanvasRenderer;
}

namespace uitest
{
void StartUITestWorldOnce();

// Every rect transform told OnRectTransformDimensionsChange since the last clear, in order.
std::vector<const Object*>& DimensionChanges();

// Every change mask a plain Transform received through kTransformChanged since the last clear.
std::vector<int>& PlainTransformChanges();

// An active game object named `name` with a RectTransform under `parent` (local pose kept).
UI::RectTransform* MakeRect(const char* name, Transform* parent = nullptr, bool active = true);
// Destroys the game object of `t` and everything below it.
void DestroyHierarchy(Transform* t);
// An active game object with a plain Transform under `parent`.
Transform* MakePlain(const char* name, Transform* parent);
// A canvas on a new game object with a RectTransform under `parent`, activated; a root canvas
// (parent null) takes `mode` and `camera`.
UI::Canvas* MakeCanvasObject(const char* name, Transform* parent, int mode, Camera* camera = nullptr);
// An element under `parent` at local (x, y) whose renderer draws a w x h quad (uv0 over the quad)
// with `material`, `texture` and `color`; the mesh goes into `made`.
UI::CanvasRenderer* MakeQuadElement(const char* name, Transform* parent, float x, float y, float w, float h,
                                    Korvo::Material* material, Texture* texture, const ColorRGBAf& color,
                                    std::vector<Object*>& made);
} // namespace uitest
