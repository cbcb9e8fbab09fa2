// Index
// [SECTION] Script and instance
// [SECTION] Life cycle
// [SECTION] Calls
// [SECTION] Messages
// [SECTION] Render, GUI and audio callbacks
// [SECTION] Destruction and scriptable objects
// [SECTION] Hooks into the object model

#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilter.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Modules/AnimationBinding.h"
#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTransfer.h"
#include "Runtime/Zamo/ZamoCoroutine.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/IEnumerator.h"
#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstring>

KORVO_IMPLEMENT_CLASS_INIT(ViroZizuvadez, false, &ViroZizuvadez::InitializeClass, nullptr, &ViroZizuvadez::CleanupClass)

const char* const kMessageParameterMismatchFormat = "%s couldn't be called because the expected parameter %s doesn't match %s.";

namespace
{
const ClassIDType kCameraClassID = 20;
// Due at once, run by whichever of the early-frame, fixed-step and after-update passes comes first.
const float kDelayedStartDelay = -10.0f;
const int kDelayedStartMode = DelayedCallManager::kCallInFixedStep | DelayedCallManager::kCallInFrame |
                              DelayedCallManager::kCallAtFrameBegin;
const int kDisabledSkipsMessageOption = MessageIdentifier::kScriptsOnlyWhenEnabled;

bool ReturnsEnumerator(ScriptingMethod method)
{
    const ScriptingType* type = scripting_method_get_returntype(method);
    return type != nullptr && type->klass != nullptr && type->klass == ScriptRuntime::ClassOf<IEnumerator>();
}

bool IsScriptableObjectType(int type)
{
    return type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScriptableObjectDerived;
}
}

ViroZizuvadez::ViroZizuvadez(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this),
      m_RenderObjectNode(this)
{
}

ViroZizuvadez::~ViroZizuvadez()
{
    StopAllCoroutines();
    m_ObjectGUIState.reset();
}

// [SECTION] Script and instance

void ViroZizuvadez::SetupScriptingCache(ScriptingClass* klass, ZamoScript* script)
{
    if (m_ScriptCache != nullptr)
        return;
    if (script != nullptr && script->GetClass() != nullptr)
        klass = script->GetClass();
    m_ScriptCache = AcquireZamoScriptCache(klass, 0, this);
}

void ViroZizuvadez::ReleaseZamoInstance()
{
    if (GetCachedScriptingObject() != nullptr)
        SetCachedScriptingObject(nullptr);
    m_Methods = nullptr;
    m_CheckedInstance = nullptr;
    m_StartedInstance = nullptr;
    NoteSteadyUpdate();
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

void ViroZizuvadez::RebuildZamoInstance(ScriptingClass* klass, ScriptingObject* instance, ZamoScript* script)
{
    ReleaseZamoInstance();
    SetupScriptingCache(klass, script);
    const int type = m_ScriptCache != nullptr ? int(m_ScriptCache->scriptType) : kScriptTypeScriptMissing;
    if (!IsValidScriptType(type))
    {
        // Without instance and method table; the cache keeps the error kind for GetScriptType.
        if (IsWorldPlaying())
            WarningStringObjectID(FormatScriptTypeError(type, GetScriptFullClassName()), GetInstanceID());
        return;
    }
    m_Methods = m_ScriptCache->methods.data();
    if (instance != nullptr)
    {
        Scripting::ConnectScriptingWrapperToObject(instance, this);
        NoteCheckedInstance(instance);
        return;
    }
    ScriptingObject* created = m_ScriptCache->klass != nullptr ? scripting_object_new(m_ScriptCache->klass) : nullptr;
    if (created == nullptr || Scripting::ConnectScriptingWrapperToObject(created, this) != created)
    {
        m_Methods = nullptr;
        NoteSteadyUpdate();
        if (IsWorldPlaying())
            WarningStringObjectID(Format("The script behaviour '%s' could not be instantiated!", GetScriptFullClassName().c_str()),
                                  GetInstanceID());
        return;
    }
    NoteCheckedInstance(created);
    // Bound first, so the constructor already sees its component; a throw leaves it bound.
    ScriptingException* exception = nullptr;
    scripting_object_invoke_default_constructor(created, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, GetInstanceID(), std::string());
}

void ViroZizuvadez::RebuildZamoInstanceFromScriptChange(ScriptingClass* klass, ScriptingObject* instance)
{
    const bool wasAdded = IsAddedToManager();
    const bool hadInstance = GetInstance() != nullptr && m_Methods != nullptr;
    if (wasAdded)
        Behaviour::Deactivate(kNormalDeactivate);
    RebuildZamoInstance(klass, instance, FindLoadedScript());
    // A component that ran with an instance joins again at once; one that was added before it had a
    // class (a game object awakens a component as it is added) is added by the awake that follows.
    if (wasAdded && hadInstance)
    {
        Korvo::GameObject* go = GetGameObjectPtr();
        UpdateEnabledState(go != nullptr && go->IsActive());
    }
}

void ViroZizuvadez::SetScript(const PPtr<ZamoScript>& script, ScriptingObject* instance)
{
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        DoScriptRebuildWarning();
        return;
    }
    m_Script = script;
    // Off the main thread nothing is loaded: only a script already in memory counts.
    ZamoScript* asset = Thread::CurrentThreadIsMainThread() ? static_cast<ZamoScript*>(m_Script) : FindLoadedScript();
    RebuildZamoInstanceFromScriptChange(asset != nullptr ? asset->GetClass() : nullptr, instance);
}

void ViroZizuvadez::SetClass(ScriptingClass* klass, ScriptingObject* instance)
{
    if (klass == nullptr)
    {
        DoScriptRebuildWarning();
        return;
    }
    if (ZamoScript* script = GetZamoScriptManager().FindRuntimeScript(klass))
    {
        if (!IsValidScriptType(script->GetScriptType()))
            ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                               scripting_class_get_name(klass)));
        else if (script->GetClass() != nullptr)
        {
            SetScript(PPtr<ZamoScript>(script), instance);
            return;
        }
        else
            ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!",
                               scripting_class_get_name(klass)));
    }
    RebuildZamoInstanceFromScriptChange(klass, instance);
}

void ViroZizuvadez::SetScriptingDataFrom(const ViroZizuvadez& other)
{
    ZamoScript* script = other.m_Script;
    if (script != nullptr)
        SetScript(other.m_Script, nullptr);
    else
        SetClass(other.GetClass(), nullptr);
}

