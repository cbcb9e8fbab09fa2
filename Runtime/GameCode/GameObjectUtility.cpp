// Index
// [SECTION] Adding components
// [SECTION] Creating game objects
// [SECTION] Destroying
// [SECTION] Queries and texts

#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/BaseClasses/ClassIDs.h"

#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

using Korvo::Component;
using Korvo::GameObject;

namespace
{
GameObjectUtilityScriptHooks s_ScriptHooks;
const ClassIDType kGameObjectID = 1;
const ClassIDType kComponentID = 2;
const ClassIDType kTransformID = 4;
const ClassIDType kAssetBundleID = 142;
const ClassIDType kRectTransformID = 224;
const int kHideFlagNotEditable = 8;

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

const char* ClassName(ClassIDType id)
{
    const char* name = Object::ClassIDToString(id);
    return name != nullptr ? name : "";
}

ScriptingClass* ScriptClassOf(Component& c)
{
    return s_ScriptHooks.scriptClassOf != nullptr ? s_ScriptHooks.scriptClassOf(c) : nullptr;
}

const char* ScriptingClassName(ScriptingClass* cls)
{
    const char* name = cls != nullptr && s_ScriptHooks.className != nullptr ? s_ScriptHooks.className(cls) : nullptr;
    return name != nullptr ? name : "";
}

bool IsSubclass(ScriptingClass* cls, ScriptingClass* base)
{
    if (cls == nullptr || base == nullptr)
        return false;
    if (cls == base)
        return true;
    return s_ScriptHooks.isSubclassOf != nullptr && s_ScriptHooks.isSubclassOf(cls, base);
}

const void* FindRuntimeScript(ScriptingClass* cls)
{
    return cls != nullptr && s_ScriptHooks.findRuntimeScript != nullptr ? s_ScriptHooks.findRuntimeScript(cls) : nullptr;
}

// The script class an entry stands for: its own, or the one fronting its engine class.
ScriptingClass* EntryScriptClass(const AddComponentData& entry)
{
    if (entry.scriptClass != nullptr)
        return entry.scriptClass;
    return s_ScriptHooks.classIDToScriptingClass != nullptr ? s_ScriptHooks.classIDToScriptingClass(entry.classID)
                                                            : nullptr;
}

bool CollectComponentsWithoutAdding(GameObject& go, ClassIDType classID, ScriptingClass* scriptClass,
                                    dynamic_array<AddComponentData>& toAdd, dynamic_array<AddComponentData>& considered,
                                    std::string* error);

std::string ScriptTypeRefusal(const void* script)
{
    const char* name = s_ScriptHooks.scriptName != nullptr ? s_ScriptHooks.scriptName(script) : "";
    if (s_ScriptHooks.isEditorScript != nullptr && s_ScriptHooks.isEditorScript(script))
        return Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to "
                      "be outside the 'Editor' folder.",
                      name);
    switch (s_ScriptHooks.scriptType(script))
    {
    case -3:
        return Format("Can't add script behaviour %s. The scripts file name does not match the name of the class "
                      "defined in the script!",
                      name);
    case -5:
        return Format("Can't add script behaviour %s. The script can't be an interface!", name);
    case -4:
        return Format("Can't add script behaviour %s. The script class can't be abstract!", name);
    case -1:
        return Format("Script %s has not finished compilation yet. Please wait until compilation of the script has "
                      "finished and try again.",
                      name);
    case -6:
        return Format("Can't add script behaviour %s. Generic ViroZizuvadezs are not supported!", name);
    default:
        return Format("Can't add script behaviour %s. The script needs to derive from ViroZizuvadez!", name);
    }
}

