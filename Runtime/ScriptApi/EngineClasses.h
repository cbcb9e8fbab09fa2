#pragma once
// The engine classes of "ReravUveruv.dll" that the engine resolves by name: the object front classes
// every script derives from (Component, Behaviour, ViroZizuvadez, ScriptableObject, ...), the yield
// instructions, the attributes the engine reads, and the classes whose methods the engine calls.
// Classes the engine only resolves by name carry the members their engine side gives them.

#include "Runtime/ScriptApi/Animator.h"
#include "Runtime/ScriptApi/AnimatorValues.h"
#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Mesh.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Playable.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <string>
#include <vector>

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
class RenderTexture;
enum class RenderingPath : int32_t
{
    UsePlayerSettings = -1,
    VertexLit = 0,
    Forward = 1,
    DeferredLighting = 2,
    DeferredShading = 3,
};
enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};
enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
    MotionVectors = 4,
};
// The script front of the engine camera (Camera.cpp): every member but the callbacks is an internal
// call.
class Camera : public Behaviour
{
    KORVO_SCRIPT_CLASS(Camera, Behaviour)
public:
    using CameraCallback = ScriptRuntime::Delegate<void(Ref<Camera>)>;
    // Null until a script assigns or combines a callback; the engine fires them through the Fire
    // methods, each invoking its delegate (combined ones in combine order) when it is not null.
    static CameraCallback onPreCull;
    static CameraCallback onPreRender;
    static CameraCallback onPostRender;
    static void FireOnPreCull(Ref<Camera> camera);
    static void FireOnPreRender(Ref<Camera> camera);
    static void FireOnPostRender(Ref<Camera> camera);

    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    float get_farClipPlane();
    void set_renderingPath(RenderingPath value);
    // Whether the camera renders in HDR now (not the stored flag).
    bool get_hdr();
    float get_orthographicSize();
    void set_orthographicSize(float value);
    int32_t get_opaqueSortMode();
    float get_depth();
    float get_aspect();
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    Color get_backgroundColor();
    void set_backgroundColor(Color value);
    Rect get_pixelRect();
    Ref<RenderTexture> get_targetTexture();
    // A null or destroyed texture clears the target.
    void set_targetTexture(Ref<RenderTexture> texture);
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();
    Matrix4x4 get_worldToCameraMatrix();
    Matrix4x4 get_projectionMatrix();
    void set_projectionMatrix(Matrix4x4 value);
    void ResetProjectionMatrix();
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);
    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    // z of the position is ignored.
    Ray ScreenPointToRay(Vector3 position);
    static Ref<Camera> get_main();
    static Ref<Camera> get_current();
    static Ref<Array<Ref<Camera>>> get_allCameras();
    static int32_t get_allCamerasCount();
    // Fills cameras (nulls after the cameras) and returns the count; a null array raises
    // NullReferenceException, a short one ArgumentException.
    static int32_t GetAllCameras(Ref<Array<Ref<Camera>>> cameras);
    void Render();
    void set_useOcclusionCulling(bool value);
    // A null or destroyed source logs an error and copies nothing.
    void CopyFrom(Ref<Camera> other);
    DepthTextureMode get_depthTextureMode();
    void set_depthTextureMode(DepthTextureMode value);
    // The object the ray hits on the camera's culling and event masks (the mask argument is not used).
    Ref<GameObject> RaycastTry(Ray ray, float distance, int32_t layerMask);
    Ref<GameObject> RaycastTry2D(Ray ray, float distance, int32_t layerMask);
};
// A layer of the camera's lens flares: a marker behaviour.
class FlareLayer : public Behaviour
{
    KORVO_SCRIPT_CLASS(FlareLayer, Behaviour)
};
// A legacy GUI element: the base of the element classes, which are not built here.
class GUIElement : public Behaviour
{
    KORVO_SCRIPT_CLASS(GUIElement, Behaviour)
};
// The legacy GUI layer of a camera's game object.
class GUILayer : public Behaviour
{
    KORVO_SCRIPT_CLASS(GUILayer, Behaviour)
public:
    // The element under the screen position's x and y, or null.
    Ref<GUIElement> HitTest(Vector3 screenPosition);
    // The game object of that element, or null (the mouse events' GUI-layer channel).
    Ref<GameObject> HitTestGameObject(Vector3 screenPosition);
};
struct CullingGroupEvent
{
    int32_t m_Index;
    uint8_t m_PrevState;
    uint8_t m_ThisState;
};
// The script handle of an engine culling group (m_Ptr, which it owns) and its state-change delegate.
class CullingGroup : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CullingGroup, ScriptingObject)
public:
    using StateChanged = ScriptRuntime::Delegate<void(CullingGroupEvent)>;
    void* m_Ptr;
    StateChanged m_OnStateChanged;

    // The finaliser: FinalizerFailure when the group was not disposed; its exception is dropped (a
    // destructor cannot raise).
    ~CullingGroup() override;
    // Frees the engine group and clears m_Ptr; a second call does nothing.
    void Dispose();
    void FinalizerFailure();
    // Called by the engine: each of count events to the delegate, read again before every further
    // event (a delegate cleared meanwhile raises NullReferenceException).
    static void SendEvents(Ref<CullingGroup> group, void* events, int32_t count);
};
// Camera, its enums and its callbacks, FlareLayer, GUILayer, GUIElement and CullingGroup (Camera.cpp).
void RegisterCameraClasses(ScriptRuntime::ImageBuilder& image);
class AnimationClip;
class RuntimeAnimatorController : public Object
{
    KORVO_SCRIPT_CLASS(RuntimeAnimatorController, Object)
public:
    // The controller's clips in order; a clip that no longer exists is null (Avatar.cpp).
    Ref<Array<Ref<AnimationClip>>> get_animationClips();
};
// The base of the behaviours of animator states and state machines. Each message comes in two forms,
// the second also taking the animator's controller playable; the engine calls the form a subclass
// registers (Messages()), so these empty bodies are not registered and never called for nothing.
class StateMachineBehaviour : public ScriptableObject
{
    KORVO_SCRIPT_CLASS(StateMachineBehaviour, ScriptableObject)
public:
    using ControllerPlayable = Ref<Experimental::Director::Playable>;
#define KORVO_STATE_MESSAGE(Name)                                                                      \
    virtual void Name(Ref<Animator> animator, AnimatorStateInfo stateInfo, int32_t layerIndex) {}      \
    virtual void Name(Ref<Animator> animator, AnimatorStateInfo stateInfo, int32_t layerIndex,         \
                      ControllerPlayable controller)                                                   \
    {                                                                                                  \
    }
    KORVO_STATE_MESSAGE(OnStateEnter)
    KORVO_STATE_MESSAGE(OnStateUpdate)
    KORVO_STATE_MESSAGE(OnStateExit)
    KORVO_STATE_MESSAGE(OnStateMove)
    KORVO_STATE_MESSAGE(OnStateIK)
#undef KORVO_STATE_MESSAGE
    virtual void OnStateMachineEnter(Ref<Animator> animator, int32_t stateMachinePathHash) {}
    virtual void OnStateMachineEnter(Ref<Animator> animator, int32_t stateMachinePathHash, ControllerPlayable controller) {}
    virtual void OnStateMachineExit(Ref<Animator> animator, int32_t stateMachinePathHash) {}
    virtual void OnStateMachineExit(Ref<Animator> animator, int32_t stateMachinePathHash, ControllerPlayable controller) {}
};
class AnimationState;
// The event object an animation event hands to a handler that takes one; the engine fills it when
// it fires the event. Source: 0 none, 1 fired by the legacy component, 2 fired by an animator.
class AnimationEvent : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AnimationEvent, ScriptingObject)
public:
    float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    String get_functionName() const { return m_FunctionName; }
    void set_functionName(String value) { m_FunctionName = std::move(value); }
    String get_stringParameter() const { return m_StringParameter; }
    void set_stringParameter(String value) { m_StringParameter = std::move(value); }
    // The same field as stringParameter.
    String get_data() const { return m_StringParameter; }
    void set_data(String value) { m_StringParameter = std::move(value); }
    Ref<Object> get_objectReferenceParameter() const { return m_ObjectReferenceParameter; }
    void set_objectReferenceParameter(Ref<Object> value) { m_ObjectReferenceParameter = std::move(value); }
    float get_floatParameter() const { return m_FloatParameter; }
    void set_floatParameter(float value) { m_FloatParameter = value; }
    int32_t get_intParameter() const { return m_IntParameter; }
    void set_intParameter(int32_t value) { m_IntParameter = value; }
    int32_t get_messageOptions() const { return m_MessageOptions; }
    void set_messageOptions(int32_t value) { m_MessageOptions = value; }
    bool get_isFiredByLegacy() const { return m_Source == 1; }
    bool get_isFiredByAnimator() const { return m_Source == 2; }
    // The three senders log an error first when the event came from the other kind of component.
    Ref<AnimationState> get_animationState();
    AnimatorStateInfo get_animatorStateInfo();
    AnimatorClipInfo get_animatorClipInfo();
    // functionName's hash * 33 + time's hash.
    int32_t GetHash() const;

    float m_Time;
    String m_FunctionName;
    String m_StringParameter;
    Ref<Object> m_ObjectReferenceParameter;
    float m_FloatParameter;
    int32_t m_IntParameter;
    int32_t m_MessageOptions;
    int32_t m_Source;
    Ref<TrackedReference> m_StateSender;
    AnimatorStateInfo m_AnimatorStateInfo;
    AnimatorClipInfo m_AnimatorClipInfo;

    void Init();
};
class Rigidbody;
// The script front of the 3D collider base (Physics.cpp); its subclasses are in Physics.h.
class Collider : public Component
{
    KORVO_SCRIPT_CLASS(Collider, Component)
public:
    void set_enabled(bool value);
    Ref<Rigidbody> get_attachedRigidbody();
    bool get_isTrigger();
};
class Collider2D : public Behaviour
{
    KORVO_SCRIPT_CLASS(Collider2D, Behaviour)
public:
    // The rigidbody of this object or the nearest ancestor with one; null for none. A collider
    // whose engine object is gone raises NullReferenceException.
    Ref<Component> get_attachedRigidbody();
};
// One contact of a 2D collision as the receiving side sees it. The colliders are the wrappers of
// live engine colliders, held by those.
struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    ScriptingObject* m_Collider = nullptr;      // a Collider2D
    ScriptingObject* m_OtherCollider = nullptr; // a Collider2D
};
// A 2D collision as its receiver sees it: the other side's rigidbody and collider, the normal from
// the other side towards the receiver, the receiver's velocity relative to the other side. Made
// only by the 2D physics module for the collision messages.
class Collision2D : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Collision2D, ScriptingObject)
public:
    Ref<Component> m_Rigidbody; // a Rigidbody2D, or null
    Ref<Collider2D> m_Collider;
    Ref<Array<ContactPoint2D>> m_Contacts;
    Vector2 m_RelativeVelocity;
    bool m_Enabled;

    bool get_enabled() const { return m_Enabled; }
    Ref<Component> get_rigidbody() const { return m_Rigidbody; }
    Ref<Collider2D> get_collider() const { return m_Collider; }
    Ref<Array<ContactPoint2D>> get_contacts() const { return m_Contacts; }
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    // The rigidbody's when there is a live one, else the collider's; NullReferenceException for
    // neither.
    Ref<Transform> get_transform() const;
    Ref<GameObject> get_gameObject() const;