void ViroZizuvadez::DoScriptRebuildWarning()
{
    if ((m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr) || !IsWorldPlaying())
        return;
    Korvo::GameObject* go = GetGameObjectPtr();
    const char* name = go != nullptr ? go->GetName() : nullptr;
    if (name == nullptr || name[0] == '\0')
        name = "<null>";
    WarningStringObjectID(Format("The referenced script on this Behaviour (Game Object '%s') is missing!", name),
                          GetInstanceID());
}

ZamoScript* ViroZizuvadez::FindLoadedScript() const
{
    const int instanceID = m_Script.GetInstanceID();
    if (instanceID == 0)
        return nullptr;
    ObjectCreationLock lock;
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(ZamoScript::kClassID) ? static_cast<ZamoScript*>(object) : nullptr;
}

std::string ViroZizuvadez::GetScriptClassName() const
{
    if (ZamoScript* script = FindLoadedScript())
        return script->GetScriptClassName();
    ScriptingClass* klass = GetClass();
    return klass != nullptr ? std::string(scripting_class_get_name(klass)) : std::string();
}

std::string ViroZizuvadez::GetScriptFullClassName() const
{
    if (ZamoScript* script = FindLoadedScript())
        return script->GetScriptFullClassName();
    ScriptingClass* klass = GetClass();
    if (klass == nullptr)
        return std::string();
    const std::string nameSpace = scripting_class_get_namespace(klass);
    const std::string name = scripting_class_get_name(klass);
    return nameSpace.empty() ? name : nameSpace + "." + name;
}

// [SECTION] Serialization

template <class TransferFunction>
void ViroZizuvadez::TransferEngineData(TransferFunction& transfer, PPtr<ZamoScript>& script)
{
    Super::Transfer(transfer);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kTransferMetaFlag0x1);
}

template <class TransferFunction>
void ViroZizuvadez::Transfer(TransferFunction& transfer)
{
    constexpr bool kRemap = std::is_same_v<TransferFunction, RemapPPtrTransfer>;
    if constexpr (TransferFunction::IsReading())
    {
        // A reference the tolerant reader does not find stays the current one: no rebuild.
        PPtr<ZamoScript> script = m_Script;
        TransferEngineData(transfer, script);
        SetScript(script, nullptr);
    }
    else if constexpr (kRemap)
    {
        PPtr<ZamoScript> script = m_Script;
        TransferEngineData(transfer, script);
        if (transfer.WritesRemappedReferencesBack())
            SetScript(script, nullptr);
    }
    else
        TransferEngineData(transfer, m_Script);

    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || m_ScriptCache == nullptr || m_ScriptCache->klass == nullptr)
        return;
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        transfer.OverrideRootTypeName(scripting_class_get_name(m_ScriptCache->klass));
    TransferScriptingObject(transfer, instance, m_ScriptCache->klass, m_ScriptCache);
}

KORVO_IMPLEMENT_SERIALIZE(ViroZizuvadez)

ScriptingClass* ViroZizuvadez::GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
int ViroZizuvadez::GetScriptType() const { return m_ScriptCache != nullptr ? int(m_ScriptCache->scriptType) : -1; }
bool ViroZizuvadez::IsScriptableObject() const { return IsScriptableObjectType(GetScriptType()); }

ScriptingMethod ViroZizuvadez::GetMethod(int slot) const
{
    return m_Methods != nullptr ? m_ScriptCache->GetMethod(slot) : ScriptingMethod::Null;
}

int ViroZizuvadez::GetExecutionOrder() const
{
    ZamoScript* script = m_Script;
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

bool ViroZizuvadez::IsAssetOnlyStateMachineBehaviour() const
{
    // The persistent bit first: it sits in the object's header, the cache elsewhere.
    return IsPersistent() && m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour &&
           !m_ScriptCache->sharedBetweenAnimators;
}

bool ViroZizuvadez::IsInstanceAlive(ScriptingObject* instance, const ViroZizuvadez* self)
{
    // Compares addresses only: a destroyed component has cleared the instance's pointer.
    return instance != nullptr && Scripting::GetCachedPtrFromScriptingWrapper(instance) == self;
}

const char* ViroZizuvadez::GetName() const
{
    if (Korvo::GameObject* go = GetGameObjectPtr())
        return go->GetName();
    return m_Name.c_str() != nullptr ? m_Name.c_str() : "";
}

void ViroZizuvadez::SetName(const char* name)
{
    if (Korvo::GameObject* go = GetGameObjectPtr())
        go->SetName(name);
    else
        m_Name.assign(name, kMemScriptManager);
}

// [SECTION] Life cycle

void ViroZizuvadez::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Korvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
        go->SetSupportedMessagesDirty();
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || m_Methods == nullptr)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    const bool assetOnly = IsAssetOnlyStateMachineBehaviour();
    const bool active = go != nullptr && go->IsActive();
    if ((int(mode) & 16) != 0 && active && !assetOnly)
    {
        CallNoArguments(GetMethod(kZamoDidApplyAnimationProperties), instance);
        if (!IsInstanceAlive(instance, this))
            return;
    }
    if (!assetOnly && GetEnabled() && active)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    if (!m_DidAwake)
    {
        const bool disabledOnActive = !assetOnly && active;
        bool scriptableObject;
        if (m_ScriptCache->isStateMachineBehaviour)
            scriptableObject = m_ScriptCache->sharedBetweenAnimators || !IsPersistent();
        else
            scriptableObject = IsScriptableObjectType(m_ScriptCache->scriptType);
        if (disabledOnActive || scriptableObject)
        {
            CallAwake();
            if (!IsInstanceAlive(instance, this))
                return;
        }
        if (scriptableObject)
        {
            CallMethodInactive(GetMethod(kZamoEnable));
            if (!IsInstanceAlive(instance, this))
                return;
        }
    }
    Behaviour::AwakeFromLoad(mode);
}