// Step for script behaviours: the script asset's type, the one-per-game-object rule, then the
// component types the script class requires.
bool CollectScriptRequirements(GameObject& go, ScriptingClass* scriptClass, dynamic_array<AddComponentData>& toAdd,
                               dynamic_array<AddComponentData>& considered, std::string* error)
{
    const void* script = FindRuntimeScript(scriptClass);
    const bool invalidType = script != nullptr && s_ScriptHooks.scriptType != nullptr &&
                             s_ScriptHooks.scriptType(script) != 0;
    const bool editorScript = script != nullptr && s_ScriptHooks.isEditorScript != nullptr &&
                              s_ScriptHooks.isEditorScript(script);
    if (invalidType || editorScript)
    {
        SetError(error, ScriptTypeRefusal(script));
        return false;
    }
    ScriptingClass* disallowing = nullptr;
    ScriptingClass* existing = nullptr;
    if (!CanAddScript(go, scriptClass, &disallowing, &existing))
    {
        if (existing != disallowing)
            SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!\nA "
                                   "GameObject can only contain one '%s' component.",
                                   ScriptingClassName(scriptClass), go.GetName(), ScriptingClassName(existing),
                                   ScriptingClassName(disallowing)));
        else
            SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                   ScriptingClassName(scriptClass), go.GetName(), ScriptingClassName(existing)));
        return false;
    }
    if (s_ScriptHooks.requiredComponentsOf == nullptr || scriptClass == nullptr)
        return true;
    ScriptingClass* required[32];
    const int count = std::min(s_ScriptHooks.requiredComponentsOf(scriptClass, required, 32), 32);
    for (int i = 0; i < count; ++i)
    {
        ScriptingClass* type = required[i];
        bool covered = false;
        for (const AddComponentData& entry : considered)
            covered = covered || IsSubclass(EntryScriptClass(entry), type);
        for (int c = 0; c < go.GetComponentCount() && !covered; ++c)
            if (Component* component = go.GetComponentPtrAtIndex(c))
                covered = IsComponentSubclassOfZamoClass(*component, type);
        if (covered)
            continue;
        ClassIDType requiredClass = kScriptBehaviourClassID;
        ScriptingClass* requiredScript = type;
        const char* space = s_ScriptHooks.classNamespace != nullptr ? s_ScriptHooks.classNamespace(type) : nullptr;
        const ClassIDType engineClass = Object::StringToClassID(ScriptingClassName(type));
        if (space != nullptr && strcasecmp(space, "ReravUveruv") == 0 && engineClass >= 0 &&
            Object::IsDerivedFromClassID(engineClass, kComponentID))
        {
            requiredClass = engineClass;
            requiredScript = nullptr;
        }
        else if (FindRuntimeScript(type) == nullptr)
            continue;
        if (!CheckForAbstractClass(go, requiredClass, error))
            return false;
        if (!CollectComponentsWithoutAdding(go, requiredClass, requiredScript, toAdd, considered, error))
            return false;
    }
    return true;
}

bool CollectComponentsWithoutAdding(GameObject& go, ClassIDType classID, ScriptingClass* scriptClass,
                                    dynamic_array<AddComponentData>& toAdd, dynamic_array<AddComponentData>& considered,
                                    std::string* error)
{
    const char* className = ClassName(classID);
    if (go.IsDestroying())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return false;
    }
    if (!Object::IsDerivedFromClassID(classID, kComponentID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }
    if (Component* existing = go.FindConflictingComponentPtr(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived "
                               "component!",
                               className, go.GetName(), existing->GetClassName()));
        return false;
    }
    for (ClassIDType conflict : FindConflictingComponents(classID))
        for (const AddComponentData& entry : considered)
            if (Object::IsDerivedFromClassID(entry.classID, conflict))
            {
                SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived "
                                       "component!",
                                       className, go.GetName(), ClassName(conflict)));
                return false;
            }
    if (!CanAddComponent(go, classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the game "
                               "object!",
                               className, go.GetName()));
        return false;
    }
    if (go.IsPersistent() && (go.GetHideFlags() & kHideFlagNotEditable) != 0)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can "
                               "only be modified through an AssetPostprocessor.",
                               className, go.GetName()));
        return false;
    }
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    if (rtti != nullptr && rtti->isAbstract)
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that "
                               "is derived from '%s' instead.",
                               className, className));
        return false;
    }
    considered.push_back(AddComponentData{classID, scriptClass});

    for (ClassIDType required : FindRequiredComponentsForComponent(classID))
    {
        if (go.QueryComponentImplementation(required) != nullptr)
            continue;
        bool covered = false;
        for (const AddComponentData& entry : considered)
            covered = covered || Object::IsDerivedFromClassID(entry.classID, required);
        if (covered)
            continue;
        if (!CheckForAbstractClass(go, required, error))
            return false;
        if (!CollectComponentsWithoutAdding(go, required, nullptr, toAdd, considered, error))
            return false;
    }
    if (classID == kScriptBehaviourClassID && !CollectScriptRequirements(go, scriptClass, toAdd, considered, error))
        return false;
    toAdd.push_back(AddComponentData{classID, scriptClass});
    return true;
}
}

