#include "Runtime/Scripting/GetComponent.h"
#include "Runtime/Scripting/GetComponentFastPath.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Threads/AtomicWord.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <vector>

namespace
{
// The engine class the script manager pairs with exactly this script class, or -1.
int ClassIDPairedWith(ScriptingClass* klass)
{
    const ZamoManager* manager = GetZamoManagerPtr();
    return manager != nullptr && klass != nullptr ? manager->CachedClassIDForScriptingClass(klass) : -1;
}

// The script class of a component for an interface search: a behaviour's script class, else the
// front class of its engine class.
ScriptingClass* ScriptClassOfComponent(Korvo::Component& component)
{
    if (component.GetClassID() == kScriptBehaviourClassID)
        return static_cast<ViroZizuvadez&>(component).GetClass();
    const ZamoManager* manager = GetZamoManagerPtr();
    return manager != nullptr ? manager->ClassIDToScriptingClass(component.GetClassID()) : nullptr;
}

bool Matches(Korvo::Component& component, const CompareParameters& compare)
{
    switch (compare.method)
    {
    case kSearchByClassID:
        return component.IsDerivedFrom(compare.classID);
    case kSearchByScriptClass:
    {
        if (component.GetClassID() != kScriptBehaviourClassID)
            return false;
        ScriptingClass* klass = static_cast<ViroZizuvadez&>(component).GetClass();
        return klass != nullptr && scripting_class_has_parent(klass, compare.klass);
    }
    case kSearchByInterface:
    {
        ScriptingClass* klass = ScriptClassOfComponent(component);
        return klass != nullptr && scripting_class_is_subclass_of(klass, compare.klass);
    }
    }
    return false;
}

// The result lists the finished searches of this thread left for reuse.
std::vector<std::vector<Object*>>& SpareResultLists()
{
    thread_local std::vector<std::vector<Object*>> t_Spare;
    return t_Spare;
}

// One walk of the search; matches gathered in walk order, or only the first.
class ComponentSearch
{
public:
    ComponentSearch(const CompareParameters& compare, bool firstOnly, bool includeInactive)
        : m_Compare(compare), m_FirstOnly(firstOnly), m_IncludeInactive(includeInactive)
    {
        std::vector<std::vector<Object*>>& spare = SpareResultLists();
        if (!spare.empty())
        {
            m_Found = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~ComponentSearch()
    {
        constexpr size_t kLargestKept = 1024;
        if (m_Found.capacity() == 0 || m_Found.capacity() > kLargestKept)
            return;
        m_Found.clear();
        SpareResultLists().push_back(std::move(m_Found));
    }
    ComponentSearch(const ComponentSearch&) = delete;
    ComponentSearch& operator=(const ComponentSearch&) = delete;

    // Searches one object's component list; true when the walk should stop.
    bool SearchObject(Korvo::GameObject& gameObject)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Korvo::Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component == nullptr || !Matches(*component, m_Compare))
                continue;
            if (m_Found.empty())
                m_Found.reserve(10);
            m_Found.push_back(component);
            if (m_FirstOnly)
                return true;
        }
        return false;
    }

    // The object first (entered even when inactive), then each child whose own flag is set (or
    // every child with includeInactive), depth first; a child not entered hides its subtree.
    bool SearchChildren(Korvo::GameObject& gameObject)
    {
        if (SearchObject(gameObject))
            return true;
        auto* transform = static_cast<Transform*>(gameObject.QueryComponentTransform());
        if (transform == nullptr)
            return false;
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Korvo::GameObject* child = transform->GetChild(i).GetGameObjectPtr();
            if (child == nullptr || (!m_IncludeInactive && !child->IsSelfActive()))
                continue;
            if (SearchChildren(*child))
                return true;
        }
        return false;
    }

    // The object and each ancestor to the root; an object not active in the hierarchy is skipped
    // (unless includeInactive) but the walk goes on above it.
    void SearchParents(Korvo::GameObject& gameObject)
    {
        for (Korvo::GameObject* walk = &gameObject; walk != nullptr;)
        {
            if ((m_IncludeInactive || walk->IsActive()) && SearchObject(*walk))
                return;
            auto* transform = static_cast<Transform*>(walk->QueryComponentTransform());
            Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
            walk = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
        }
    }

    const std::vector<Object*>& Found() const { return m_Found; }

private:
    const CompareParameters& m_Compare;
    bool m_FirstOnly;
    bool m_IncludeInactive;
    std::vector<Object*> m_Found;
};
} // namespace

void DetermineSearchMethod(ScriptingObject* searchType, CompareParameters* out)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(searchType);
    out->klass = klass;
    out->classID = ClassIDPairedWith(klass);
    if (out->classID != -1)
        out->method = kSearchByClassID;
    else if (klass != nullptr && scripting_class_is_interface(klass))
        out->method = kSearchByInterface;
    else
        out->method = kSearchByScriptClass;
}