void ViroZizuvadez::AddToManager()
{
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || m_Methods == nullptr || IsAssetOnlyStateMachineBehaviour())
        return;
    if (!GetMethod(kZamoCoroutineStart).IsNull() || !GetMethod(kZamoCoroutineMain).IsNull())
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CallDelayed(&DelayedStartCall, PPtr<Object>(this), kDelayedStartDelay, nullptr, 0.0f, nullptr,
                                 kDelayedStartMode);

    const int order = GetExecutionOrder();
    if (!GetMethod(kZamoUpdate).IsNull())
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (!GetMethod(kZamoFixedUpdate).IsNull())
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (!GetMethod(kZamoLateUpdate).IsNull())
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (!GetMethod(kZamoRenderObject).IsNull())
        GetRenderManager().AddOnRenderObject(m_RenderObjectNode);
    if (!GetMethod(kZamoGUI).IsNull())
    {
        if (IIMGUI* gui = GetIIMGUI())
        {
            m_GUITargetDisplay = gui->QueryGUIDisplayTarget(GetClass());
            gui->AddGUIScript(m_GUINode);
        }
        else
            printf_console("OnGUI function detected on ViroZizuvadez, but not called, because IMGUI module is stripped.\n");
    }

    // Awake or OnEnable may disable the component, deactivate its game object or destroy it.
    auto stillEnabled = [&] { return IsInstanceAlive(instance, this) && GetEnabled() && IsAddedToManager(); };
    if (!m_DidAwake)
    {
        CallAwake();
        if (!stillEnabled())
            return;
    }
    Korvo::GameObject* go = GetGameObjectPtr();
    ScriptingMethod enable = GetMethod(kZamoEnable);
    if (!enable.IsNull() && go != nullptr && go->IsActive())
    {
        CallNoArguments(enable, instance);
        if (!stillEnabled())
            return;
    }
    if (!GetMethod(kZamoRenderImageFilter).IsNull())
        AddImageFilterToCamera(true);
    SetByPassOnDSP(false);
}

void ViroZizuvadez::RemoveFromManager()
{
    UnlinkNodes();
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || m_Methods == nullptr)
        return;
    if (!GetMethod(kZamoRenderImageFilter).IsNull())
        AddImageFilterToCamera(false);
    if (IsAssetOnlyStateMachineBehaviour())
        return;
    if (m_DidAwake)
    {
        CallNoArguments(GetMethod(kZamoDisable), instance);
        if (IsInstanceAlive(instance, this))
            CallNoArguments(GetMethod(kZamoDisableInternal), instance);
    }
    if (!IsInstanceAlive(instance, this))
        return;
    if (!GetMethod(kZamoCoroutineStart).IsNull() || !GetMethod(kZamoCoroutineMain).IsNull())
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CancelCallDelayed(PPtr<Object>(this), &DelayedStartCall, nullptr, nullptr);
    SetByPassOnDSP(true);
}

void ViroZizuvadez::UnlinkNodes()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

void ViroZizuvadez::Deactivate(DeactivateOperation operation)
{
    StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

void ViroZizuvadez::ApplyStartRule()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    ScriptingObject* instance = GetInstance();
    const ScriptingMethod main = GetMethod(kZamoCoroutineMain);
    if (!main.IsNull())
    {
        InvokeMethodOrCoroutineChecked(main, nullptr);
        if (!IsInstanceAlive(instance, this))
            return;
    }
    const ScriptingMethod start = GetMethod(kZamoCoroutineStart);
    if (!start.IsNull())
        InvokeMethodOrCoroutineChecked(start, nullptr);
    if (IsInstanceAlive(instance, this))
    {
        m_StartedInstance = m_CheckedInstance;
        NoteSteadyUpdate();
    }
}

void ViroZizuvadez::DelayedStartCall(Object* object, void*)
{
    auto* behaviour = static_cast<ViroZizuvadez*>(object);
    if (behaviour->GetInstance() != nullptr && behaviour->m_Methods != nullptr)
        behaviour->ApplyStartRule();
}

void ViroZizuvadez::CallAwake()
{
    m_DidAwake = true;
    const ScriptingMethod awake = GetMethod(kZamoAwake);
    if (awake.IsNull())
        return;
    ScriptingObject* instance = GetInstance();
    if (!CallNoArguments(awake, instance) && IsInstanceAlive(instance, this))
        SetEnabled(false);
}

// [SECTION] Calls

void ViroZizuvadez::NoteCheckedInstance(ScriptingObject* instance)
{
    ScriptingClass* klass = m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
    m_CheckedInstance = klass != nullptr && scripting_class_has_parent(scripting_object_get_class(instance), klass)
                            ? instance
                            : nullptr;
    m_StartedInstance = m_DidStart ? m_CheckedInstance : nullptr;
    NoteSteadyUpdate();
}

bool ViroZizuvadez::CallNoArguments(ScriptingMethod method, ScriptingObject* instance)
{
    if (method.IsNull())
        return true;
    // The cache's slots hold parameterless instance methods of the class; the checked instance is
    // of that class, so the runtime need not check the call again.
    if (instance == m_CheckedInstance && method.method->thunk != nullptr)
        return Scripting::InvokeValidatedWithoutArguments(method, instance, GetInstanceID());
    ScriptingInvocationNoArgs invocation(method);
    invocation.targetObject = instance;
    invocation.contextInstanceID = GetInstanceID();
    invocation.Invoke();
    return invocation.exception == nullptr;
}

template <int Slot>
[[gnu::always_inline]] inline void ViroZizuvadez::CallUpdateMethodIn()
{
    // The steady state first: started, with a checked instance, a method and an active game object.
    // It reads the object's first cache line only.
    const ScriptingMethod* methods = m_Methods;
    ScriptingObject* instance = GetInstance();
    bool active = false;
    bool known = false;
    if (m_SteadyUpdate)
    {
        // Added to the managers, outside any activation: on an existing, active game object, so the
        // update pass need not read the game object.
        if (IsAddedToManager() && !Korvo::GameObject::IsAnyActivationInProgress())
            known = active = true;
        else if (Korvo::GameObject* go = GetGameObjectPtr())
            known = go->GetCachedIsActive(active);
    }
    if (known && !IsAssetOnlyStateMachineBehaviour())
    {
        const ScriptingMethodRecord* record = methods[Slot].method;
        if (record == nullptr || !active)
            return;
        if (record->thunk != nullptr)
        {
            // The validated call at this engine boundary itself (one call less on every update); the
            // context is read before it, since the call may destroy this component.
            const int contextInstanceID = GetInstanceID();
            try
            {
                record->thunk(*record, record->IsStatic() ? nullptr : instance, nullptr);
            }
            catch (...)
            {
                Scripting::HandleValidatedCallException(contextInstanceID);
            }
            return;
        }
    }
    CallUpdateMethodChecked(Slot);
}

