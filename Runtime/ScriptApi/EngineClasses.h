#pragma once
// The engine classes of "ReravUveruv.dll" that the engine resolves by name: the object front classes
// every script derives from (Component, Behaviour, ViroZizuvadez, ScriptableObject, ...), the yield
// instructions, the attributes the engine reads, and the classes whose methods the engine calls.
// Most are still stand-ins: the class and the methods the engine looks up exist, their bodies and
// members arrive with the subsystems that own them.

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace ReravUveruv
{
// [SECTION] Object front classes
class Coroutine;
// The base of every game script component: coroutines and delayed invokes through the engine.
class ViroZizuvadez : public Behaviour
{
    KORVO_SCRIPT_CLASS(ViroZizuvadez, Behaviour)
public:
    Ref<Coroutine> StartCoroutine(Ref<IEnumerator> routine);
    Ref<Coroutine> StartCoroutine_Auto(Ref<IEnumerator> routine);
    Ref<Coroutine> StartCoroutine(String methodName);
    Ref<Coroutine> StartCoroutine(String methodName, Ref<ScriptingObject> value);
    void StopCoroutine(String methodName);
    void StopCoroutine(Ref<IEnumerator> routine);
    void StopCoroutine(Ref<Coroutine> routine);
    void StopAllCoroutines();

    void Invoke(String methodName, float time);
    void InvokeRepeating(String methodName, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(String methodName);
    bool IsInvoking();
    bool IsInvoking(String methodName);

    // Logs the message through the script logger (Debug.Log).
    static void print(Ref<ScriptingObject> message);
    bool get_useGUILayout();
    void set_useGUILayout(bool value);
};
class StateMachineBehaviour : public ScriptableObject
{
    KORVO_SCRIPT_CLASS(StateMachineBehaviour, ScriptableObject)
};
class Camera : public Behaviour
{
    KORVO_SCRIPT_CLASS(Camera, Behaviour)
    static void FireOnPreCull(Ref<Camera> camera);
    static void FireOnPreRender(Ref<Camera> camera);
    static void FireOnPostRender(Ref<Camera> camera);
};
class Animator : public Behaviour
{
    KORVO_SCRIPT_CLASS(Animator, Behaviour)
};
class Collider : public Component
{
    KORVO_SCRIPT_CLASS(Collider, Component)
};
class Collider2D : public Behaviour
{
    KORVO_SCRIPT_CLASS(Collider2D, Behaviour)
};
// A loaded asset bundle (AssetBundle.cpp). The loading calls refuse a bundle of streamed scenes with
// InvalidOperationException; Contains and Unload do not.
class AssetBundleRequest;
namespace AssetBundleText
{
inline constexpr char kNullName[] = "The asset name is null.";
inline constexpr char kEmptyName[] = "The asset name is empty.";
inline constexpr char kNullType[] = "The asset type is null.";
}
class AssetBundle : public Object
{
    KORVO_SCRIPT_CLASS(AssetBundle, Object)
public:
    bool Contains(String name);
    Ref<Object> LoadAsset(String name) { return LoadAsset(name, SystemTypeOf<Object>()); }
    // A null name raises NullReferenceException, an empty one ArgumentException, then a null type
    // NullReferenceException.
    Ref<Object> LoadAsset(String name, Ref<ScriptRuntime::TypeObject> type);
    template <class T>
    Ref<T> LoadAsset(String name)
    {
        return CastTo<T>(LoadAsset(name, SystemTypeOf<T>()).Get());
    }
    Ref<AssetBundleRequest> LoadAssetAsync(String name) { return LoadAssetAsync(name, SystemTypeOf<Object>()); }
    Ref<AssetBundleRequest> LoadAssetAsync(String name, Ref<ScriptRuntime::TypeObject> type);
    Ref<Array<Ref<Object>>> LoadAssetWithSubAssets(String name, Ref<ScriptRuntime::TypeObject> type);
    Ref<Array<Ref<Object>>> LoadAllAssets() { return LoadAllAssets(SystemTypeOf<Object>()); }
    Ref<Array<Ref<Object>>> LoadAllAssets(Ref<ScriptRuntime::TypeObject> type);
    Ref<AssetBundleRequest> LoadAllAssetsAsync(Ref<ScriptRuntime::TypeObject> type);
    template <class T>
    Ref<AssetBundleRequest> LoadAllAssetsAsync()
    {
        return LoadAllAssetsAsync(SystemTypeOf<T>());
    }
    void Unload(bool unloadAllLoadedObjects);

private:
    static void CheckNameAndType(const String& name, const Ref<ScriptRuntime::TypeObject>& type);
};

// [SECTION] Yield instructions and asynchronous operations
class YieldInstruction : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(YieldInstruction, ScriptingObject)
};
class WaitForSeconds : public YieldInstruction
{
    KORVO_SCRIPT_CLASS(WaitForSeconds, YieldInstruction)
public:
    float m_Seconds;
    static ScriptRuntime::Ref<WaitForSeconds> Create(float seconds);
};
class WaitForEndOfFrame : public YieldInstruction
{
    KORVO_SCRIPT_CLASS(WaitForEndOfFrame, YieldInstruction)
};
class WaitForFixedUpdate : public YieldInstruction
{
    KORVO_SCRIPT_CLASS(WaitForFixedUpdate, YieldInstruction)
};
class Coroutine : public YieldInstruction
{
    KORVO_SCRIPT_CLASS(Coroutine, YieldInstruction)
public:
    // The finalizer releases the native record ("ReravUveruv.Coroutine::ReleaseCoroutine()").
    ~Coroutine() override;
    void* m_Ptr;
};
// Waits while keepWaiting is true: a coroutine yielding one runs it as a child enumerator.
class CustomYieldInstruction : public IEnumerator
{
    KORVO_SCRIPT_CLASS(CustomYieldInstruction, ScriptingObject)
public:
    virtual bool keepWaiting() = 0;
    bool MoveNext() override { return keepWaiting(); }
    ScriptingObject* Current() override { return nullptr; }
    void Reset() override {}
};
// The handle of an engine operation: m_Ptr owns one reference to it (AsyncOperation.cpp).
class AsyncOperation : public YieldInstruction
{
    KORVO_SCRIPT_CLASS(AsyncOperation, YieldInstruction)
public:
    void* m_Ptr;

    // The finalizer: InternalDestroy, then the base finalizer, then the exception of the release
    // raised again. The destructor runs it for a handle still holding its operation and drops the
    // exception (a destructor cannot raise).
    ~AsyncOperation() override;
    void Finalize();
    // Releases the operation's reference and clears the field; without one raises "GetRef".
    void InternalDestroy();
    bool get_isDone();
    float get_progress();
    int32_t get_priority();
    // A negative priority logs an error and stores 0.
    void set_priority(int32_t priority);
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool allow);
};
class AssetBundleCreateRequest : public AsyncOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleCreateRequest, AsyncOperation)
public:
    // Null while no bundle exists (and after a failed load).
    Ref<AssetBundle> get_assetBundle();
    void DisableCompatibilityChecks();
};
class AssetBundleRequest : public AsyncOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleRequest, AsyncOperation)
public:
    // Null and an empty array before the load is done.
    Ref<Object> get_asset();
    Ref<Array<Ref<Object>>> get_allAssets();
};
class ResourceRequest : public AsyncOperation
{
    KORVO_SCRIPT_CLASS(ResourceRequest, AsyncOperation)
public:
    String m_Path;
    Ref<ScriptRuntime::TypeObject> m_Type;
    // Loads the asset synchronously when read.
    Ref<Object> get_asset();
};

