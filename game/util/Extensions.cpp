#include "game/util/Extensions.h"

#include "Runtime/ScriptApi/Math/Quaternion.h"

namespace Game
{
using ScriptRuntime::Ref;
using ReravUveruv::GameObject;
using ReravUveruv::Transform;

void TransformExtensions::Reset(const Ref<Transform>& t)
{
    if (!t)
        return;
    t->set_localPosition(ReravUveruv::Vector3::zero());
    t->set_localRotation(ReravUveruv::Quaternion::identity());
    t->set_localScale(ReravUveruv::Vector3::one());
}

void TransformExtensions::ClearChildren(const Ref<Transform>& t)
{
    while (t && t->get_childCount() > 0)
    {
        const Ref<Transform> child = t->GetChild(0);
        if (!child)
            return;
        child->SetParent(nullptr, true);
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(child->get_gameObject().Get()));
    }
}

void TransformExtensions::DestroyAllChildren(const Ref<Transform>& t)
{
    if (!t)
        return;
    std::vector<Ref<GameObject>> children;
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        if (const Ref<Transform> child = t->GetChild(i))
            children.push_back(child->get_gameObject());
    for (const Ref<GameObject>& child : children)
        if (child)
            ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(child.Get()));
}

void TransformExtensions::SetLayerRecursive(const Ref<Transform>& t, int32_t layer)
{
    if (!t)
        return;
    t->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; t && i < t->get_childCount(); ++i)
        SetLayerRecursive(t->GetChild(i), layer);
}

Ref<Transform> TransformExtensions::FindChildRecursive(const Ref<Transform>& t, const ScriptRuntime::String& name)
{
    for (int32_t i = 0; t && i < t->get_childCount(); ++i)
    {
        const Ref<Transform> child = t->GetChild(i);
        if (!child)
            continue;
        if (child->get_gameObject()->get_name() == name)
            return child;
        if (Ref<Transform> found = FindChildRecursive(child, name))
            return found;
    }
    return nullptr;
}

std::vector<Ref<GameObject>> TransformExtensions::GetChildrenRecursive(const Ref<GameObject>& go)
{
    std::vector<Ref<GameObject>> list;
    GetChildrenRecursive(go, list);
    return list;
}

void TransformExtensions::GetChildrenRecursive(const Ref<GameObject>& go, std::vector<Ref<GameObject>>& list)
{
    if (!go)
        return;
    const Ref<Transform> t = go->get_transform();
    for (int32_t i = 0; t && i < t->get_childCount(); ++i)
        if (const Ref<Transform> child = t->GetChild(i))
        {
            const Ref<GameObject> object = child->get_gameObject();
            list.push_back(object);
            GetChildrenRecursive(object, list);
        }
}
}
