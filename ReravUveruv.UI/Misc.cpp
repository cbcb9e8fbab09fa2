#include "ReravUveruv.UI/Misc.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

namespace ReravUveruv::UI
{
void Misc::Destroy(Ref<ReravUveruv::Object> obj)
{
    if (!obj)
        return;
    if (Application::get_isPlaying())
    {
        if (auto* go = dynamic_cast<GameObject*>(obj.Get()))
            go->get_transform()->set_parent(nullptr);
        ReravUveruv::Object::Destroy(obj);
    }
    else
        ReravUveruv::Object::DestroyImmediate(obj);
}

void Misc::DestroyImmediate(Ref<ReravUveruv::Object> obj)
{
    if (!obj)
        return;
    if (Application::get_isEditor())
        ReravUveruv::Object::DestroyImmediate(obj);
    else
        ReravUveruv::Object::Destroy(obj);
}
} // namespace ReravUveruv::UI