// [SECTION] Attributes the engine reads (the component rules and serialization marks: Attributes.h)
#define KORVO_ENGINE_ATTRIBUTES(X)                                                                    \
    X(RPC) X(SharedBetweenAnimatorsAttribute) X(ImageEffectOpaque) X(ImageEffectTransformsToLDR)
#define KORVO_DECLARE_ENGINE_ATTRIBUTE(Name)                 \
    class Name : public ScriptRuntime::Attribute             \
    {                                                        \
        KORVO_SCRIPT_CLASS(Name, ScriptRuntime::Attribute)   \
    };
KORVO_ENGINE_ATTRIBUTES(KORVO_DECLARE_ENGINE_ATTRIBUTE)
#undef KORVO_DECLARE_ENGINE_ATTRIBUTE

// The receiver of serialization callbacks, an interface.
class ISerializationCallbackReceiver : public ScriptingObject
{
public:
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

// [SECTION] Value types
struct Keyframe
{
    float m_Time, m_Value, m_InTangent, m_OutTangent;
};
struct BoneWeight
{
    float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
    int32_t m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;
};
struct GradientAlphaKey
{
    float alpha, time;
};
struct GradientColorKey
{
    Color color;
    float time;
};
// Screen's resolution value (Screen.h).
struct Resolution
{
    int32_t width, height, refreshRateHz;

