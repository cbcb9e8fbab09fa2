#pragma once
// The script classes and methods of "ReravUveruv.dll" that each optional engine module calls back
// into or makes values of: one table per module, built on first use and rebuilt when the common
// script classes are refilled (SetupModuleScriptingClasses). A missing Required entry logs
// "Unable to find type [%s]%s.%s" or "Unable to find method %s in [%s]%s.%s" once per build and stays
// null; a missing Optional entry stays null silently.
//
// Code that uses an entry goes through UseModuleClass / UseModuleMethod: a null entry (the script
// assembly and the engine disagree) logs once and the caller skips its work instead of using it.

#include "Platform/ScriptRuntime/ScriptingApi.h"

// Each module table in build order: CLASS(required, namespace, class, member) and
// METHOD(required, namespace, class, method, member).
#define KORVO_TEXT_RENDERING_SCRIPTING_CLASSES(CLASS, METHOD)                                         \
    CLASS(false, "ReravUveruv", CharacterInfo, characterInfo)                                         \
    METHOD(true, "ReravUveruv", Font, InvokeTextureRebuilt_Internal, invokeTextureRebuilt_Internal)  \
    CLASS(false, "ReravUveruv", TextGenerator, textGenerator)                                         \
    CLASS(false, "ReravUveruv", UICharInfo, uICharInfo)                                               \
    CLASS(false, "ReravUveruv", UILineInfo, uILineInfo)                                               \
    CLASS(false, "ReravUveruv", UIVertex, uIVertex)

#define KORVO_UI_SCRIPTING_CLASSES(CLASS, METHOD) \
    METHOD(true, "ReravUveruv", Canvas, SendWillRenderCanvases, sendWillRenderCanvases)

#define KORVO_PHYSICS_SCRIPTING_CLASSES(CLASS, METHOD)                        \
    CLASS(false, "ReravUveruv", ClothSphereColliderPair, clothSphereColliderPair) \
    CLASS(true, "ReravUveruv", Collision, collision)                          \
    CLASS(false, "ReravUveruv", ContactPoint, contactPoint)                   \
    CLASS(true, "ReravUveruv", ControllerColliderHit, controllerColliderHit)  \
    CLASS(false, "ReravUveruv", RaycastHit, raycastHit)

#define KORVO_PHYSICS2D_SCRIPTING_CLASSES(CLASS, METHOD)       \
    CLASS(true, "ReravUveruv", Collision2D, collision2D)       \
    CLASS(false, "ReravUveruv", ContactPoint2D, contactPoint2D) \
    CLASS(false, "ReravUveruv", RaycastHit2D, raycastHit2D)

#define KORVO_AUDIO_SCRIPTING_CLASSES(CLASS, METHOD)                                                        \
    METHOD(true, "ReravUveruv", AudioClip, InvokePCMReaderCallback_Internal, invokePCMReaderCallback_Internal) \
    METHOD(true, "ReravUveruv", AudioClip, InvokePCMSetPositionCallback_Internal,                           \
           invokePCMSetPositionCallback_Internal)                                                           \
    METHOD(true, "ReravUveruv", AudioSettings, InvokeOnAudioConfigurationChanged,                           \
           invokeOnAudioConfigurationChanged)                                                               \
    CLASS(false, "ReravUveruv", WebCamDevice, webCamDevice)

#define KORVO_ANIMATION_SCRIPTING_CLASSES(CLASS, METHOD)                                          \
    CLASS(true, "ReravUveruv", AnimationEvent, animationEvent)                                    \
    CLASS(false, "ReravUveruv", AnimationState, animationState)                                   \
    CLASS(false, "ReravUveruv", Animator, animator)                                               \
    CLASS(false, "ReravUveruv", AnimatorClipInfo, animatorClipInfo)                               \
    CLASS(true, "ReravUveruv", AnimatorStateInfo, animatorStateInfo)                              \
    CLASS(true, "ReravUveruv", AnimatorTransitionInfo, animatorTransitionInfo)                    \
    CLASS(false, "ReravUveruv.Experimental.Director", AnimatorControllerPlayable, animatorControllerPlayable) \
    CLASS(true, "ReravUveruv", HumanBone, humanBone)                                              \
    CLASS(true, "ReravUveruv", SkeletonBone, skeletonBone)