private:
    Component& Owner() const;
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

    Keyframe() = default;
    Keyframe(float time, float value) : m_Time(time), m_Value(value), m_InTangent(0.0f), m_OutTangent(0.0f) {}
    Keyframe(float time, float value, float inTangent, float outTangent)
        : m_Time(time), m_Value(value), m_InTangent(inTangent), m_OutTangent(outTangent)
    {
    }
    float get_time() const { return m_Time; }
    void set_time(float value) { m_Time = value; }
    float get_value() const { return m_Value; }
    void set_value(float value) { m_Value = value; }
    float get_inTangent() const { return m_InTangent; }
    void set_inTangent(float value) { m_InTangent = value; }
    float get_outTangent() const { return m_OutTangent; }
    void set_outTangent(float value) { m_OutTangent = value; }
    // Not kept: reads 0, writes are ignored.
    int get_tangentMode() const { return 0; }
    void set_tangentMode(int) {}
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
// The legacy networking values (Network.h holds their calls).
struct NetworkPlayer
{
    int32_t index;

    // A player cannot be made from an address: logs an error and gives index 0.
    static NetworkPlayer New(String ip, int32_t port);
    // Index -1.
    static NetworkPlayer get_unassigned() { return NetworkPlayer{-1}; }
    // The index in decimal.
    String ToString() const;
    int32_t GetHashCode() const { return index; }
    // True only for a boxed NetworkPlayer of the same index.
    bool Equals(ScriptingObject* other) const;
    static bool op_Equality(NetworkPlayer a, NetworkPlayer b) { return a.index == b.index; }
    static bool op_Inequality(NetworkPlayer a, NetworkPlayer b) { return a.index != b.index; }