void SetGameObjectUtilityScriptHooks(const GameObjectUtilityScriptHooks& hooks)
{
    s_ScriptHooks = hooks;
}

// [SECTION] Adding components

bool CanAddScript(GameObject& go, ScriptingClass* cls, ScriptingClass** disallowingType, ScriptingClass** existing)
{
    ScriptingClass* disallowing = cls != nullptr && s_ScriptHooks.parentTypeDisallowingMultipleInclusion != nullptr
                                      ? s_ScriptHooks.parentTypeDisallowingMultipleInclusion(cls)
                                      : nullptr;
    if (disallowingType != nullptr)
        *disallowingType = disallowing;
    if (disallowing == nullptr)
        return true;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* c = go.GetComponentPtrAtIndex(i);
        if (c == nullptr || !c->IsDerivedFrom(kScriptBehaviourClassID))
            continue;
        ScriptingClass* own = ScriptClassOf(*c);
        if (IsSubclass(own, disallowing))
        {
            if (existing != nullptr)
                *existing = own;
            return false;
        }
    }
    return true;
}

bool IsComponentSubclassOfZamoClass(Component& c, ScriptingClass* cls)
{
    ScriptingClass* own = c.IsDerivedFrom(kScriptBehaviourClassID) ? ScriptClassOf(c)
                          : s_ScriptHooks.classIDToScriptingClass != nullptr
                              ? s_ScriptHooks.classIDToScriptingClass(c.GetClassID())
                              : nullptr;
    return IsSubclass(own, cls);
}

bool CanAddComponent(GameObject& go, int classID)
{
    const bool none = go.QueryComponentImplementation(classID) == nullptr;
    return (none || DoesComponentAllowMultipleInclusion(classID)) && go.FindConflictingComponentPtr(classID) == nullptr;
}

bool CheckForAbstractClass(GameObject& go, ClassIDType classID, std::string* error)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    if (rtti == nullptr || !rtti->isAbstract)
        return true;
    if (error != nullptr)
    {
        dynamic_array<ClassIDType> derived(kMemTempAlloc);
        Object::FindAllDerivedClasses(classID, derived, true);
        std::string list;
        for (ClassIDType id : derived)
        {
            if (!list.empty())
                list += " or ";
            list += std::string("'") + ClassName(id) + "'";
        }
        *error = Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
                        list.c_str(), go.GetName());
    }
    return false;
}

Component* AddComponentUnchecked(GameObject& go, int classID, ScriptingClass* scriptClass, std::string* error)
{
    const char* className = ClassName(classID);
    if (classID == kTransformID && go.QueryComponentExactTypeImplementation(kTransformID) != nullptr)
    {
        SetError(error, Format("Can't add a %s component because one is already added.", className));
        return nullptr;
    }
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr || !object->IsDerivedFrom(kComponentID))
    {
        if (object != nullptr)
            DestroySingleObject(object);
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", className));
        return nullptr;
    }
    Component* component = static_cast<Component*>(object);
    const int instanceID = component->GetInstanceID();
    component->Reset();
    go.AddComponentInternal(component);
    if (classID == kScriptBehaviourClassID && s_ScriptHooks.setClass != nullptr)
    {
        s_ScriptHooks.setClass(*component, scriptClass);
        // The script's own code may have destroyed it.
        if (Object::IDToPointer(instanceID) != component)
            return nullptr;
    }
    component->Reset();
    component->SmartReset();
    if (classID == kTransformID || classID == kRectTransformID)
        go.EnsureUniqueTransform(classID == kTransformID, true);
    MessageData data = MessageData::FromObject(component, kComponentID);
    go.SendMessageAny(kDidAddComponent, data);
    if (Object::IDToPointer(instanceID) != component)
        return nullptr;
    // Awake runs here; it may destroy the component or its game object (a second singleton).
    component->AwakeFromLoad(AwakeFromLoadMode(4));
    if (Object::IDToPointer(instanceID) != component)
        return nullptr;
    return component;
}

