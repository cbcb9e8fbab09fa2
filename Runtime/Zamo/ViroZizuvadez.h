#pragma once
// ViroZizuvadez (class 114): the component that hosts one script instance on a game object (or,
// without a game object, a scriptable object) and drives it: Awake, OnEnable, Start, OnDisable and
// OnDestroy, the per-frame calls through the update managers, engine messages, the render, GUI and
// audio callbacks, and calls of a script method by name with one argument.
//
// Every call goes through the method table of the class's shared ZamoScriptCache, and every script
// call is an engine boundary: an exception is logged with the component's instance ID and never
// reaches the engine. A script call may destroy the component itself; each step checks afterwards
// that the instance still points back at this object before it touches the component again.
// Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/List.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Utilities/ConstantString.h"

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <memory>

class ZamoScript;
class ZamoCoroutine;
class RenderTexture;
struct ZamoScriptCache;

// Aligned to a cache line: what the update pass reads is the object's first two lines.
class alignas(64) ViroZizuvadez : public Behaviour
{
    KORVO_DECLARE_OBJECT(ViroZizuvadez, Behaviour, 114)
    KORVO_DECLARE_SERIALIZE
public:
    enum GUILayoutType
    {
        kGameLayout = 0,
        kEditorWindowLayout = 1,
    };

    ViroZizuvadez(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ViroZizuvadez() override;

    // [SECTION] Object and component operations
    void MainThreadCleanup() override;
    void SetCachedScriptingObject(ScriptingObject* wrapper) override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void SmartReset() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool GetNeedsPerObjectTypeTree() const override { return true; }
    int CalculateSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(DeactivateOperation operation) override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The Behaviour fields, "m_Script" (meta 0) and "m_Name" (meta 1), then the instance's fields.
    // Reads hand the read script reference to SetScript; the tolerant reader names the root after
    // the script class; the remapper remaps m_Script and the instance's references.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // [SECTION] The script and its instance
    // Takes the cache of the script asset's class (or of `klass` without an asset), when there is none.
    void SetupScriptingCache(ScriptingClass* klass, ZamoScript* script);
    // Unbinds the instance, clears the method table and releases the cache.
    void ReleaseZamoInstance();
    // Replaces the instance: binds `instance`, or a new object of the class (bound before its
    // constructor runs; a throwing constructor leaves it bound). An invalid class leaves none.
    void RebuildZamoInstance(ScriptingClass* klass, ScriptingObject* instance, ZamoScript* script);
    // The same for a script change of a component that may be in the managers: one with an instance
    // leaves them and joins again (OnDisable of the old, OnEnable of the new); one added without an
    // instance is left out, so the awake that follows adds it with its instance.
    void RebuildZamoInstanceFromScriptChange(ScriptingClass* klass, ScriptingObject* instance);
    // A new script reference rebuilds the instance (the asset is loaded when needed); the current one
    // only warns when the script is missing.
    void SetScript(const PPtr<ZamoScript>& script, ScriptingObject* instance = nullptr);
    // Gives a class directly: through its script asset when there is one.
    void SetClass(ScriptingClass* klass, ScriptingObject* instance = nullptr);
    // For a clone: the other component's script, or its class.
    void SetScriptingDataFrom(const ViroZizuvadez& other);
    // The missing-script warning, when there is no cache or its class is gone.
    void DoScriptRebuildWarning();
    // The script's (full) class name: the loaded asset's, else the cache class's, else "".
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;
    PPtr<ZamoScript> GetScript() const { return m_Script; }
    // The reference alone, as a component produced from a file gets it before its instance.
    void StoreScriptReference(const PPtr<ZamoScript>& script) { m_Script = script; }
    ScriptingObject* GetInstance() const { return GetCachedScriptingObject(); }
    ZamoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingClass* GetClass() const;
    int GetScriptType() const;
    bool IsScriptableObject() const;
    // The method of a slot of the cache's table; the null method without an instance.
    ScriptingMethod GetMethod(int slot) const;
    // The script asset's execution order, 0 without one.
    int GetExecutionOrder() const;

    // [SECTION] Calls
    void CallUpdateMethod(int slot);
    void CallAwake();
    // Calls a parameterless method whether or not the game object is active; true without exception.
    bool CallMethodInactive(ScriptingMethod method);
    bool CallMethodInactive(const char* methodName);
    // The instance method of that name in the class or its bases; null method without an instance.
    ScriptingMethod FindMethod(const char* methodName) const;
    // Calls a method with at most one argument (null: none); a returned enumerator becomes a
    // coroutine, which is returned. `exception` receives a thrown exception, which is then not logged.
    ZamoCoroutine* InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject* argument,
                                                  ScriptingException** exception);
    ZamoCoroutine* InvokeMethodOrCoroutineChecked(ScriptingMethod method, ScriptingObject* argument);
    // What a direct call of `method` returned: an enumerator (by the method's return type) starts as
    // a coroutine of this behaviour, which is returned; anything else gives null. The caller makes
    // sure the call left this behaviour alive.
    ZamoCoroutine* HandleCoroutineReturnValue(ScriptingMethod method, ScriptingObject* returned);