    String get_ipAddress() const;
    int32_t get_port() const;
    String get_guid() const;
    String get_externalIP() const;
    int32_t get_externalPort() const;
    static String Internal_GetIPAddress(int32_t index);
    static int32_t Internal_GetPort(int32_t index);
    static String Internal_GetExternalIP();
    static int32_t Internal_GetExternalPort();
    static String Internal_GetLocalIP();
    static int32_t Internal_GetLocalPort();
    static int32_t Internal_GetPlayerIndex();
    static String Internal_GetGUID(int32_t index);
    static String Internal_GetLocalGUID();
};
struct NetworkViewID
{
    int32_t a, b, c;

    static NetworkViewID get_unassigned();
    bool get_isMine() const;
    NetworkPlayer get_owner() const;
    String ToString() const;
    // Level prefix XOR id XOR type.
    int32_t GetHashCode() const { return a ^ b ^ c; }
    // The native comparison, for a boxed NetworkViewID only.
    bool Equals(ScriptingObject* other) const;
    friend bool operator==(const NetworkViewID& x, const NetworkViewID& y);
    friend bool operator!=(const NetworkViewID& x, const NetworkViewID& y) { return !(x == y); }
};
class NetworkView;
struct NetworkMessageInfo
{
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;

    // The view the message reached: none on this platform.
    Ref<NetworkView> get_networkView() const;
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

// [SECTION] Classes the engine resolves without calling into them
// (LOD, ProceduralPropertyDescription and the Rendering values and handles: RenderingValues.h)
namespace iOS
{
// A request for on-demand resources. The engine has none (the player setting that would enable them
// is not read), so no operation makes or takes one.
class OnDemandResourcesRequest : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(OnDemandResourcesRequest, ScriptingObject)
};
}
namespace Rendering
{
enum class GraphicsDeviceType : int32_t
{
    OpenGLES2 = 8,
    OpenGLES3 = 11,
    Metal = 16,
};
}

// Registers the classes above into the engine image (called by RegisterScriptApiClasses).
void RegisterEngineClasses(ScriptRuntime::ImageBuilder& image);
// AsyncOperation and ResourceRequest (AsyncOperation.cpp).
void RegisterAsyncOperationClasses(ScriptRuntime::ImageBuilder& image);
// AssetBundle and its requests (AssetBundle.cpp).
void RegisterAssetBundleClasses(ScriptRuntime::ImageBuilder& image);
}