Component* AddComponent(GameObject& go, int classID, ScriptingClass* scriptClass, std::string* error)
{
    dynamic_array<AddComponentData> toAdd(kMemTempAlloc);
    dynamic_array<AddComponentData> considered(kMemTempAlloc);
    if (!CollectComponentsWithoutAdding(go, classID, scriptClass, toAdd, considered, error) || toAdd.empty())
        return nullptr;
    Component* last = nullptr;
    const int gameObjectID = go.GetInstanceID();
    for (const AddComponentData& entry : toAdd)
    {
        std::string own;
        last = AddComponentUnchecked(go, entry.classID, entry.scriptClass, error != nullptr ? &own : nullptr);
        if (error != nullptr)
            *error += own;
        // A component's Awake may have destroyed the game object: nothing more is added to it.
        if (Object::IDToPointer(gameObjectID) != &go)
            return nullptr;
    }
    return last;
}

Component* AddComponent(GameObject& go, const char* className, std::string* error)
{
    const char* name = className;
    if (std::strncmp(name, "ReravUveruv.", 12) == 0)
        name += 12;
    const ClassIDType id = Object::StringToClassID(name);
    if (id >= 0 && Object::IsDerivedFromClassID(id, kComponentID))
        return AddComponent(go, id, nullptr, error);
    if (s_ScriptHooks.findScriptClassByName != nullptr)
        if (ScriptingClass* script = s_ScriptHooks.findScriptClassByName(name))
            return AddComponent(go, kScriptBehaviourClassID, script, error);
    if (id < 0)
        SetError(error, Format("Can't add component because class '%s' doesn't exist!", className));
    else
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", className));
    return nullptr;
}

void AddComponentsFromVAList(GameObject& go, const char* firstName, va_list more)
{
    for (const char* name = firstName; name != nullptr; name = va_arg(more, const char*))
    {
        std::string error;
        if (AddComponent(go, name, &error) == nullptr)
            ErrorStringObjectID(error, go.GetInstanceID());
    }
}

// [SECTION] Creating game objects

void ActivateGameObject(GameObject& go, const std::string& name)
{
    go.Reset();
    go.SetName(name.c_str());
    go.AwakeFromLoad(AwakeFromLoadMode(4));
    go.Activate();
}

void SetNameAndResetGameObject(GameObject& go, const std::string& name)
{
    go.Reset();
    go.SetName(name.c_str());
    go.AwakeFromLoad(AwakeFromLoadMode(4));
}

GameObject* CreateGameObject(const std::string& name, const char* firstComponent, ...)
{
    GameObject* go = ProduceObject<GameObject>();
    if (go == nullptr)
        return nullptr;
    ActivateGameObject(*go, name);
    va_list more;
    va_start(more, firstComponent);
    AddComponentsFromVAList(*go, firstComponent, more);
    va_end(more);
    return go;
}

GameObject* CreateGameObjectWithHideFlags(const std::string& name, bool activate, int hideFlags,
                                          const char* firstComponent, ...)
{
    GameObject* go = ProduceObject<GameObject>();
    if (go == nullptr)
        return nullptr;
    go->SetHideFlags(hideFlags);
    if (activate)
        ActivateGameObject(*go, name);
    else
        SetNameAndResetGameObject(*go, name);
    va_list more;
    va_start(more, firstComponent);
    AddComponentsFromVAList(*go, firstComponent, more);
    va_end(more);
    return go;
}

// [SECTION] Destroying