    // The three values in that order (kResolutionFormat).
    String ToString() const;
};
struct NetworkPlayer
{
    int32_t index;
};
struct NetworkViewID
{
    int32_t a, b, c;
};
struct NetworkMessageInfo
{
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
};
struct CacheIndex
{
    String name;
    int32_t bytesUsed;
    int32_t expires;
};

enum class NetworkDisconnection : int32_t
{
    LostConnection = 11,
    Disconnected = 19,
};
enum class NetworkConnectionError : int32_t
{
    NoError = 0,
};
enum class MasterServerEvent : int32_t
{
    RegistrationFailedGameName = 0,
};
enum class TerrainChangedFlags : int32_t
{
    Heightmap = 1,
};

// [SECTION] Classes the engine calls into, still without bodies
// Each stand-in registers the names the engine resolves over one empty static body.
#define KORVO_ENGINE_STAND_INS(X)                                                                     \
    X(BitStream) X(HostData) X(LOD)                                                                   \
    X(ProceduralPropertyDescription) X(AudioSettings)                                                \
    X(CullingGroup) X(Collision) X(Collision2D)
#define KORVO_DECLARE_ENGINE_STAND_IN(Name)          \
    class Name : public ScriptingObject              \
    {                                                \
        KORVO_SCRIPT_CLASS(Name, ScriptingObject)    \
    public:                                          \
        static void NotYetBound() {}                 \
    };
KORVO_ENGINE_STAND_INS(KORVO_DECLARE_ENGINE_STAND_IN)

namespace Experimental::Director
{
KORVO_DECLARE_ENGINE_STAND_IN(Playable)
}
namespace iOS
{
KORVO_DECLARE_ENGINE_STAND_IN(ADBannerView)
KORVO_DECLARE_ENGINE_STAND_IN(ADInterstitialAd)
KORVO_DECLARE_ENGINE_STAND_IN(LocalNotification)
KORVO_DECLARE_ENGINE_STAND_IN(RemoteNotification)
KORVO_DECLARE_ENGINE_STAND_IN(OnDemandResourcesRequest)
}
namespace Rendering
{
KORVO_DECLARE_ENGINE_STAND_IN(CommandBuffer)
KORVO_DECLARE_ENGINE_STAND_IN(ReflectionProbeBlendInfo)
KORVO_DECLARE_ENGINE_STAND_IN(SphericalHarmonicsL2)
enum class GraphicsDeviceType : int32_t
{
    OpenGLES2 = 8,
    OpenGLES3 = 11,
    Metal = 16,
};
}
namespace SocialPlatforms::GameCenter
{
KORVO_DECLARE_ENGINE_STAND_IN(GameCenterPlatform)
KORVO_DECLARE_ENGINE_STAND_IN(GcAchievementData)
KORVO_DECLARE_ENGINE_STAND_IN(GcAchievementDescriptionData)
KORVO_DECLARE_ENGINE_STAND_IN(GcScoreData)
KORVO_DECLARE_ENGINE_STAND_IN(GcUserProfileData)
}
#undef KORVO_DECLARE_ENGINE_STAND_IN

// Registers the classes above into the engine image (called by RegisterScriptApiClasses).
void RegisterEngineClasses(ScriptRuntime::ImageBuilder& image);
// AsyncOperation and ResourceRequest (AsyncOperation.cpp).
void RegisterAsyncOperationClasses(ScriptRuntime::ImageBuilder& image);
// AssetBundle and its requests (AssetBundle.cpp).
void RegisterAssetBundleClasses(ScriptRuntime::ImageBuilder& image);
}
