#pragma once
// The script classes and methods the engine calls, resolved once by name into tables of handles:
// the core table of the engine image ("ReravUveruv.dll"), CommonScriptingClasses of the class library,
// and the tables the optional engine modules fill through SetupModuleScriptingClasses.

#include "Platform/ScriptRuntime/ScriptingApi.h"

// The core table in build order: CLASS(required, namespace, class, member) and
// METHOD(required, namespace, class, method, member). A class with both kinds of entry has its class
// member first, then its methods in order.
#define KORVO_CORE_SCRIPTING_CLASSES(CLASS, METHOD) \
    CLASS(false, "ReravUveruv", _AndroidJNIHelper, androidJNIHelperPrivate) \
    CLASS(false, "ReravUveruv", AndroidJNIHelper, androidJNIHelper) \
    CLASS(true, "ReravUveruv", AnimationCurve, animationCurve) \
    CLASS(false, "ReravUveruv", Animator, animator) \
    METHOD(true, "ReravUveruv", Application, CallLogCallback, callLogCallback) \
    CLASS(true, "ReravUveruv", AssemblyIsEditorAssembly, assemblyIsEditorAssembly) \
    CLASS(true, "ReravUveruv", AssetBundleCreateRequest, assetBundleCreateRequest) \
    CLASS(true, "ReravUveruv", AssetBundleRequest, assetBundleRequest) \
    CLASS(true, "ReravUveruv", AsyncOperation, asyncOperation) \
    METHOD(true, "ReravUveruv", AttributeHelperEngine, CheckIsEditorScript, checkIsEditorScript) \
    METHOD(true, "ReravUveruv", AttributeHelperEngine, GetParentTypeDisallowingMultipleInclusion, getParentTypeDisallowingMultipleInclusion) \
    METHOD(true, "ReravUveruv", AttributeHelperEngine, GetRequiredComponents, getRequiredComponents) \
    METHOD(true, "ReravUveruv", AudioSettings, InvokeOnAudioConfigurationChanged, invokeOnAudioConfigurationChanged) \
    CLASS(true, "ReravUveruv", BitStream, bitStream) \
    CLASS(false, "ReravUveruv", BoneWeight, boneWeight) \
    CLASS(false, "ReravUveruv", Bounds, bounds) \
    CLASS(false, "ReravUveruv", CacheIndex, cacheIndex) \
    CLASS(false, "ReravUveruv", Camera, camera) \
    METHOD(true, "ReravUveruv", Camera, FireOnPostRender, fireOnPostRender) \
    METHOD(true, "ReravUveruv", Camera, FireOnPreCull, fireOnPreCull) \
    METHOD(true, "ReravUveruv", Camera, FireOnPreRender, fireOnPreRender) \
    CLASS(false, "ReravUveruv", Color, color) \
    CLASS(false, "ReravUveruv", Color32, color32) \
    CLASS(true, "ReravUveruv", Component, component) \
    CLASS(true, "ReravUveruv", Coroutine, coroutine) \
    METHOD(true, "ReravUveruv", CullingGroup, SendEvents, sendEvents) \
    CLASS(false, "ReravUveruv", Display, display) \
    METHOD(true, "ReravUveruv", Display, FireDisplaysUpdated, fireDisplaysUpdated) \
    METHOD(true, "ReravUveruv", Display, RecreateDisplayList, recreateDisplayList) \
    CLASS(true, "ReravUveruv.Experimental.Director", Playable, playable) \
    CLASS(true, "ReravUveruv", Gradient, gradient) \
    CLASS(false, "ReravUveruv", GradientAlphaKey, gradientAlphaKey) \
    CLASS(false, "ReravUveruv", GradientColorKey, gradientColorKey) \
    CLASS(false, "ReravUveruv", HideInInspector, hideInInspector) \
    CLASS(true, "ReravUveruv", HostData, hostData) \
    CLASS(false, "ReravUveruv", ImageEffectOpaque, imageEffectOpaque) \
    CLASS(false, "ReravUveruv", ImageEffectTransformsToLDR, imageEffectTransformsToLDR) \
    CLASS(true, "ReravUveruv.iOS", ADBannerView, adBannerView) \
    METHOD(true, "ReravUveruv.iOS", ADBannerView, FireBannerFailedToLoad, fireBannerFailedToLoad) \
    METHOD(true, "ReravUveruv.iOS", ADBannerView, FireBannerWasClicked, fireBannerWasClicked) \
    METHOD(true, "ReravUveruv.iOS", ADBannerView, FireBannerWasLoaded, fireBannerWasLoaded) \
    CLASS(true, "ReravUveruv.iOS", ADInterstitialAd, adInterstitialAd) \
    METHOD(true, "ReravUveruv.iOS", ADInterstitialAd, FireInterstitialWasLoaded, fireInterstitialWasLoaded) \
    METHOD(true, "ReravUveruv.iOS", ADInterstitialAd, FireInterstitialWasViewed, fireInterstitialWasViewed) \
    CLASS(true, "ReravUveruv.iOS", LocalNotification, localNotification) \
    CLASS(false, "ReravUveruv.iOS", OnDemandResourcesRequest, onDemandResourcesRequest) \
    CLASS(true, "ReravUveruv.iOS", RemoteNotification, remoteNotification) \
    CLASS(true, "ReravUveruv", ISerializationCallbackReceiver, iSerializationCallbackReceiver) \
    METHOD(false, "ReravUveruv", ISerializationCallbackReceiver, OnAfterDeserialize, onAfterDeserialize) \
    METHOD(false, "ReravUveruv", ISerializationCallbackReceiver, OnBeforeSerialize, onBeforeSerialize) \
    CLASS(true, "ReravUveruv", Keyframe, keyframe) \
    CLASS(false, "ReravUveruv", LayerMask, layerMask) \
    CLASS(false, "ReravUveruv", LOD, lod) \
    CLASS(false, "ReravUveruv", Matrix4x4, matrix4x4) \
    CLASS(true, "ReravUveruv", ViroZizuvadez, viroZizuvadez) \
    CLASS(true, "ReravUveruv", NetworkMessageInfo, networkMessageInfo) \
    CLASS(true, "ReravUveruv", NetworkPlayer, networkPlayer) \
    CLASS(true, "ReravUveruv", NetworkViewID, networkViewID) \
    CLASS(true, "ReravUveruv", Object, object) \
    CLASS(false, "ReravUveruv", ProceduralPropertyDescription, proceduralPropertyDescription) \
    CLASS(false, "ReravUveruv", Quaternion, quaternion) \
    CLASS(false, "ReravUveruv", Rect, rect) \
    CLASS(false, "ReravUveruv", RectOffset, rectOffset) \
    METHOD(true, "ReravUveruv", RectTransform, SendReapplyDrivenProperties, sendReapplyDrivenProperties) \
    CLASS(false, "ReravUveruv.Rendering", CommandBuffer, commandBuffer) \
    CLASS(false, "ReravUveruv.Rendering", GraphicsDeviceType, graphicsDeviceType) \
    CLASS(false, "ReravUveruv.Rendering", ReflectionProbeBlendInfo, reflectionProbeBlendInfo) \
    CLASS(false, "ReravUveruv.Rendering", SphericalHarmonicsL2, sphericalHarmonicsL2) \
    CLASS(false, "ReravUveruv", RenderTexture, renderTexture) \
    CLASS(false, "ReravUveruv", Resolution, resolution) \
    CLASS(true, "ReravUveruv", ResourceRequest, resourceRequest) \
    CLASS(true, "ReravUveruv", RPC, rpc) \
    CLASS(true, "ReravUveruv", ScriptableObject, scriptableObject) \
    METHOD(true, "ReravUveruv", SendMouseEvents, DoSendMouseEvents, doSendMouseEvents) \
    METHOD(true, "ReravUveruv", SendMouseEvents, SetMouseMoved, setMouseMoved) \
    CLASS(true, "ReravUveruv.Serialization", FormerlySerializedAsAttribute, formerlySerializedAsAttribute) \
    CLASS(true, "ReravUveruv", SerializeField, serializeField) \
    CLASS(true, "ReravUveruv", SerializePrivateVariables, serializePrivateVariables) \
    CLASS(true, "ReravUveruv", SetupCoroutine, setupCoroutine) \
    METHOD(true, "ReravUveruv", SetupCoroutine, InvokeMember, invokeMember) \
    METHOD(true, "ReravUveruv", SetupCoroutine, InvokeMoveNext, invokeMoveNext) \
    CLASS(true, "ReravUveruv", SharedBetweenAnimatorsAttribute, sharedBetweenAnimatorsAttribute) \
    CLASS(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, gameCenterPlatform) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, AchievementCallbackWrapper, achievementCallbackWrapper) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, AuthenticateCallbackWrapper, authenticateCallbackWrapper) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, ClearAchievementDescriptions, clearAchievementDescriptions) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, ClearFriends, clearFriends) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, ClearUsers, clearUsers) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, LeaderboardCallbackWrapper, leaderboardCallbackWrapper) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, PopulateLocalUser, populateLocalUser) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, ProgressCallbackWrapper, progressCallbackWrapper) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, SafeSetUserImage, safeSetUserImage) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, ScoreCallbackWrapper, scoreCallbackWrapper) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, ScoreLoaderCallbackWrapper, scoreLoaderCallbackWrapper) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, SetAchievementDescription, setAchievementDescription) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, SetAchievementDescriptionImage, setAchievementDescriptionImage) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, SetFriendImage, setFriendImage) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, SetFriends, setFriends) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, SetUser, setUser) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, SetUserImage, setUserImage) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, TriggerAchievementDescriptionCallback, triggerAchievementDescriptionCallback) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, TriggerFriendsCallbackWrapper, triggerFriendsCallbackWrapper) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, TriggerResetAchievementCallback, triggerResetAchievementCallback) \
    METHOD(true, "ReravUveruv.SocialPlatforms.GameCenter", GameCenterPlatform, TriggerUsersCallbackWrapper, triggerUsersCallbackWrapper) \
    CLASS(true, "ReravUveruv.SocialPlatforms.GameCenter", GcAchievementData, gcAchievementData) \
    CLASS(true, "ReravUveruv.SocialPlatforms.GameCenter", GcAchievementDescriptionData, gcAchievementDescriptionData) \
    CLASS(true, "ReravUveruv.SocialPlatforms.GameCenter", GcScoreData, gcScoreData) \
    CLASS(true, "ReravUveruv.SocialPlatforms.GameCenter", GcUserProfileData, gcUserProfileData) \
    METHOD(true, "ReravUveruv", StackTraceUtility, ExtractStackTrace, extractStackTrace) \
    METHOD(true, "ReravUveruv", StackTraceUtility, PostprocessStacktrace, postprocessStacktrace) \
    METHOD(true, "ReravUveruv", StackTraceUtility, ExtractStringFromExceptionInternal, extractStringFromExceptionInternal) \
    METHOD(true, "ReravUveruv", StackTraceUtility, SetProjectFolder, setProjectFolder) \
    CLASS(true, "ReravUveruv", StateMachineBehaviour, stateMachineBehaviour) \
    METHOD(true, "ReravUveruv", UnhandledExceptionHandler, RegisterUECatcher, registerUECatcher) \
    CLASS(true, "ReravUveruv", KorvoException, korvoException) \
    CLASS(false, "ReravUveruv", Vector2, vector2) \
    CLASS(false, "ReravUveruv", Vector3, vector3) \
    CLASS(false, "ReravUveruv", Vector4, vector4) \
    CLASS(true, "ReravUveruv", WaitForEndOfFrame, waitForEndOfFrame) \
    CLASS(true, "ReravUveruv", WaitForFixedUpdate, waitForFixedUpdate) \
    CLASS(true, "ReravUveruv", WaitForSeconds, waitForSeconds) \
    CLASS(false, "ReravUveruv", WWW, www)