namespace
{
const char* kDestroyMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* kDestroyWhileActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

Transform* TransformOfGO(GameObject& go)
{
    return static_cast<Transform*>(go.QueryComponentTransform());
}

bool FatherActivating(GameObject& go)
{
    Transform* t = TransformOfGO(go);
    Transform* father = t != nullptr ? t->GetParent() : nullptr;
    return father != nullptr && father->GetGameObjectPtr() != nullptr && father->GetGameObjectPtr()->IsActivating();
}

// Takes a game object out of its father's children and makes it a root (without messages).
void DetachFromFather(Transform& t)
{
    t.RemoveFromParent(false);
    t.SetFatherInternal(nullptr);
    t.SetCacheDirty();
}

// Marks the hierarchy as being destroyed; returns the number of objects it holds. Game code called
// here may destroy any of them, or an ancestor: a descendant already being destroyed belongs to a
// destruction further out (one of its own calls led here), so it leaves this hierarchy as a root
// and that destruction ends it.
int PrepareHierarchy(GameObject& go)
{
    if (go.IsActivating())
    {
        ErrorStringObjectID(kDestroyWhileActivating, go.GetInstanceID());
        return 0;
    }
    const int instanceID = go.GetInstanceID();
    if (s_ScriptHooks.gameObjectDestroyed != nullptr)
        s_ScriptHooks.gameObjectDestroyed(go);
    go.WillDestroyGameObject();
    if (Object::IDToPointer(instanceID) != &go)
        return 0;
    int total = go.GetComponentCount() + 1;
    if (Transform* t = TransformOfGO(go))
        for (int i = 0; i < t->GetChildrenCount();)
        {
            Transform* child = &t->GetChild(i);
            if (GameObject* childGO = child->GetGameObjectPtr())
            {
                if (childGO->IsDestroying())
                {
                    DetachFromFather(*child);
                    continue;
                }
                total += PrepareHierarchy(*childGO);
            }
            // A child that left the list (destroyed by game code) hands its index to the next one.
            if (i < t->GetChildrenCount() && &t->GetChild(i) == child)
                ++i;
        }
    return total;
}

void AddToBatch(BatchDelete& batch, Object* object)
{
    if (batch.objectCount == batch.reservedObjectCount)
    {
        CommitBatchDelete(batch);
        CreateBatchDelete(batch, kDestroyBatchSize);
    }
    if (object->IsPersistent())
        if (IPersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kDestroyFromFile);
    batch.objects[batch.objectCount++] = object;
}

void BatchHierarchy(GameObject& go, BatchDelete& batch)
{
    if (go.IsActivating())
    {
        // It survives its destroyed father as a root: a kept father link would dangle.
        if (Transform* t = TransformOfGO(go))
            DetachFromFather(*t);
        ErrorStringObjectID(kDestroyWhileActivating, go.GetInstanceID());
        return;
    }
    if (Transform* t = TransformOfGO(go))
        for (int i = 0; i < t->GetChildrenCount();)
        {
            Transform* child = &t->GetChild(i);
            if (GameObject* childGO = child->GetGameObjectPtr())
                BatchHierarchy(*childGO, batch);
            // A surviving child has left the list: the next one now has its index.
            if (i < t->GetChildrenCount() && &t->GetChild(i) == child)
                ++i;
        }
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (Component* c = go.GetComponentPtrAtIndex(i))
            AddToBatch(batch, c);
    AddToBatch(batch, &go);
}
}

