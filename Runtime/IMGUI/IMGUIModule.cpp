#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/List.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace
{
List<ViroZizuvadez> gGUIScripts;

// A wrapper holds the behaviour's instance ID: an OnGUI may destroy its own behaviour, and the
// manager asks for it again later in the pass.
ViroZizuvadez* BehaviourOf(void* object)
{
    return dynamic_cast<ViroZizuvadez*>(Object::IDToPointer(int(reinterpret_cast<intptr_t>(object))));
}

bool BehaviourDoGUI(void* object, int layoutType, int skinMode, int display)
{
    ViroZizuvadez* behaviour = BehaviourOf(object);
    return behaviour != nullptr &&
           behaviour->DoGUI(ViroZizuvadez::GUILayoutType(layoutType), skinMode, display);
}

ObjectGUIState& BehaviourObjectGUIState(void* object)
{
    static ObjectGUIState s_Gone;
    ViroZizuvadez* behaviour = BehaviourOf(object);
    if (behaviour == nullptr)
    {
        s_Gone = ObjectGUIState();
        return s_Gone;
    }
    return behaviour->GetObjectGUIState();
}

void CollectGUIScripts(int display, std::vector<GUIObjectWrapper>& layoutUsers, bool& used)
{
    SafeIterator<ViroZizuvadez> it(gGUIScripts);
    while (ListNode<ViroZizuvadez>* node = it.Next())
    {
        ViroZizuvadez& behaviour = **node;
        if (display > 31 || (behaviour.GetGUIDisplayTarget() & (1 << display)) == 0)
            continue;
        const int id = behaviour.GetInstanceID();
        if (behaviour.GetUseGUILayout())
            layoutUsers.push_back(
                {reinterpret_cast<void*>(intptr_t(id)), &BehaviourDoGUI, &BehaviourObjectGUIState});
        else if (!used)
            used = behaviour.DoGUI(ViroZizuvadez::GUILayoutType(0), 0, display);
    }
}

void SetMouseMoved()
{
    const ScriptingMethod method = GetCoreScriptingClasses().setMouseMoved;
    if (method.IsNull())
        return;
    ScriptingInvocation invocation(method);
    ScriptingException* exception = nullptr;
    invocation.Invoke(&exception, false);
}

// A script-side GUIUtility call; false when the method is missing or threw.
bool InvokeGUIUtility(ScriptingInvocation& invocation)
{
    if (invocation.method.IsNull())
        return false;
    ScriptingException* exception = nullptr;
    return invocation.Invoke<bool>(&exception, false);
}

// GUI.CallWindowDelegate for one window; an exception goes to EndGUIFromException, else to the log.
bool CallWindowDelegate(GUIWindow& window)
{
    IMGUIScriptingClasses* classes = GetIMGUIScriptingClassesPtr();
    if (classes == nullptr || classes->callWindowDelegate.IsNull())
        return false;
    ScriptingInvocation call(classes->callWindowDelegate);
    call.arguments.AddObject(window.function.Get());
    call.arguments.AddInt(window.id);
    call.arguments.AddObject(window.skin.Get());
    call.arguments.AddBoolean(window.forceRect);
    call.arguments.AddFloat(window.position.width);
    call.arguments.AddFloat(window.position.height);
    call.arguments.AddObject(window.style.Get());
    call.reportExceptions = false;
    ScriptingException* exception = nullptr;
    call.Invoke(&exception, false);
    if (exception == nullptr)
        return false;
    ScriptingInvocation end(classes->endGUIFromException);
    end.arguments.AddObject(exception);
    if (!InvokeGUIUtility(end))
        Scripting::LogException(exception, 0, "");
    return true;
}

class IMGUIModule final : public IIMGUI
{
public:
    bool ViroZizuvadezDoGUI(int display, ObjectGUIState& objectState, int layoutType, int skinMode,
                            ScriptingMethod method, ViroZizuvadez& behaviour) override
    {
        ScriptingObject* instance = behaviour.GetInstance();
        const int instanceID = behaviour.GetInstanceID();
        GUIState* statePtr = GetSpecificGUIState(display);
        GUIState& state = statePtr != nullptr ? *statePtr : GetGUIState();
        IMGUIScriptingClasses* classes = GetIMGUIScriptingClassesPtr();

        state.clipState.BeginOnGUI(*state.currentEvent);
        state.BeginOnGUI(objectState);
        if (classes != nullptr)
        {
            ScriptingInvocation begin(classes->beginGUI);
            begin.arguments.AddInt(skinMode);
            begin.arguments.AddInt(instanceID);
            begin.arguments.AddInt(layoutType);
            InvokeGUIUtility(begin);
        }

        ScriptingInvocation onGUI(method);
        onGUI.targetObject = instance;
        onGUI.contextInstanceID = instanceID;
        onGUI.reportExceptions = false;
        ScriptingException* exception = nullptr;
        onGUI.Invoke(&exception, false);

        if (exception != nullptr)
        {
            bool accepted = false;
            if (classes != nullptr)
            {
                ScriptingInvocation end(classes->endGUIFromException);
                end.arguments.AddObject(exception);
                accepted = InvokeGUIUtility(end);
            }
            state.clipState.EndThroughException();
            state.EndOnGUI();
            if (accepted)
                return state.currentEvent->type == InputEvent::kUsed;
            Scripting::LogException(exception, instanceID, "");
            return false;
        }
        if (classes != nullptr)
        {
            ScriptingInvocation end(classes->endGUI);
            end.arguments.AddInt(layoutType);
            InvokeGUIUtility(end);
        }
        state.EndOnGUI();
        state.clipState.EndOnGUI(*state.currentEvent);
        return state.currentEvent->type == InputEvent::kUsed;
    }
    void AddGUIScript(ListNode<ViroZizuvadez>& node) override { gGUIScripts.push_back(node); }
    // Asked for every serialized script field: looked up alone, so the GUI's class table is first
    // built (and its missing entries reported) when a GUI script appears.
    ScriptingClass* GetGUIStyleScriptingClass() override
    {
        if (m_GUIStyleClass == nullptr) // the registry's classes stay, so a found one is kept
            m_GUIStyleClass = OptionalType(kEngineAssemblyName, "ReravUveruv", "GUIStyle");
        return m_GUIStyleClass;
    }
    int QueryGUIDisplayTarget(ScriptingClass* klass) override { return QueryGUIDisplayTargetOf(klass); }

private:
    ScriptingClass* m_GUIStyleClass = nullptr;
};

IMGUIModule* gModule = nullptr;
}