struct CoreScriptingClasses
{
#define KORVO_CORE_CLASS_MEMBER(required, nameSpace, className, member) ScriptingClass* member = nullptr;
#define KORVO_CORE_METHOD_MEMBER(required, nameSpace, className, methodName, member) ScriptingMethod member;
    KORVO_CORE_SCRIPTING_CLASSES(KORVO_CORE_CLASS_MEMBER, KORVO_CORE_METHOD_MEMBER)
#undef KORVO_CORE_CLASS_MEMBER
#undef KORVO_CORE_METHOD_MEMBER
};

// One entry of the core table as data (null method: a class entry).
struct CoreScriptingClassEntry
{
    bool required;
    const char* nameSpace;
    const char* className;
    const char* methodName;
};
const int kCoreScriptingClassEntryCount = 122;
extern const CoreScriptingClassEntry kCoreScriptingClassEntries[kCoreScriptingClassEntryCount];

// The class library's classes and methods the engine needs, in member order.
struct CommonScriptingClasses
{
    ScriptingImage* engineImage = nullptr;
    ScriptingClass* enumClass = nullptr;
    ScriptingClass* iEnumerator = nullptr;
    ScriptingClass* systemObject = nullptr;
    ScriptingClass* intPtr = nullptr;
    ScriptingClass* uInt16 = nullptr;
    ScriptingClass* uInt32 = nullptr;
    ScriptingClass* int16 = nullptr;
    ScriptingClass* int64 = nullptr;
    ScriptingClass* boolean = nullptr;
    ScriptingClass* multicastDelegate = nullptr;
    ScriptingClass* hashtable = nullptr;
    ScriptingClass* arrayList = nullptr;
    ScriptingClass* dateTime = nullptr;
    ScriptingClass* iDictionary = nullptr;
    ScriptingClass* iList = nullptr;
    ScriptingClass* byteClass = nullptr;
    ScriptingClass* charClass = nullptr;
    ScriptingClass* int32 = nullptr;
    ScriptingClass* string = nullptr;
    ScriptingClass* floatSingle = nullptr;
    ScriptingClass* floatSingleArray = nullptr; // the rank-1 array class of floatSingle
    ScriptingClass* floatDouble = nullptr;
    ScriptingMethod iEnumeratorMoveNext;
    ScriptingMethod iEnumeratorGetCurrent;
    ScriptingMethod iDisposableDispose;
};

