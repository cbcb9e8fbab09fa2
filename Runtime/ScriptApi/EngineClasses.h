#pragma once
// The engine classes of "ReravUveruv.dll" that the engine resolves by name: the object front classes
// every script derives from (Component, Behaviour, ViroZizuvadez, ScriptableObject, ...), the yield
// instructions, the attributes the engine reads, and the classes whose methods the engine calls.
// Most are still stand-ins: the class and the methods the engine looks up exist, their bodies and
// members arrive with the subsystems that own them.

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"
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
class Texture : public Object
{
    KORVO_SCRIPT_CLASS(Texture, Object)
};
class RenderTexture : public Texture
{
    KORVO_SCRIPT_CLASS(RenderTexture, Texture)
};
class Texture2D : public Texture
{
    KORVO_SCRIPT_CLASS(Texture2D, Texture)
};
class AssetBundle : public Object
{
    KORVO_SCRIPT_CLASS(AssetBundle, Object)
};
// No members yet: renderers hand meshes over by reference.
class Mesh : public Object
{
    KORVO_SCRIPT_CLASS(Mesh, Object)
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
class AsyncOperation : public YieldInstruction
{
    KORVO_SCRIPT_CLASS(AsyncOperation, YieldInstruction)
public:
    void* m_Ptr;
};
class AssetBundleCreateRequest : public AsyncOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleCreateRequest, AsyncOperation)
};
class AssetBundleRequest : public AsyncOperation
{
    KORVO_SCRIPT_CLASS(AssetBundleRequest, AsyncOperation)
};
class ResourceRequest : public AsyncOperation
{
    KORVO_SCRIPT_CLASS(ResourceRequest, AsyncOperation)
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
struct Resolution
{
    int32_t m_Width, m_Height, m_RefreshRate;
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
    X(ProceduralPropertyDescription) X(Application) X(AudioSettings)                                  \
    X(CullingGroup) X(Display) X(SendMouseEvents) X(Collision) X(Collision2D)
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
}
