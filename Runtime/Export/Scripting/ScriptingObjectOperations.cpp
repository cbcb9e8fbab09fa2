#include "Runtime/Export/Scripting/ScriptingObjectOperations.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include <cstring>
#include <vector>

const char* const kDestroyInEditModeMessage =
    "Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really want to "
    "destroy something in edit mode. Since this will destroy objects permanently.";
const char* const kDestroyAssetRefusedMessage =
    "DestroyImmediate refused to destroy an asset loaded from a file. Pass allowDestroyingAssets true to destroy it.";

namespace
{
const int kAssetBundleClassID = 142;

// A scriptable object's engine side: a script component without a game object.
ViroZizuvadez* NewScriptableObjectBehaviour()
{
    return ProduceObject<ViroZizuvadez>();
}

bool IsComponentForUnload(Object& object)
{
    if (!object.Is<Korvo::Component>())
        return false;
    if (object.GetClassID() == kScriptBehaviourClassID)
        return !static_cast<ViroZizuvadez&>(object).IsScriptableObject();
    return true;
}

Korvo::GameObject* GameObjectOfTransform(Transform* transform)
{
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}
} // namespace

namespace Scripting
{
// [SECTION] Destroying and unloading
void DestroyObjectFromScripting(PPtr<Object> object, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString(kDestroyInEditModeMessage);
        return;
    }
    Object* target = object;
    if (target == nullptr)
        return;
    const int targetID = target->GetInstanceID();
    if (delay <= 0.0f) // a NaN delay counts as a delay
    {
        // OnDisable may destroy anything here at once: everything is found again by instance ID.
        if (target->Is<Behaviour>())
            static_cast<Behaviour*>(target)->SetEnabled(false);
        else if (target->Is<Korvo::GameObject>())
        {
            DisableBehaviours(static_cast<Korvo::GameObject*>(target));
            std::vector<int> children;
            if (auto* gameObject = dynamic_cast<Korvo::GameObject*>(Object::IDToPointer(targetID)))
                if (auto* transform = static_cast<Transform*>(gameObject->QueryComponentTransform()))
                    for (int i = 0; i < transform->GetChildrenCount(); ++i)
                        if (Korvo::GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                            children.push_back(child->GetInstanceID());
            for (int id : children)
                DisableBehaviours(dynamic_cast<Korvo::GameObject*>(Object::IDToPointer(id)));
        }
        target = Object::IDToPointer(targetID);
        if (target == nullptr)
            return;
    }
    DestroyObjectDelayed(target, delay);
}

void DestroyObjectFromScriptingImmediate(Object* object, bool allowDestroyingAssets)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent() && !allowDestroyingAssets)
    {
        ErrorStringObjectID(kDestroyAssetRefusedMessage, object->GetInstanceID());
        return;
    }
    DestroyObjectHighLevel(object, false);
}

void DisableBehaviours(Korvo::GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    const int instanceID = gameObject->GetInstanceID();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Korvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->Is<Behaviour>())
            continue;
        static_cast<Behaviour*>(component)->SetEnabled(false);
        // OnDisable may have destroyed the game object.
        if (Object::IDToPointer(instanceID) != gameObject)
            return;
    }
}

void UnloadAssetFromScripting(Object* object)
{
    if (object == nullptr)
        return;
    if (!object->IsPersistent())
    {
        ErrorStringObjectID("UnloadAsset can only be used on assets;", object->GetInstanceID());
        return;
    }
    if (object->Is<Korvo::GameObject>() || object->IsDerivedFrom(kAssetBundleClassID) || IsComponentForUnload(*object))
    {
        ErrorStringObjectID("UnloadAsset may only be used on individual assets and can not be used on GameObject's / "
                            "Components or AssetBundles",
                            object->GetInstanceID());
        return;
    }
    UnloadObject(object);
}

// [SECTION] Scriptable objects
ScriptingObject* CreateScriptableObjectWithType(ScriptingObject* systemType, bool applyDefaults)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    if (klass == nullptr)
        return nullptr;
    ViroZizuvadez* behaviour = NewScriptableObjectBehaviour();
    behaviour->SetClass(klass, nullptr);
    if (applyDefaults)
        ViroZizuvadez::ResetAndApplyDefaultReferencesOnNewViroZizuvadez(*behaviour, true);
    return behaviour->GetInstance();
}

ScriptingObject* CreateScriptableObject(const std::string& className)
{
    ZamoScript* script = GetZamoScriptManager().FindRuntimeScript(className);
    if (script == nullptr)
    {
        ErrorString("Instance of " + className + " couldn't be created because there is no script with that name.");
        return nullptr;
    }
    // A script without a class has no script type yet: its own message comes first.
    if (script->GetClass() == nullptr)
    {
        ErrorString("Instance of " + className + " couldn't be created. All script needs to successfully compile first!");
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObjectDerived)
    {
        ErrorString("Instance of " + className +
                    " couldn't be created. The the script class needs to derive from ScriptableObject.");
        return nullptr;
    }
    ViroZizuvadez* behaviour = NewScriptableObjectBehaviour();
    behaviour->SetScript(PPtr<ZamoScript>(script), nullptr);
    ViroZizuvadez::ResetAndApplyDefaultReferencesOnNewViroZizuvadez(*behaviour, true);
    return behaviour->GetInstance();
}