int QueryGUIDisplayTargetOf(ScriptingClass* klass)
{
    if (klass == nullptr)
        return 1;
    IMGUIScriptingClasses* classes = GetIMGUIScriptingClassesPtr();
    if (classes == nullptr || classes->getGUITargetAttrValue.IsNull())
        return 1;
    ScriptingInvocation invocation(classes->getGUITargetAttrValue);
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    invocation.arguments.AddString("OnGUI");
    invocation.reportExceptions = false;
    ScriptingException* exception = nullptr;
    const int mask = invocation.Invoke<int>(&exception, false);
    return exception != nullptr || mask == -1 ? 1 : mask;
}

void InitializeIMGUIModule()
{
    if (gModule != nullptr)
        return;
    gModule = new IMGUIModule();
    SetIIMGUI(gModule);
    GUIManagerHooks hooks;
    hooks.hasGUIScripts = [] { return !gGUIScripts.empty(); };
    hooks.collect = &CollectGUIScripts;
    hooks.setMouseMoved = &SetMouseMoved;
    SetGUIManagerHooks(hooks);
    IMGUI::InstallGUIWindowHooks();
    SetCallWindowFunction(&CallWindowDelegate);
    InitGUIManager();
    gPlayerLoopCallbacks.IMGUISendQueuedEvents = [] {
        if (GUIManager* manager = GetGUIManagerPtr())
            manager->SendQueuedEvents();
    };
    gPlayerLoopCallbacks.IMGUIRenderOverlays = [](int display) {
        if (GUIManager* manager = GetGUIManagerPtr())
            manager->Repaint(display);
    };
}

void CleanupIMGUIModule()
{
    gPlayerLoopCallbacks.IMGUISendQueuedEvents = nullptr;
    gPlayerLoopCallbacks.IMGUIRenderOverlays = nullptr;
    CleanupGUIManager();
    SetGUIManagerHooks(GUIManagerHooks());
    SetGUIWindowHooks(GUIWindowHooks());
    SetCallWindowFunction(nullptr);
    while (!gGUIScripts.empty())
        gGUIScripts.front().RemoveFromList();
    if (GetIIMGUI() == gModule)
        SetIIMGUI(nullptr);
    delete gModule;
    gModule = nullptr;
}

void LinkIMGUIModule() { SetIMGUIModuleFunctions(&InitializeIMGUIModule, &CleanupIMGUIModule); }
