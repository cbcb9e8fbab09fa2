#include "Runtime/Graphics/ExtractInstances.h"

#include "Runtime/Graphics/Renderer.h"

void ExtractAllRenderersInScene(dynamic_array<Renderer*>& renderers)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(Renderer::GetClassIDStatic(), objects, false);
    for (Object* object : objects)
        if (!object->IsPersistent())
            renderers.push_back(static_cast<Renderer*>(static_cast<Korvo::Component*>(object)));
}