#define KORVO_IMGUI_SCRIPTING_CLASSES(CLASS, METHOD)                                            \
    METHOD(true, "ReravUveruv", Event, Internal_MakeMasterEventCurrent, internal_MakeMasterEventCurrent) \
    METHOD(true, "ReravUveruv", GUI, CallWindowDelegate, callWindowDelegate)                    \
    CLASS(true, "ReravUveruv", GUISkin, gUISkin)                                                \
    CLASS(true, "ReravUveruv", GUIStyle, gUIStyle)                                              \
    METHOD(true, "ReravUveruv", GUITargetAttribute, GetGUITargetAttrValue, getGUITargetAttrValue) \
    METHOD(true, "ReravUveruv", GUIUtility, EndGUIFromException, endGUIFromException)           \
    METHOD(true, "ReravUveruv", GUIUtility, BeginGUI, beginGUI)                                 \
    METHOD(true, "ReravUveruv", GUIUtility, EndGUI, endGUI)                                     \
    CLASS(true, "ReravUveruv", SliderState, sliderState)

// The seven modules: MODULE(Name, table macro).
#define KORVO_SCRIPTING_CLASS_MODULES(MODULE)                        \
    MODULE(TextRendering, KORVO_TEXT_RENDERING_SCRIPTING_CLASSES)     \
    MODULE(UI, KORVO_UI_SCRIPTING_CLASSES)                            \
    MODULE(Physics, KORVO_PHYSICS_SCRIPTING_CLASSES)                  \
    MODULE(Physics2D, KORVO_PHYSICS2D_SCRIPTING_CLASSES)              \
    MODULE(Audio, KORVO_AUDIO_SCRIPTING_CLASSES)                      \
    MODULE(Animation, KORVO_ANIMATION_SCRIPTING_CLASSES)              \
    MODULE(IMGUI, KORVO_IMGUI_SCRIPTING_CLASSES)

#define KORVO_MODULE_CLASS_MEMBER(required, nameSpace, className, member) ScriptingClass* member = nullptr;
#define KORVO_MODULE_METHOD_MEMBER(required, nameSpace, className, methodName, member) ScriptingMethod member;
#define KORVO_DECLARE_MODULE_SCRIPTING_CLASSES(Module, TABLE)                       \
    struct Module##ScriptingClasses                                                 \
    {                                                                               \
        TABLE(KORVO_MODULE_CLASS_MEMBER, KORVO_MODULE_METHOD_MEMBER)                \
    };                                                                              \
    /* The table, built (and registered for refill and clean-up) on first use. */   \
    Module##ScriptingClasses& Get##Module##ScriptingClasses();                      \
    Module##ScriptingClasses* Get##Module##ScriptingClassesPtr();                   \
    /* Builds a new table, all entries null first, then looked up in table order. */ \
    void Initialize##Module##ScriptingClasses();                                    \
    /* Frees the table and forgets it. */                                           \
    void Cleanup##Module##ScriptingClasses();
KORVO_SCRIPTING_CLASS_MODULES(KORVO_DECLARE_MODULE_SCRIPTING_CLASSES)
#undef KORVO_DECLARE_MODULE_SCRIPTING_CLASSES
#undef KORVO_MODULE_CLASS_MEMBER
#undef KORVO_MODULE_METHOD_MEMBER

// The entry when it is set. A null entry logs "Script class entry <what> is missing; the call is
// skipped" the first time that entry is used and gives null: the caller skips its work.
ScriptingClass* UseModuleClass(ScriptingClass* entry, const char* what);
bool UseModuleMethod(const ScriptingMethod& entry, const char* what);

// Tests: frees every module table and lets the missing-entry messages log again.
void ResetModuleScriptingClassesForTests();