void CreateEngineScriptableObject(ScriptingObject* instance)
{
    if (instance == nullptr || GetInstanceIDFromScriptingWrapper(instance) != 0)
        return;
    ScriptingClass* klass = scripting_object_get_class(instance);
    const std::string nameSpace = scripting_class_get_namespace(klass);
    const std::string name = scripting_class_get_name(klass);
    WarningString(nameSpace + (nameSpace.empty() ? "" : ".") + name +
                  " must be instantiated using the ScriptableObject.CreateInstance method instead of new " + name + ".");
    ViroZizuvadez* behaviour = NewScriptableObjectBehaviour();
    behaviour->SetClass(klass, instance);
    ViroZizuvadez::ResetAndApplyDefaultReferencesOnNewViroZizuvadez(*behaviour, true);
}

// [SECTION] Messages
bool SendScriptingMessage(Korvo::GameObject& gameObject, const char* methodName, ScriptingObject* argument)
{
    if (!gameObject.IsActive() || gameObject.GetComponentCount() == 0)
        return false;
    const int gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kScriptBehaviourClassID)
            continue;
        auto& behaviour = static_cast<ViroZizuvadez&>(gameObject.GetComponentAtIndex(i));
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethod method = behaviour.FindMethod(methodName);
        if (method.IsNull())
            continue;
        behaviour.InvokeMethodOrCoroutineChecked(method, argument);
        received = true;
        if (Object::IDToPointer(gameObjectID) == nullptr)
            return true;
    }
    return received;
}

bool SendScriptingMessage(Korvo::GameObject& gameObject, const std::string& methodName, ScriptingObject* argument)
{
    return SendScriptingMessage(gameObject, methodName.c_str(), argument);
}

bool SendScriptingMessageUpwards(Korvo::GameObject& gameObject, const char* methodName, ScriptingObject* argument)
{
    // Each ancestor is found again by instance ID: a receiver may destroy the ones above it.
    std::vector<int> chain;
    for (Korvo::GameObject* walk = &gameObject; walk != nullptr;)
    {
        chain.push_back(walk->GetInstanceID());
        auto* transform = static_cast<Transform*>(walk->QueryComponentTransform());
        walk = GameObjectOfTransform(transform != nullptr ? transform->GetParent() : nullptr);
    }
    bool received = false;
    for (int id : chain)
        if (auto* target = dynamic_cast<Korvo::GameObject*>(Object::IDToPointer(id)))
            received |= SendScriptingMessage(*target, methodName, argument);
    return received;
}

bool SendScriptingMessageUpwards(Korvo::GameObject& gameObject, const std::string& methodName,
                                 ScriptingObject* argument)
{
    return SendScriptingMessageUpwards(gameObject, methodName.c_str(), argument);
}

bool BroadcastScriptingMessage(Korvo::GameObject& gameObject, const char* methodName, ScriptingObject* argument)
{
    const int gameObjectID = gameObject.GetInstanceID();
    bool received = SendScriptingMessage(gameObject, methodName, argument);
    auto* self = dynamic_cast<Korvo::GameObject*>(Object::IDToPointer(gameObjectID));
    if (self == nullptr)
        return received;
    // A snapshot of the children: receivers may add, remove or destroy them.
    std::vector<int> children;
    if (auto* transform = static_cast<Transform*>(self->QueryComponentTransform()))
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Korvo::GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                children.push_back(child->GetInstanceID());
    for (int id : children)
        if (auto* child = dynamic_cast<Korvo::GameObject*>(Object::IDToPointer(id)))
            received |= BroadcastScriptingMessage(*child, methodName, argument);
    return received;
}

bool BroadcastScriptingMessage(Korvo::GameObject& gameObject, const std::string& methodName, ScriptingObject* argument)
{
    return BroadcastScriptingMessage(gameObject, methodName.c_str(), argument);
}
} // namespace Scripting

// [SECTION] Game objects and components
Korvo::GameObject* ZamoCreateGameObject(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

ScriptingObject* ZamoAddComponentWithType(Korvo::GameObject& gameObject, ScriptingObject* systemType)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(systemType);
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }
    const int gameObjectID = gameObject.GetInstanceID();
    std::string error;
    Korvo::Component* component = nullptr;
    if (scripting_class_has_parent(klass, GetCoreScriptingClasses().viroZizuvadez))
    {
        if (GetZamoScriptManager().FindRuntimeScript(klass) == nullptr)
            CreateZamoScriptFromScriptingType(klass);
        component = AddComponent(gameObject, kScriptBehaviourClassID, klass, &error);
    }
    else
    {
        const char* name = scripting_class_get_name(klass);
        const int classID = Object::StringToClassID(name);
        if (classID == -1)
        {
            WarningString(std::string("AddComponent asking for \"") + name + "\" which is not a Korvo engine type.");
            return nullptr;
        }
        component = AddComponent(gameObject, classID, nullptr, &error);
    }
    if (component != nullptr)
        return Scripting::ScriptingWrapperFor(component);
    // Without a refusal text the component's own Awake ended it (or its game object): no line.
    if (!error.empty())
        KORVO_LOG_MODE_OBJECT(error, kModeLog, Object::IDToPointer(gameObjectID) != nullptr ? gameObjectID : 0);
    return nullptr;
}