ScriptingObject* ScriptingGetComponentsOfTypeFromGameObject(const ScriptingGetComponentsArgs& args)
{
    if (args.searchType == nullptr)
        Scripting::RaiseArgumentException("%s", "Type cannot be null.");
    CompareParameters compare;
    DetermineSearchMethod(args.searchType, &compare);

    ComponentSearch search(compare, args.firstOnly, args.includeInactive);
    if (args.originObject != nullptr && compare.klass != nullptr)
    {
        if (!args.recursive)
            search.SearchObject(*args.originObject);
        else if (args.searchParents == 0)
            search.SearchChildren(*args.originObject);
        else if (args.searchParents == 1)
            search.SearchParents(*args.originObject);
    }

    const std::vector<Object*>& found = search.Found();
    if (args.firstOnly)
        return found.empty() ? nullptr : Scripting::ScriptingWrapperFor(found.front());

    ScriptingClass* elementClass = args.elementTypeIsSearchType && compare.klass != nullptr
                                       ? compare.klass
                                       : GetCoreScriptingClasses().component;
    if (args.targetList != nullptr)
    {
        Scripting::FillScriptingListWithWrappers(args.targetList, elementClass, found.data(), found.size(),
                                                 Scripting::ListSurplus::kClear);
        return nullptr;
    }
    return Scripting::CreateScriptingArrayOfWrappers(found, elementClass);
}

namespace
{
// The fast path's every other case: the general search for the first match.
[[gnu::noinline]] ScriptingObject* FirstComponentBySearch(Korvo::GameObject* gameObject, ScriptingObject* searchType)
{
    ScriptingGetComponentsArgs args;
    args.originObject = gameObject;
    args.searchType = searchType;
    args.firstOnly = true;
    args.includeInactive = true;
    args.elementTypeIsSearchType = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}
} // namespace

AtomicWord<ScriptingClass*> Scripting::Detail::g_FastPathTypeObjectClass{nullptr};

ScriptingObject* Scripting::Detail::FastPathInFull(Korvo::GameObject* gameObject, ScriptingObject* searchType)
{
    ScriptingClass* typeObjectClass = ScriptRuntime::ClassOf<ScriptRuntime::TypeObject>();
    g_FastPathTypeObjectClass.store(typeObjectClass, kAtomicRelease);
    // The class of a System.Type read in place (scripting_class_from_systemtypeinstance), and the
    // component search inline: the first component of an engine class derived from the one asked.
    ScriptingClass* klass = searchType != nullptr && scripting_object_get_class(searchType) == typeObjectClass
                                ? static_cast<ScriptRuntime::TypeObject*>(searchType)->representedClass
                                : nullptr;
    const int classID = ClassIDPairedWith(klass);
    if (classID != -1 && gameObject != nullptr)
    {
        return WrapperOfFirstDerivedFrom(*gameObject, classID);
    }
    return FirstComponentBySearch(gameObject, searchType);
}

ScriptingObject* ScriptingGetComponentsOfTypeFromGameObjectFastPath(Korvo::GameObject* gameObject,
                                                                    ScriptingObject* searchType)
{
    return Scripting::Detail::GetComponentFastPath(gameObject, searchType);
}

namespace Scripting
{
ScriptingObject* GetScriptingWrapperOfComponentOfGameObject(Korvo::GameObject& gameObject, const std::string& typeName)
{
    const int classID = Object::StringToClassID(typeName);
    if (classID != -1 && Object::IsDerivedFromClassID(classID, Korvo::Component::GetClassIDStatic()))
        return ScriptingWrapperFor(gameObject.QueryComponentImplementation(classID));

    ScriptingClass* klass = nullptr;
    if (ZamoScript* script = GetZamoScriptManager().FindRuntimeScript(typeName))
        klass = script->GetClass();
    else if (!typeName.empty())
        for (int i = 0; i < gameObject.GetComponentCount() && klass == nullptr; ++i)
            if (gameObject.GetComponentClassIDAtIndex(i) == kScriptBehaviourClassID)
            {
                auto& behaviour = static_cast<ViroZizuvadez&>(gameObject.GetComponentAtIndex(i));
                if (behaviour.GetScriptFullClassName() == typeName)
                    klass = behaviour.GetClass();
            }
    if (klass == nullptr)
        return nullptr;

    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kScriptBehaviourClassID)
            continue;
        ScriptingObject* instance = static_cast<ViroZizuvadez&>(gameObject.GetComponentAtIndex(i)).GetInstance();
        if (instance != nullptr && scripting_class_has_parent(scripting_object_get_class(instance), klass))
            return instance;
    }
    return nullptr;
}
}