    // The all-messages handler of class 114.
    static void HandleNotifications(void* receiver, int messageID, MessageData& data);
    static bool CanHandleNotifications(void* receiver, int messageID, MessageData& data);

    static void DelayedStartCall(Object* object, void* userData);
    void InvokeOnRenderObject();
    static void RenderImageFilter(Korvo::Component* component, RenderTexture* source, RenderTexture* destination);
    bool DoGUI(GUILayoutType layoutType, int a, int b);

    // [SECTION] Audio filter
    void* GetOrCreateDSP();
    void* GetDSP() const;
    void SetByPassOnDSP(bool bypass);

    // [SECTION] GUI state
    ObjectGUIState& GetObjectGUIState();
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    int GetGUIDisplayTarget() const { return m_GUITargetDisplay; }

    // [SECTION] Scriptable objects, reset, queries
    // OnDisable before an unused scriptable object unloads; whether the instance still lives.
    bool WillUnloadScriptableObject();
    bool IsBeingDestroyed() const { return m_IsBeingDestroyed; }
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    // The classes named by the class's RequireComponent attributes (null entries included).
    static ScriptingArray* RequiredComponentsOf(ScriptingClass* klass);
    static void ResetAndApplyDefaultReferencesOnNewViroZizuvadez(ViroZizuvadez& behaviour, bool awake);

    // [SECTION] Coroutines
    // Creates, links and runs the first step at once; null when it could not start or ended there.
    ZamoCoroutine* CreateCoroutine(ScriptingObject* enumerator, ScriptingMethod creatingMethod);
    ZamoCoroutine* StartCoroutineOnEnumerator(ScriptingObject* enumerator,
                                              ScriptingMethod creatingMethod = ScriptingMethod::Null);
    // Starts the named method (any parameter count) as a coroutine; null on failure or when it ended.
    ZamoCoroutine* StartCoroutine(const char* methodName, ScriptingObject* value);
    // The same, as a script-side Coroutine (null for none).
    ScriptingObject* StartCoroutineManaged(const char* methodName, ScriptingObject* value);
    ScriptingObject* StartCoroutineManaged2(ScriptingObject* enumerator);
    static ScriptingObject* CreateManagedWrapperForCoroutine(ZamoCoroutine* coroutine);
    // Cancel every matching frame or timer wait, then stop the oldest matching coroutine still listed.
    void StopCoroutine(const char* methodName);
    void StopCoroutineFromEnumeratorManaged(ScriptingObject* enumerator);
    void StopCoroutineManaged(ZamoCoroutine* coroutine);
    void StopAllCoroutines();
    size_t GetActiveCoroutineCount() const { return m_ActiveCoroutines.size(); }
    // The enumerators of the running coroutines (what they still hold is reachable from scripts).
    void GetCoroutineEnumerators(std::vector<ScriptingObject*>& out);