// Null when absent.
ScriptingClass* OptionalType(const char* assemblyName, const char* nameSpace, const char* name);
// As OptionalType; a missing class logs "Unable to find type [assembly]namespace.name".
ScriptingClass* RequireType(const char* assemblyName, const char* nameSpace, const char* name);
// The first method of the name with any parameter count, base classes included; the null method
// when the class or the method is absent.
ScriptingMethod OptionalMethod(const char* assemblyName, const char* nameSpace, const char* className,
                               const char* methodName);
// As OptionalMethod; a missing method logs "Unable to find method m in [assembly]namespace.class".
ScriptingMethod RequireMethod(const char* assemblyName, const char* nameSpace, const char* className,
                              const char* methodName);

// Records a module's fill and clear functions (at most 64 of each).
void SetupModuleScriptingClasses(void (*fill)(), void (*clear)());

// The core table, built on the first request.
const CoreScriptingClasses& GetCoreScriptingClasses();
// Builds a new table, current before its first lookup, and fills it in table order.
void InitializeCoreScriptingClasses();
void CleanupCoreScriptingClasses();

// Runs the module fill functions, then fills `classes`.
void FillCommonScriptingClasses(CommonScriptingClasses& classes);

// Tests: forgets the tables and the recorded module functions.
void ResetCoreScriptingClassesForTests();