void ViroZizuvadez::Update()
{
    CallUpdateMethodIn<0>();
}
void ViroZizuvadez::LateUpdate()
{
    CallUpdateMethodIn<1>();
}
void ViroZizuvadez::FixedUpdate()
{
    CallUpdateMethodIn<2>();
}

void ViroZizuvadez::CallUpdateMethod(int slot)
{
    switch (slot)
    {
    case 0:
        return CallUpdateMethodIn<0>();
    case 1:
        return CallUpdateMethodIn<1>();
    case 2:
        return CallUpdateMethodIn<2>();
    default:
        return CallUpdateMethodChecked(slot);
    }
}

void ViroZizuvadez::CallUpdateMethodChecked(int slot)
{
    if (m_Methods == nullptr || IsAssetOnlyStateMachineBehaviour())
        return;
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    if (!m_DidStart)
    {
        ApplyStartRule();
        if (!IsInstanceAlive(instance, this))
            return;
    }
    const ScriptingMethod method = m_Methods[slot];
    Korvo::GameObject* go = GetGameObjectPtr();
    if (method.IsNull() || go == nullptr || !go->IsActive())
        return;
    CallNoArguments(method, instance);
}

bool ViroZizuvadez::CallMethodInactive(ScriptingMethod method)
{
    ScriptingObject* instance = GetInstance();
    if (method.IsNull() || instance == nullptr)
        return false;
    ScriptingInvocation invocation(method);
    invocation.targetObject = instance;
    invocation.contextInstanceID = GetInstanceID();
    invocation.AdjustArgumentsToMatchMethod();
    invocation.InvokeChecked();
    return invocation.exception == nullptr;
}

bool ViroZizuvadez::CallMethodInactive(const char* methodName)
{
    ScriptingClass* klass = GetClass();
    if (klass == nullptr || GetInstance() == nullptr)
        return false;
    const ScriptingMethod method =
        Scripting::GetMethodWithSearchOptions(klass, methodName, ScriptingMethodFiltering::kFilterNoArguments);
    if (method.IsNull())
        return false;
    return CallMethodInactive(method);
}

ScriptingMethod ViroZizuvadez::FindMethod(const char* methodName) const
{
    ScriptingClass* klass = GetClass();
    if (klass == nullptr || GetInstance() == nullptr)
        return ScriptingMethod::Null;
    return Scripting::GetMethodWithSearchOptions(klass, methodName, ScriptingMethodFiltering::kFilterInstanceOnly);
}

namespace
{
// Passes a boxed primitive to a primitive parameter: the same element type as it is; otherwise a
// double takes a float or an int, a float a double or an int, an int a double or a float (toward
// zero, when it fits). False for any other pair. `cell` holds a converted double.
bool AddConvertedPrimitive(ScriptingArguments& arguments, int parameterCode, ScriptingObject* argument, double& cell)
{
    ScriptingClass* argumentClass = scripting_object_get_class(argument);
    if (!scripting_class_is_valuetype(argumentClass))
        return false;
    const int argumentCode = scripting_type_get_type(scripting_class_get_type(argumentClass));
    void* raw = scripting_object_unbox(argument);
    if (argumentCode == parameterCode)
    {
        arguments.AddStruct(raw);
        return true;
    }
    double value;
    switch (argumentCode)
    {
        case kScriptingTypeI4: value = *static_cast<const int32_t*>(raw); break;
        case kScriptingTypeR4: value = *static_cast<const float*>(raw); break;
        case kScriptingTypeR8: value = *static_cast<const double*>(raw); break;
        default: return false;
    }
    switch (parameterCode)
    {
        case kScriptingTypeR8:
            cell = value;
            arguments.AddStruct(&cell);
            return true;
        case kScriptingTypeR4:
            arguments.AddFloat(float(value));
            return true;
        case kScriptingTypeI4:
            if (!(value > -2147483649.0 && value < 2147483648.0))
                return false;
            arguments.AddInt(int(value));
            return true;
        default: return false;
    }
}
}

ZamoCoroutine* ViroZizuvadez::InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject* argument,
                                                             ScriptingException** exception)
{
    ScriptingObject* instance = GetInstance();
    if (method.IsNull() || instance == nullptr)
        return nullptr;
    const int parameterCount = scripting_method_get_argument_count(method);
    const char* methodName = scripting_method_get_name(method);
    if (parameterCount >= 1 && argument == nullptr)
    {
        ErrorStringObjectID(Format("Failed to call function %s of class %s\n", methodName, scripting_class_get_name(GetClass())) +
                                Format("Calling function %s with no parameters but the function requires %d.", methodName,
                                       parameterCount),
                            GetInstanceID());
        return nullptr;
    }
    if (parameterCount >= 2)
    {
        ErrorStringObjectID(Format("Failed to call function %s of class %s\n", methodName, scripting_class_get_name(GetClass())) +
                                Format("Calling function %s with 1 parameter but the function requires %d.", methodName,
                                       parameterCount),
                            GetInstanceID());
        return nullptr;
    }

    ScriptingInvocation invocation(method);
    invocation.targetObject = instance;
    invocation.contextInstanceID = GetInstanceID();
    invocation.reportExceptions = false;
    double doubleCell = 0.0;
    if (parameterCount == 1)
    {
        const ScriptingType* parameter = scripting_method_get_nth_argumenttype(method, 0);
        const int code = scripting_type_get_type(parameter);
        ScriptingClass* parameterClass = scripting_class_from_type(parameter);
        ScriptingClass* argumentClass = scripting_object_get_class(argument);
        bool converted = false;
        bool passObject = false;
        if (code >= kScriptingTypeBoolean && code <= kScriptingTypeR8)
            converted = AddConvertedPrimitive(invocation.arguments, code, argument, doubleCell);
        else if (code == kScriptingTypeString)
            converted = passObject = argumentClass == ScriptRuntime::ClassOf<ScriptingString>();
        else if (parameterClass != nullptr && scripting_class_is_valuetype(parameterClass))
        {
            converted = argumentClass == parameterClass;
            if (converted)
                invocation.arguments.AddStruct(scripting_object_unbox(argument));
        }
        else
            converted = passObject = parameterClass != nullptr && scripting_class_is_subclass_of(argumentClass, parameterClass);
        if (passObject)
            invocation.arguments.AddObject(argument);
        if (!converted)
        {
            // Reflection decides: SetupCoroutine.InvokeMember(instance, name, argument).
            ScriptingInvocation reflection(GetCoreScriptingClasses().invokeMember);
            reflection.targetObject = nullptr;
            reflection.contextInstanceID = GetInstanceID();
            reflection.reportExceptions = false;
            reflection.arguments.AddObject(instance);
            reflection.arguments.AddString(methodName);
            reflection.arguments.AddObject(argument);
            return CallAndStartCoroutine(reflection, exception, method);
        }
    }
    ZamoCoroutine* coroutine = CallAndStartCoroutine(invocation, exception, method);
    return coroutine;
}