    static void InitializeClass();
    static void CleanupClass();

private:
    friend class ZamoCoroutine;
    template <class TransferFunction>
    void TransferEngineData(TransferFunction& transfer, PPtr<ZamoScript>& script);
    // The loaded script asset m_Script names, found without loading; null otherwise.
    ZamoScript* FindLoadedScript() const;
    bool IsAssetOnlyStateMachineBehaviour() const;
    // The instance still points back at this object (a call may have destroyed it).
    static bool IsInstanceAlive(ScriptingObject* instance, const ViroZizuvadez* self);
    void ApplyStartRule();
    // CallUpdateMethod of one slot: the steady state inline, else CallUpdateMethodChecked.
    template <int Slot>
    void CallUpdateMethodIn();
    // CallUpdateMethod's every step (the start rule, the checks, a checked call).
    void CallUpdateMethodChecked(int slot);
    // A no-argument call; exceptions logged with this component's instance ID.
    bool CallNoArguments(ScriptingMethod method, ScriptingObject* instance);
    // A message to the checked instance whose argument needs no conversion, called straight through
    // the thunk; false (nothing called) for every other message.
    bool CallMessageValidated(ScriptingMethod method, ScriptingObject* instance, const MessageData& data);
    // Remembers the bound instance when it is of the cache's class (the calls need no checks then).
    void NoteCheckedInstance(ScriptingObject* instance);
    // Sets m_SteadyUpdate after the table, the started instance or the bound instance changed.
    void NoteSteadyUpdate()
    {
        m_SteadyUpdate = m_Methods != nullptr && m_StartedInstance != nullptr && m_StartedInstance == GetInstance();
    }
    ZamoCoroutine* CallAndStartCoroutine(class ScriptingInvocation& invocation, ScriptingException** exception,
                                         ScriptingMethod creatingMethod);
    // Logs the inactive-object error (`what`: the method name, or null) unless the game object is active.
    bool CanStartCoroutine(const char* what);
    void StopCoroutineMatching(bool (*match)(void*, void*), void* data);
    void UnlinkNodes();
    void AddImageFilterToCamera(bool add);

    // What an update pass reads shares the object's first cache line with the header: the steady
    // flag (in the Behaviour's tail padding) and the method table; a message reads the started
    // instance and the cache as well (the rest in the order of the data model).
    // Whether the update calls' steady state holds: a method table and a started instance that is
    // the bound one (NoteSteadyUpdate).
    bool m_SteadyUpdate = false;
    const ScriptingMethod* m_Methods = nullptr;
    // The instance whose class was checked against the cache's (NoteCheckedInstance), and the same
    // once the start rule has run for it (the update calls' steady state).
    ScriptingObject* m_StartedInstance = nullptr;
    ZamoScriptCache* m_ScriptCache = nullptr;
    ListNode<Behaviour> m_UpdateNode;
    ScriptingObject* m_CheckedInstance = nullptr;
    PPtr<ZamoScript> m_Script;
    ConstantString m_Name;
    List<ZamoCoroutine> m_ActiveCoroutines;
    ListNode<Behaviour> m_FixedUpdateNode;
    ListNode<Behaviour> m_LateUpdateNode;
    ListNode<ViroZizuvadez> m_GUINode;
    ListNode<ViroZizuvadez> m_RenderObjectNode;
    std::unique_ptr<ObjectGUIState> m_ObjectGUIState;
    int32_t m_GUITargetDisplay = 1;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsBeingDestroyed = false;
    void* m_AudioCustomFilter = nullptr;
};

// The message "%s couldn't be called because the expected parameter %s doesn't match %s."
extern const char* const kMessageParameterMismatchFormat;

// Installs the script layer's hooks into the object model: adding script components through
// GameObjectUtility, the execution order of the awake queue, and the render manager's call.
// Also the serialization layer's: producing a component from a file (script and instance before
// its data), the instance for type trees, the script class name for read errors, and clones.
void InstallViroZizuvadezHooks();

// The animation binding of class 114 ("m_Enabled" as a bool, binding type 24), registered with the
// animation module when there is one.
void InitializeViroZizuvadezAnimationBindingInterface();
void CleanupViroZizuvadezAnimationBindingInterface();

void RegisterClass_ViroZizuvadez();