bool CanReplaceComponent(Component& c, int classID, std::string* error)
{
    GameObject* go = c.GetGameObjectPtr();
    if (go == nullptr || go->GetComponentIndex(&c) < 0)
        return false;
    const ClassIDType ownClass = c.GetClassID();
    if (ownClass == kTransformID)
    {
        SetError(error, Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, "
                               "please call 'Destroy' on the game object instead. Destroying the transform component "
                               "is not allowed.",
                               go->GetName()));
        return false;
    }
    std::string dependants;
    int sameKind = 0;
    ScriptingClass* ownScript = ownClass == kScriptBehaviourClassID ? ScriptClassOf(c) : nullptr;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component* other = go->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const ClassIDType otherClass = other->GetClassID();
        if (otherClass == ownClass && (ownClass != kScriptBehaviourClassID || ScriptClassOf(*other) == ownScript))
            ++sameKind;
        if (other == &c)
            continue;
        for (ClassIDType required : FindRequiredComponentsForComponent(otherClass))
            if (Object::IsDerivedFromClassID(ownClass, required))
            {
                if (!dependants.empty())
                    dependants += ", ";
                dependants += other->GetClassName();
                break;
            }
    }
    if (!dependants.empty() && sameKind <= 1)
    {
        std::string name = c.GetClassName();
        if (ownClass == kScriptBehaviourClassID && s_ScriptHooks.scriptClassName != nullptr)
            name = std::string(s_ScriptHooks.scriptClassName(c)) + " (Script)";
        SetError(error, Format("Can't remove %s because %s depends on it", name.c_str(), dependants.c_str()));
        return false;
    }
    SetError(error, "");
    return true;
}

void DestroyGameObjectHierarchy(GameObject& go)
{
    const int instanceID = go.GetInstanceID();
    go.Deactivate(kDeprecatedDeactivateToggleForLevelLoad);
    // OnDisable may have ended it already.
    if (Object::IDToPointer(instanceID) != &go)
        return;
    const int total = PrepareHierarchy(go);
    if (Object::IDToPointer(instanceID) != &go)
        return;
    if (Transform* t = TransformOfGO(go))
        t->RemoveFromParent(true);
    if (total == 0)
        return;
    BatchDelete batch;
    CreateBatchDelete(batch, static_cast<unsigned long>(total));
    BatchHierarchy(go, batch);
    CommitBatchDelete(batch);
}

void DestroyObjectHighLevel(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    const int instanceID = object->GetInstanceID();
    if (object->IsDerivedFrom(kComponentID))
    {
        Component* c = static_cast<Component*>(object);
        if (c->IsDerivedFrom(kScriptBehaviourClassID) && s_ScriptHooks.isBeingDestroyed != nullptr &&
            s_ScriptHooks.isBeingDestroyed(*c))
        {
            ErrorString(kDestroyMultipleTimes);
            return;
        }
        GameObject* go = c->GetGameObjectPtr();
        if (go == nullptr)
        {
            c->WillDestroyComponent();
            DestroySingleObject(c);
            return;
        }
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObjectID("Destroying components immediately is not permitted during physics trigger/contact, "
                                "animation event callbacks or OnValidate. You must use Destroy instead.",
                                instanceID);
            return;
        }
        if (go->IsDestroying())
        {
            ErrorString(kDestroyMultipleTimes);
            return;
        }
        if (go->IsActivating())
        {
            ErrorStringObjectID("Cannot destroy Component while GameObject is being activated or deactivated.",
                                go->GetInstanceID());
            return;
        }
        std::string error;
        if (!skipDependencyCheck && !CanReplaceComponent(*c, c->GetClassID(), &error))
        {
            ErrorStringObjectID(error, instanceID);
            return;
        }
        if (c->GetClassID() == kRectTransformID)
        {
            ErrorStringObjectID(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game "
                                       "object, please call 'Destroy' on the game object instead. Destroying the "
                                       "RectTransform component is not allowed.",
                                       go->GetName()),
                                instanceID);
            return;
        }
        if (go->IsActive())
        {
            c->Deactivate(kWillDestroySingleComponentDeactivate);
            if (Object::IDToPointer(instanceID) != c)
                return;
        }
        c->WillDestroyComponent();
        if (Object::IDToPointer(instanceID) != c)
            return;
        const int index = go->GetComponentIndex(c);
        if (index < 0)
        {
            ErrorString("Component Removing internal failure");
            return;
        }
        go->RemoveComponentAtIndex(index);
        DestroySingleObject(c);
        return;
    }
    if (object->IsDerivedFrom(kGameObjectID))
    {
        GameObject* go = static_cast<GameObject*>(object);
        if (GetDisableImmediateDestruction())
        {
            ErrorStringObjectID("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                "animation event callbacks or OnValidate. You must use Destroy instead.",
                                instanceID);
            return;
        }
        if (go->IsDestroying())
        {
            ErrorString(kDestroyMultipleTimes);
            return;
        }
        if (go->IsActivating() || FatherActivating(*go))
        {
            ErrorStringObjectID(kDestroyWhileActivating, instanceID);
            return;
        }
        DestroyGameObjectHierarchy(*go);
        return;
    }
    if (object->IsDerivedFrom(kAssetBundleID))
    {
        ErrorStringObjectID("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                            "destroy an AssetBundle.",
                            instanceID);
        return;
    }
    DestroySingleObject(object);
}