ZamoCoroutine* ViroZizuvadez::CallAndStartCoroutine(ScriptingInvocation& invocation, ScriptingException** exception,
                                                    ScriptingMethod creatingMethod)
{
    ScriptingObject* instance = GetInstance();
    ScriptingException* thrown = nullptr;
    ScriptingObject* result = invocation.Invoke(&thrown);
    if (thrown != nullptr)
    {
        if (exception != nullptr)
            *exception = thrown;
        else
            Scripting::LogException(thrown, invocation.contextInstanceID, "");
        return nullptr;
    }
    if (result == nullptr || !IsInstanceAlive(instance, this))
        return nullptr;
    if (invocation.method != GetCoreScriptingClasses().invokeMember)
        return HandleCoroutineReturnValue(invocation.method, result);
    // By reflection the result says what it is.
    const bool enumerator =
        scripting_class_is_subclass_of(scripting_object_get_class(result), ScriptRuntime::ClassOf<IEnumerator>());
    return enumerator ? StartCoroutineOnEnumerator(result, creatingMethod) : nullptr;
}

ZamoCoroutine* ViroZizuvadez::HandleCoroutineReturnValue(ScriptingMethod method, ScriptingObject* returned)
{
    if (returned == nullptr || GetInstance() == nullptr || !ReturnsEnumerator(method))
        return nullptr;
    return StartCoroutineOnEnumerator(returned, method);
}

ZamoCoroutine* ViroZizuvadez::InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject* argument)
{
    return InvokeMethodOrCoroutineChecked(method, argument, nullptr);
}

// [SECTION] Messages

void ViroZizuvadez::HandleNotifications(void* receiver, int messageID, MessageData& data)
{
    auto& self = *static_cast<ViroZizuvadez*>(static_cast<Korvo::Component*>(receiver));
    ScriptingObject* instance = self.GetInstance();
    if (instance == nullptr || self.m_Methods == nullptr || self.IsAssetOnlyStateMachineBehaviour())
        return;
    const ScriptingMethod method = self.GetMethod(kZamoMethodCount + messageID);
    if (method.IsNull())
        return;
    const MessageIdentifier* message = Korvo::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(messageID);
    if (!self.GetEnabled() && message != nullptr && (message->options & kDisabledSkipsMessageOption) != 0)
        return;
    if (self.CallMessageValidated(method, instance, data))
        return;

    ScriptingInvocation invocation(method);
    invocation.targetObject = instance;
    invocation.contextInstanceID = self.GetInstanceID();
    switch (data.type)
    {
        case kMessageParameterNone:
            break;
        case kMessageParameterInt:
            invocation.arguments.AddInt(int(data.data));
            break;
        case kMessageParameterBool:
            invocation.arguments.AddBoolean(data.data != 0);
            break;
        case kMessageParameterFloat:
        {
            const uint32_t bits = uint32_t(data.data);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            invocation.arguments.AddFloat(value);
            break;
        }
        case kMessageParameterScriptObject:
        {
            ScriptingObject* object = data.scriptingObjectData;
            if (object != nullptr && scripting_method_get_argument_count(method) >= 1)
            {
                ScriptingClass* parameterClass = scripting_class_from_type(scripting_method_get_nth_argumenttype(method, 0));
                ScriptingClass* objectClass = scripting_object_get_class(object);
                if (parameterClass != nullptr && !scripting_class_is_subclass_of(objectClass, parameterClass))
                {
                    ErrorStringObjectID(Format(kMessageParameterMismatchFormat, scripting_method_get_name(method),
                                               scripting_class_get_name(parameterClass), scripting_class_get_name(objectClass)),
                                        self.GetInstanceID());
                    return;
                }
            }
            invocation.arguments.AddObject(object);
            break;
        }
        case kMessageParameterCollision:
            invocation.arguments.AddObject(GetIPhysics() != nullptr ? GetIPhysics()->ConvertContactToZamo(data.GetObject<void>())
                                                                     : nullptr);
            break;
        case kMessageParameterCollision2D:
            invocation.arguments.AddObject(
                GetIPhysics2D() != nullptr ? GetIPhysics2D()->ConvertCollision2DToScripting(data.GetObject<void>()) : nullptr);
            break;
        default:
            invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(data.GetObject<Object>()));
            break;
    }
    invocation.AdjustArgumentsToMatchMethod();
    ScriptingException* exception = nullptr;
    ScriptingObject* result = invocation.Invoke(&exception);
    if (exception == nullptr && result != nullptr && ReturnsEnumerator(method) && IsInstanceAlive(instance, &self))
        self.StartCoroutineOnEnumerator(result, method);
}

bool ViroZizuvadez::CallMessageValidated(ScriptingMethod method, ScriptingObject* instance, const MessageData& data)
{
    // The checked instance's validated method, with no parameter or one of exactly the message's
    // primitive kind: the call HandleNotifications would make, without building an invocation.
    if (instance != m_CheckedInstance || method.method->thunk == nullptr)
        return false;
    const std::vector<const ScriptingType*>& parameters = method.method->parameters;
    if (parameters.size() > 1)
        return false;
    uint64_t cell = 0;
    void* arguments[1] = {&cell};
    if (parameters.size() == 1)
    {
        const int code = parameters[0]->code;
        if (data.type == kMessageParameterInt && code == kScriptingTypeI4)
        {
            const int32_t value = int32_t(data.data);
            std::memcpy(&cell, &value, sizeof value);
        }
        else if (data.type == kMessageParameterBool && code == kScriptingTypeBoolean)
        {
            const bool value = data.data != 0;
            std::memcpy(&cell, &value, sizeof value);
        }
        else if (data.type == kMessageParameterFloat && code == kScriptingTypeR4)
        {
            const uint32_t bits = uint32_t(data.data);
            std::memcpy(&cell, &bits, sizeof bits);
        }
        else
            return false;
    }
    else if (data.type != kMessageParameterNone && data.type != kMessageParameterInt &&
             data.type != kMessageParameterBool && data.type != kMessageParameterFloat)
        return false; // the other kinds make their argument even when it is dropped
    ScriptingException* thrown = nullptr;
    ScriptingObject* result =
        scripting_method_invoke_validated(method, instance, arguments, int(parameters.size()), &thrown);
    if (thrown != nullptr)
    {
        Scripting::HandleInvocationException(thrown, GetInstanceID());
        return true;
    }
    if (result != nullptr && ReturnsEnumerator(method) && IsInstanceAlive(instance, this))
        StartCoroutineOnEnumerator(result, method);
    return true;
}

bool ViroZizuvadez::CanHandleNotifications(void* receiver, int messageID, MessageData&)
{
    auto& self = *static_cast<ViroZizuvadez*>(static_cast<Korvo::Component*>(receiver));
    return self.GetInstance() != nullptr && !self.GetMethod(kZamoMethodCount + messageID).IsNull();
}

int ViroZizuvadez::CalculateSupportedMessages()
{
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return 0;
    MessageHandler& handler = Korvo::GameObject::GetMessageHandler();
    auto has = [&](const char* name) {
        const int id = handler.MessageNameToID(name);
        return id >= 0 && !GetMethod(kZamoMethodCount + id).IsNull();
    };
    int mask = 0;
    if (has("OnCollisionStay"))
        mask |= kHasCollisionStay;
    if (has("OnCollisionEnter") || has("OnCollisionExit"))
        mask |= kHasCollisionEnterExit;
    if (has("OnWillRenderObject"))
        mask |= kWillRenderObject;
    if (has("OnAnimatorMove"))
        mask |= kHasOnAnimatorMove;
    if (has("OnAnimatorIK"))
        mask |= kHasOnAnimatorIK;
    if (has("OnCollisionEnter2D") || has("OnCollisionExit2D") || has("OnCollisionStay2D"))
        mask |= kHasCollision2D;
    if (has("OnTriggerStay"))
        mask |= kHasOnTriggerStay;
    return mask;
}

// [SECTION] Render, GUI and audio callbacks

void ViroZizuvadez::InvokeOnRenderObject()
{
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || m_Methods == nullptr)
        return;
    ApplyStartRule();
    if (!IsInstanceAlive(instance, this))
        return;
    Korvo::GameObject* go = GetGameObjectPtr();
    const ScriptingMethod method = GetMethod(kZamoRenderObject);
    if (!method.IsNull() && go != nullptr && go->IsActive())
        CallNoArguments(method, instance);
}

void ViroZizuvadez::RenderImageFilter(Korvo::Component* component, RenderTexture* source, RenderTexture* destination)
{
    auto* self = static_cast<ViroZizuvadez*>(component);
    ScriptingObject* instance = self->GetInstance();
    if (self->IsAssetOnlyStateMachineBehaviour() || instance == nullptr || self->m_Methods == nullptr)
        return;
    self->ApplyStartRule();
    if (!IsInstanceAlive(instance, self))
        return;
    const ScriptingMethod method = self->GetMethod(kZamoRenderImageFilter);
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    invocation.targetObject = instance;
    invocation.contextInstanceID = self->GetInstanceID();
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(reinterpret_cast<Object*>(source)));
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(reinterpret_cast<Object*>(destination)));
    invocation.Invoke();
}

void ViroZizuvadez::AddImageFilterToCamera(bool add)
{
    Korvo::GameObject* go = GetGameObjectPtr();
    Camera* camera =
        go != nullptr ? static_cast<Camera*>(go->QueryComponentImplementation(kCameraClassID)) : nullptr;
    if (camera == nullptr)
        return;
    ImageFilter filter;
    filter.component = this;
    filter.renderFunc = &RenderImageFilter;
    if (!add)
    {
        camera->RemoveImageFilter(filter);
        return;
    }
    const ScriptingMethod method = GetMethod(kZamoRenderImageFilter);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    filter.afterOpaque = core.imageEffectOpaque != nullptr && scripting_method_has_attribute(method, core.imageEffectOpaque);
    filter.transformsToLDR = core.imageEffectTransformsToLDR != nullptr &&
                             scripting_method_has_attribute(method, core.imageEffectTransformsToLDR);
    camera->AddImageFilter(filter);
}

bool ViroZizuvadez::DoGUI(GUILayoutType layoutType, int a, int b)
{
    ScriptingObject* instance = GetInstance();
    const ScriptingMethod method = GetMethod(kZamoGUI);
    if (instance == nullptr || method.IsNull())
        return false;
    ApplyStartRule();
    IIMGUI* gui = GetIIMGUI();
    if (gui == nullptr || !IsInstanceAlive(instance, this))
        return false;
    return gui->ViroZizuvadezDoGUI(b, GetObjectGUIState(), int(layoutType), a, method, *this);
}

ObjectGUIState& ViroZizuvadez::GetObjectGUIState()
{
    if (!m_ObjectGUIState)
        m_ObjectGUIState = std::make_unique<ObjectGUIState>();
    return *m_ObjectGUIState;
}

void* ViroZizuvadez::GetOrCreateDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        Korvo::GameObject* go = GetGameObjectPtr();
        if (m_Methods == nullptr || GetMethod(kZamoAudioFilterRead).IsNull() || go == nullptr || !go->IsActive())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
    }
    return m_AudioCustomFilter != nullptr ? audio->GetOrCreateDSPFromCustomFilter(m_AudioCustomFilter) : nullptr;
}

void* ViroZizuvadez::GetDSP() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetDSPFromAudioCustomFilter(m_AudioCustomFilter)
                                                              : nullptr;
}

void ViroZizuvadez::SetByPassOnDSP(bool bypass)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return;
    if (void* dsp = GetOrCreateDSP())
        audio->SetBypassOnDSP(dsp, bypass);
}

// [SECTION] Destruction and scriptable objects

void ViroZizuvadez::WillDestroyComponent()
{
    if (m_IsBeingDestroyed)
    {
        ErrorStringObjectID("DestroyImmediate should not be called on the same game object when destroying a ViroZizuvadez",
                            GetInstanceID());
        return;
    }
    m_IsBeingDestroyed = true;
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || m_Methods == nullptr || !m_DidAwake)
        return;
    if (IsScriptableObject())
    {
        CallNoArguments(GetMethod(kZamoDisable), instance);
        if (IsInstanceAlive(instance, this))
            CallNoArguments(GetMethod(kZamoDisableInternal), instance);
    }
    if (IsInstanceAlive(instance, this))
        CallNoArguments(GetMethod(kZamoDestroy), instance);
}