// [SECTION] Queries and texts

Object* GetComponentWithScript(GameObject& go, int classID, ScriptingClass* scriptClass)
{
    if (classID != kScriptBehaviourClassID)
        return go.QueryComponentImplementation(classID);
    if (scriptClass == nullptr || s_ScriptHooks.scriptClassOf == nullptr)
        return nullptr;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* c = go.GetComponentPtrAtIndex(i);
        if (c != nullptr && c->IsDerivedFrom(kScriptBehaviourClassID) &&
            IsSubclass(s_ScriptHooks.scriptClassOf(*c), scriptClass))
            return c;
    }
    return nullptr;
}

Behaviour* FindMainCamera()
{
    const unsigned kMainCameraTag = 5;
    const ClassIDType kCameraID = 20;
    for (GameObject* go = Korvo::GetGameObjectManager().m_TaggedNodes.first; go != nullptr;
         go = go->GetActiveGONode().next)
    {
        if (go->GetTag() != kMainCameraTag)
            continue;
        Component* camera = go->QueryComponentExactTypeImplementation(kCameraID);
        if (camera != nullptr && camera->IsDerivedFrom(Behaviour::GetClassIDStatic()) &&
            static_cast<Behaviour*>(camera)->GetEnabled())
            return static_cast<Behaviour*>(camera);
    }
    return nullptr;
}

Component* FindAncestorComponentExactTypeImpl(GameObject& go, int classID)
{
    for (GameObject* current = &go; current != nullptr;)
    {
        if (Component* found = current->QueryComponentExactTypeImplementation(classID))
            return found;
        Transform* t = TransformOfGO(*current);
        Transform* father = t != nullptr ? t->GetParent() : nullptr;
        current = father != nullptr ? father->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

GameObject* FindGameObjectWithTag(unsigned tag)
{
    for (GameObject* go = Korvo::GetGameObjectManager().m_TaggedNodes.first; go != nullptr;
         go = go->GetActiveGONode().next)
        if (go->GetTag() == tag)
            return go;
    return nullptr;
}

void SendMessageToEveryone(const MessageIdentifier& message, MessageData data)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(kGameObjectID, ids, false);
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        GameObject* go = static_cast<GameObject*>(object);
        if (go->IsActive())
            go->SendMessageAny(message, data);
    }
}

std::string KorvoObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string type;
    if (object->GetClassID() == kScriptBehaviourClassID && s_ScriptHooks.scriptFullClassName != nullptr)
        type = s_ScriptHooks.scriptFullClassName(*static_cast<Component*>(object));
    else
        type = std::string("ReravUveruv.") + object->GetClassName();
    return Format("%s (%s)", object->GetName(), type.c_str());
}

std::string GetSceneHierarchyPath(Object* object)
{
    if (object == nullptr)
        return std::string();
    GameObject* go = nullptr;
    if (object->IsDerivedFrom(kGameObjectID))
        go = static_cast<GameObject*>(object);
    else if (object->IsDerivedFrom(kComponentID))
        go = static_cast<Component*>(object)->GetGameObjectPtr();
    if (go == nullptr)
        return std::string();
    if (Transform* t = TransformOfGO(*go))
        return CalculateTransformPath(*t, nullptr);
    return go->GetName();
}

std::string GetSceneHierarchyPathDescriptive(Object* object)
{
    const std::string path = GetSceneHierarchyPath(object);
    return path.empty() ? path : "Scene hierarchy path \"" + path + "\"";
}