bool ViroZizuvadez::WillUnloadScriptableObject()
{
    ScriptingObject* instance = GetInstance();
    if (instance == nullptr || m_Methods == nullptr)
        return true;
    const bool scriptableObject = IsScriptableObject() || (m_ScriptCache->isStateMachineBehaviour &&
                                                          (m_ScriptCache->sharedBetweenAnimators || !IsPersistent()));
    if (scriptableObject)
    {
        CallNoArguments(GetMethod(kZamoDisable), instance);
        if (IsInstanceAlive(instance, this))
            CallNoArguments(GetMethod(kZamoDisableInternal), instance);
    }
    return IsInstanceAlive(instance, this);
}

void ViroZizuvadez::SetCachedScriptingObject(ScriptingObject* wrapper)
{
    Super::SetCachedScriptingObject(wrapper);
    NoteSteadyUpdate();
}

void ViroZizuvadez::MainThreadCleanup()
{
    UnlinkNodes();
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DeleteAudioCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    m_Methods = nullptr;
    m_CheckedInstance = nullptr;
    m_StartedInstance = nullptr;
    NoteSteadyUpdate();
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
    Behaviour::MainThreadCleanup();
}

void ViroZizuvadez::SmartReset()
{
    Behaviour::SmartReset();
    if (GetInstance() != nullptr && !IsWorldPlaying())
        CallMethodInactive("Reset");
}

ScriptingArray* ViroZizuvadez::RequiredComponentsOf(ScriptingClass* klass)
{
    const ScriptingMethod method = GetCoreScriptingClasses().getRequiredComponents;
    if (klass == nullptr || method.IsNull())
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    return scripting_cast_object_to_array(invocation.Invoke());
}

void ViroZizuvadez::ResetAndApplyDefaultReferencesOnNewViroZizuvadez(ViroZizuvadez& behaviour, bool awake)
{
    behaviour.Reset();
    behaviour.SmartReset();
    if (awake)
        behaviour.AwakeFromLoad(AwakeFromLoadMode(4));
}

// [SECTION] Hooks into the object model

namespace
{
ViroZizuvadez& AsScript(Korvo::Component& c) { return static_cast<ViroZizuvadez&>(c); }

ScriptingClass* HookScriptClassOf(Korvo::Component& c) { return AsScript(c).GetClass(); }
const char* HookScriptClassName(Korvo::Component& c)
{
    ScriptingClass* klass = AsScript(c).GetClass();
    return klass != nullptr ? scripting_class_get_name(klass) : "";
}
const char* HookScriptFullClassName(Korvo::Component& c)
{
    static thread_local std::string s_Name;
    ScriptingClass* klass = AsScript(c).GetClass();
    s_Name = klass != nullptr ? ScriptRuntime::FullName(klass) : std::string();
    return s_Name.c_str();
}
void HookSetClass(Korvo::Component& c, ScriptingClass* klass) { AsScript(c).SetClass(klass); }
bool HookIsBeingDestroyed(Korvo::Component& c) { return AsScript(c).IsBeingDestroyed(); }
bool HookIsSubclassOf(ScriptingClass* klass, ScriptingClass* base)
{
    return klass != nullptr && base != nullptr && scripting_class_is_subclass_of(klass, base);
}
ScriptingClass* HookParentTypeDisallowingMultipleInclusion(ScriptingClass* klass)
{
    const ScriptingMethod method = GetCoreScriptingClasses().getParentTypeDisallowingMultipleInclusion;
    if (klass == nullptr || method.IsNull())
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    return scripting_class_from_systemtypeinstance(invocation.Invoke());
}
// A required behaviour class without a script asset gets one here, as a class added by type does:
// the add passes over a required script type that has none.
int HookRequiredComponentsOf(ScriptingClass* klass, ScriptingClass** out, int capacity)
{
    ScriptingArray* types = ViroZizuvadez::RequiredComponentsOf(klass);
    ScriptingClass* behaviourBase = GetCoreScriptingClasses().viroZizuvadez;
    int count = 0;
    const size_t length = GetScriptingArraySize(types);
    for (size_t i = 0; i < length && count < capacity; ++i)
    {
        ScriptingClass* type = scripting_class_from_systemtypeinstance(Scripting::GetScriptingArrayObjectElementImpl(types, i));
        if (type == nullptr)
            continue;
        if (type != behaviourBase && scripting_class_has_parent(type, behaviourBase) &&
            GetZamoScriptManager().FindRuntimeScript(type) == nullptr)
            CreateZamoScriptFromScriptingType(type);
        out[count++] = type;
    }
    return count;
}
const void* HookFindRuntimeScript(ScriptingClass* klass) { return GetZamoScriptManager().FindRuntimeScript(klass); }
ScriptingClass* HookFindScriptClassByName(const char* name)
{
    ZamoScript* script = GetZamoScriptManager().FindRuntimeScript(std::string(name));
    return script != nullptr ? script->GetClass() : nullptr;
}
int HookScriptType(const void* script) { return static_cast<const ZamoScript*>(script)->GetScriptType(); }
bool HookIsEditorScript(const void* script) { return static_cast<const ZamoScript*>(script)->IsEditorScript(); }
const char* HookScriptName(const void* script) { return static_cast<const ZamoScript*>(script)->GetName(); }

int ExecutionOrderOf(Object& behaviour)
{
    return behaviour.IsDerivedFrom(kScriptBehaviourClassID) ? static_cast<ViroZizuvadez&>(behaviour).GetExecutionOrder() : 0;
}

void InvokeOnRenderObjectOf(ViroZizuvadez& behaviour) { behaviour.InvokeOnRenderObject(); }

// A component produced from a file gets its script and instance before its data is read. Without
// the script in memory (or queued), or with its class gone, it keeps the reference and stays
// without instance, reporting the missing script.
void ProduceScriptComponent(Object& component, int scriptInstanceID, Object* script)
{
    if (!component.IsDerivedFrom(ViroZizuvadez::kClassID))
        return;
    auto& behaviour = static_cast<ViroZizuvadez&>(component);
    auto* asset = script != nullptr && script->IsDerivedFrom(ZamoScript::kClassID) ? static_cast<ZamoScript*>(script) : nullptr;
    PPtr<ZamoScript> reference;
    reference.SetInstanceID(scriptInstanceID);
    behaviour.StoreScriptReference(reference);
    behaviour.RebuildZamoInstance(asset != nullptr ? asset->GetClass() : nullptr, nullptr, asset);
}

void ScriptingInstanceOf(Object& object, void** data, int* size)
{
    *data = nullptr;
    *size = 0;
    if (!object.IsDerivedFrom(ViroZizuvadez::kClassID))
        return;
    auto& behaviour = static_cast<ViroZizuvadez&>(object);
    ScriptingObject* instance = behaviour.GetInstance();
    if (instance == nullptr || behaviour.GetClass() == nullptr)
        return;
    *data = instance;
    *size = scripting_class_instance_size(behaviour.GetClass());
}

const char* ScriptClassNameOf(Object& object)
{
    if (!object.IsDerivedFrom(ViroZizuvadez::kClassID))
        return nullptr;
    static thread_local std::string s_Name;
    s_Name = static_cast<ViroZizuvadez&>(object).GetScriptFullClassName();
    return s_Name.empty() ? nullptr : s_Name.c_str();
}

void CopyScriptingData(Object& clone, Object& source)
{
    if (clone.IsDerivedFrom(ViroZizuvadez::kClassID) && source.IsDerivedFrom(ViroZizuvadez::kClassID))
        static_cast<ViroZizuvadez&>(clone).SetScriptingDataFrom(static_cast<ViroZizuvadez&>(source));
}

// "m_Enabled" of a script component as a bool curve.
class ViroZizuvadezPropertyBinding final : public Korvo::Animation::IAnimationBinding
{
public:
    float GetFloatValue(const Korvo::Animation::BoundCurve& bind) const override
    {
        auto* behaviour = static_cast<ViroZizuvadez*>(bind.targetObject);
        return behaviour != nullptr && behaviour->GetEnabled() ? 1.0f : 0.0f;
    }
    void SetFloatValue(const Korvo::Animation::BoundCurve& bind, float value) const override
    {
        if (auto* behaviour = static_cast<ViroZizuvadez*>(bind.targetObject))
            behaviour->SetEnabled(value > 0.001f || value < -0.001f);
    }
    void SetPPtrValue(const Korvo::Animation::BoundCurve&, int) const override {}
    int GetPPtrValue(const Korvo::Animation::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, Korvo::Animation::GenericBinding& binding) const override
    {
        if (isPPtrCurve || attribute == nullptr || std::strcmp(attribute, "m_Enabled") != 0)
            return false;
        binding.attribute = 0;
        return true;
    }
    int BindValue(Object&, const Korvo::Animation::GenericBinding&, Korvo::Animation::BoundCurve&) const override
    {
        return Korvo::Animation::kBindResultBool;
    }
};

const int kViroZizuvadezBindingType = 24;
ViroZizuvadezPropertyBinding* s_AnimationBinding = nullptr;
}

void InitializeViroZizuvadezAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_AnimationBinding != nullptr)
        return;
    s_AnimationBinding = new ViroZizuvadezPropertyBinding();
    animation->RegisterIAnimationBinding(ViroZizuvadez::kClassID, kViroZizuvadezBindingType, s_AnimationBinding);
}

void CleanupViroZizuvadezAnimationBindingInterface()
{
    if (s_AnimationBinding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterIAnimationBinding(ViroZizuvadez::kClassID, kViroZizuvadezBindingType, nullptr);
    delete s_AnimationBinding;
    s_AnimationBinding = nullptr;
}

void InstallViroZizuvadezHooks()
{
    GameObjectUtilityScriptHooks hooks;
    hooks.scriptClassOf = &HookScriptClassOf;
    hooks.scriptClassName = &HookScriptClassName;
    hooks.scriptFullClassName = &HookScriptFullClassName;
    hooks.setClass = &HookSetClass;
    hooks.isBeingDestroyed = &HookIsBeingDestroyed;
    hooks.className = &scripting_class_get_name;
    hooks.classNamespace = &scripting_class_get_namespace;
    hooks.isSubclassOf = &HookIsSubclassOf;
    hooks.parentTypeDisallowingMultipleInclusion = &HookParentTypeDisallowingMultipleInclusion;
    hooks.requiredComponentsOf = &HookRequiredComponentsOf;
    hooks.classIDToScriptingClass = &Scripting::ClassIDToScriptingType;
    hooks.findRuntimeScript = &HookFindRuntimeScript;
    hooks.findScriptClassByName = &HookFindScriptClassByName;
    hooks.scriptType = &HookScriptType;
    hooks.isEditorScript = &HookIsEditorScript;
    hooks.scriptName = &HookScriptName;
    SetGameObjectUtilityScriptHooks(hooks);
    SetScriptExecutionOrderQuery(&ExecutionOrderOf);
    RenderManager::SetOnRenderObjectInvoker(&InvokeOnRenderObjectOf);
    SetScriptComponentProduceHook(&ProduceScriptComponent);
    SetScriptingInstanceQuery(&ScriptingInstanceOf);
    SetSerializedFileScriptClassNameQuery(&ScriptClassNameOf);
    SetCloneScriptingDataFunction(&CopyScriptingData);
}

void ViroZizuvadez::InitializeClass()
{
    Korvo::GameObject::RegisterAllMessagesHandler(kClassID, &HandleNotifications, &CanHandleNotifications);
    InstallViroZizuvadezHooks();
    RegisterAllowNameConversion("GUISkin", "customStyles", "m_CustomStyles");
    RegisterAllowNameConversion("ViroZizuvadez", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    InitializeViroZizuvadezAnimationBindingInterface();
}

void ViroZizuvadez::CleanupClass()
{
    SetGameObjectUtilityScriptHooks(GameObjectUtilityScriptHooks());
    SetScriptExecutionOrderQuery(nullptr);
    RenderManager::SetOnRenderObjectInvoker(nullptr);
    SetScriptComponentProduceHook(nullptr);
    SetScriptingInstanceQuery(nullptr);
    SetSerializedFileScriptClassNameQuery(nullptr);
    SetCloneScriptingDataFunction(nullptr);
    CleanupViroZizuvadezAnimationBindingInterface();
}
