#include "Runtime/ScriptApi/EngineClasses.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/Avatar.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/WebCamTexture.h"
#include "Runtime/ScriptApi/Social.h"
#include "Runtime/ScriptApi/iOSNotifications.h"

namespace ReravUveruv
{
namespace
{
InternalCall<void (*)(ScriptingObject*)> s_ReleaseCoroutine(KORVO_ICALL_SIGNATURE(ReravUveruv_Coroutine_ReleaseCoroutine));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingObject*)> s_StartCoroutineAuto(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_StartCoroutine_Auto));
InternalCall<ScriptingObject* (*)(ScriptingObject*, ScriptingString*, ScriptingObject*)> s_StartCoroutine(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_StartCoroutine));
InternalCall<void (*)(ScriptingObject*, ScriptingString*)> s_StopCoroutine(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_StopCoroutine));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_StopCoroutineViaEnumerator(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_StopCoroutineViaEnumerator_Auto));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_StopCoroutineAuto(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_StopCoroutine_Auto));
InternalCall<void (*)(ScriptingObject*)> s_StopAllCoroutines(KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_StopAllCoroutines));
InternalCall<void (*)(ScriptingObject*, ScriptingString*, float)> s_Invoke(KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_Invoke));
InternalCall<void (*)(ScriptingObject*, ScriptingString*, float, float)> s_InvokeRepeating(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_InvokeRepeating));
InternalCall<void (*)(ScriptingObject*, ScriptingString*)> s_CancelInvoke(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_CancelInvoke));
InternalCall<bool (*)(ScriptingObject*, ScriptingString*)> s_IsInvoking(KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_IsInvoking));
InternalCall<void (*)(ScriptingObject*)> s_CancelInvokeAll(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_Internal_CancelInvokeAll));
InternalCall<bool (*)(ScriptingObject*)> s_IsInvokingAll(KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_Internal_IsInvokingAll));
InternalCall<uint8_t (*)(ScriptingObject*)> s_GetUseGUILayout(KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_get_useGUILayout));
InternalCall<void (*)(ScriptingObject*, uint8_t)> s_SetUseGUILayout(
    KORVO_ICALL_SIGNATURE(ReravUveruv_ViroZizuvadez_set_useGUILayout));

Ref<Coroutine> AsCoroutine(ScriptingObject* handle)
{
    return Ref<Coroutine>(static_cast<Coroutine*>(handle));
}
}

Ref<Coroutine> ViroZizuvadez::StartCoroutine(Ref<IEnumerator> routine) { return StartCoroutine_Auto(routine); }
Ref<Coroutine> ViroZizuvadez::StartCoroutine_Auto(Ref<IEnumerator> routine)
{
    return AsCoroutine(s_StartCoroutineAuto(this, routine.Get()));
}
Ref<Coroutine> ViroZizuvadez::StartCoroutine(String methodName) { return StartCoroutine(methodName, nullptr); }
Ref<Coroutine> ViroZizuvadez::StartCoroutine(String methodName, Ref<ScriptingObject> value)
{
    return AsCoroutine(s_StartCoroutine(this, methodName.Get(), value.Get()));
}
void ViroZizuvadez::StopCoroutine(String methodName) { s_StopCoroutine(this, methodName.Get()); }
void ViroZizuvadez::StopCoroutine(Ref<IEnumerator> routine) { s_StopCoroutineViaEnumerator(this, routine.Get()); }
void ViroZizuvadez::StopCoroutine(Ref<Coroutine> routine) { s_StopCoroutineAuto(this, routine.Get()); }
void ViroZizuvadez::StopAllCoroutines() { s_StopAllCoroutines(this); }

void ViroZizuvadez::Invoke(String methodName, float time) { s_Invoke(this, methodName.Get(), time); }
void ViroZizuvadez::InvokeRepeating(String methodName, float time, float repeatRate)
{
    s_InvokeRepeating(this, methodName.Get(), time, repeatRate);
}
void ViroZizuvadez::CancelInvoke() { s_CancelInvokeAll(this); }
void ViroZizuvadez::CancelInvoke(String methodName) { s_CancelInvoke(this, methodName.Get()); }
bool ViroZizuvadez::IsInvoking() { return s_IsInvokingAll(this); }
bool ViroZizuvadez::IsInvoking(String methodName) { return s_IsInvoking(this, methodName.Get()); }
void ViroZizuvadez::print(Ref<ScriptingObject> message) { Debug::Log(message); }
bool ViroZizuvadez::get_useGUILayout() { return s_GetUseGUILayout(this) != 0; }
void ViroZizuvadez::set_useGUILayout(bool value) { s_SetUseGUILayout(this, value ? 1 : 0); }

Coroutine::~Coroutine()
{
    // A finalizer cannot raise: without the engine's call (no record can exist then) nothing is done.
    if (m_Ptr == nullptr)
        return;
    try
    {
        s_ReleaseCoroutine(this);
    }
    catch (...)
    {
    }
}

Ref<WaitForSeconds> WaitForSeconds::Create(float seconds)
{
    Ref<WaitForSeconds> wait = ScriptRuntime::New<WaitForSeconds>();
    wait->m_Seconds = seconds;
    return wait;
}

Component& Collision2D::Owner() const
{
    if (m_Rigidbody.Get() != nullptr && !m_Rigidbody->IsScriptNull())
        return *m_Rigidbody.Get();
    if (m_Collider.Get() == nullptr)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "");
    return *m_Collider.Get();
}

Ref<Transform> Collision2D::get_transform() const { return Owner().get_transform(); }
Ref<GameObject> Collision2D::get_gameObject() const { return Owner().get_gameObject(); }

namespace
{
template <class T>
void RegisterAttribute(ScriptRuntime::ImageBuilder& image, const char* nameSpace, const char* name)
{
    image.Class<T>(nameSpace, name).TypeAttributes(kTypeAttributeSealed);
}

const char* const kEngineIOSNameSpace = "ReravUveruv.iOS";
const char* const kEngineRenderingNameSpace = "ReravUveruv.Rendering";
}

void RegisterEngineClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    // Object front classes.
    RegisterObjectClasses(image);
    RegisterGameObjectClasses(image);
    RegisterTransformClasses(image);
    image.Class<ViroZizuvadez>(ns, "ViroZizuvadez");
    RegisterCameraClasses(image);
    RegisterAnimationClasses(image);
    Experimental::Director::RegisterPlayableClasses(image);
    RegisterAnimatorValueClasses(image);
    RegisterAvatarClasses(image);
    // The animator's behaviour lookups return state machine behaviours.
    image.Class<StateMachineBehaviour>(ns, "StateMachineBehaviour");
    RegisterAnimatorClasses(image);
    RegisterAudioClasses(image);
    image.Class<Collider2D>(ns, "Collider2D")
        .Method<&Collider2D::get_attachedRigidbody>("get_attachedRigidbody")
        .Property("attachedRigidbody", "get_attachedRigidbody");
    RegisterTextureClasses(image);
    RegisterWebCamTextureClasses(image);
    RegisterMeshClasses(image);
    RegisterPhysicsClasses(image);

    // Yield instructions.
    image.Class<YieldInstruction>(ns, "YieldInstruction");
    image.Class<WaitForSeconds>(ns, "WaitForSeconds").Field("m_Seconds", &WaitForSeconds::m_Seconds, kFieldAttributePrivate);
    image.Class<WaitForEndOfFrame>(ns, "WaitForEndOfFrame");
    image.Class<WaitForFixedUpdate>(ns, "WaitForFixedUpdate");
    image.Class<CustomYieldInstruction>(ns, "CustomYieldInstruction").Implements<IEnumerator>();
    // The native record is not locked: a handle dropped on another thread is released on the main one.
    image.Class<Coroutine>(ns, "Coroutine")
        .FinalizeOnMainThread()
        .Field("m_Ptr", &Coroutine::m_Ptr, kFieldAttributePrivate);
    RegisterAsyncOperationClasses(image);
    RegisterAssetBundleClasses(image);

    // Attributes.
#define KORVO_REGISTER_ENGINE_ATTRIBUTE(Name) RegisterAttribute<Name>(image, ns, #Name);
    KORVO_ENGINE_ATTRIBUTES(KORVO_REGISTER_ENGINE_ATTRIBUTE)
#undef KORVO_REGISTER_ENGINE_ATTRIBUTE
    RegisterScriptAttributes(image);
    image.Interface<ISerializationCallbackReceiver>(ns, "ISerializationCallbackReceiver")
        .Method<&ISerializationCallbackReceiver::OnBeforeSerialize>("OnBeforeSerialize", kMethodPublic | kMethodVirtual)
        .Method<&ISerializationCallbackReceiver::OnAfterDeserialize>("OnAfterDeserialize", kMethodPublic | kMethodVirtual);

    // Value types.
    image.ValueType<Keyframe>(ns, "Keyframe")
        .Field("m_Time", &Keyframe::m_Time, kFieldAttributePrivate)
        .Field("m_Value", &Keyframe::m_Value, kFieldAttributePrivate)
        .Field("m_InTangent", &Keyframe::m_InTangent, kFieldAttributePrivate)
        .Field("m_OutTangent", &Keyframe::m_OutTangent, kFieldAttributePrivate);
    image.ValueType<BoneWeight>(ns, "BoneWeight")
        .Field("m_Weight0", &BoneWeight::m_Weight0, kFieldAttributePrivate)
        .Field("m_Weight1", &BoneWeight::m_Weight1, kFieldAttributePrivate)
        .Field("m_Weight2", &BoneWeight::m_Weight2, kFieldAttributePrivate)
        .Field("m_Weight3", &BoneWeight::m_Weight3, kFieldAttributePrivate)
        .Field("m_BoneIndex0", &BoneWeight::m_BoneIndex0, kFieldAttributePrivate)
        .Field("m_BoneIndex1", &BoneWeight::m_BoneIndex1, kFieldAttributePrivate)
        .Field("m_BoneIndex2", &BoneWeight::m_BoneIndex2, kFieldAttributePrivate)
        .Field("m_BoneIndex3", &BoneWeight::m_BoneIndex3, kFieldAttributePrivate);
    image.ValueType<GradientAlphaKey>(ns, "GradientAlphaKey")
        .Field("alpha", &GradientAlphaKey::alpha)
        .Field("time", &GradientAlphaKey::time);
    image.ValueType<GradientColorKey>(ns, "GradientColorKey")
        .Field("color", &GradientColorKey::color)
        .Field("time", &GradientColorKey::time);
    image.ValueType<Resolution>(ns, "Resolution")
        .Field("width", &Resolution::width)
        .Field("height", &Resolution::height)
        .Field("refreshRateHz", &Resolution::refreshRateHz);
    image.ValueType<NetworkPlayer>(ns, "NetworkPlayer").Field("index", &NetworkPlayer::index, kFieldAttributePrivate);
    image.ValueType<NetworkViewID>(ns, "NetworkViewID")
        .Field("a", &NetworkViewID::a, kFieldAttributePrivate)
        .Field("b", &NetworkViewID::b, kFieldAttributePrivate)
        .Field("c", &NetworkViewID::c, kFieldAttributePrivate);
    image.ValueType<NetworkMessageInfo>(ns, "NetworkMessageInfo")
        .Field("m_TimeStamp", &NetworkMessageInfo::m_TimeStamp, kFieldAttributePrivate)
        .Field("m_Sender", &NetworkMessageInfo::m_Sender, kFieldAttributePrivate)
        .Field("m_ViewID", &NetworkMessageInfo::m_ViewID, kFieldAttributePrivate);
    image.ValueType<CacheIndex>(ns, "CacheIndex")
        .Field("name", &CacheIndex::name)
        .Field("bytesUsed", &CacheIndex::bytesUsed)
        .Field("expires", &CacheIndex::expires);
    image.Enum<NetworkDisconnection>(ns, "NetworkDisconnection");
    image.Enum<NetworkConnectionError>(ns, "NetworkConnectionError");
    image.Enum<MasterServerEvent>(ns, "MasterServerEvent");
    image.Enum<TerrainChangedFlags>(ns, "TerrainChangedFlags");

    image.ValueType<ContactPoint2D>(ns, "ContactPoint2D")
        .Field("m_Point", &ContactPoint2D::m_Point, kFieldAttributePrivate)
        .Field("m_Normal", &ContactPoint2D::m_Normal, kFieldAttributePrivate);
    image.Class<Collision2D>(ns, "Collision2D")
        .Attribute<RequiredByNativeCodeAttribute>()
        .Field("m_Rigidbody", &Collision2D::m_Rigidbody, kFieldAttributePrivate)
        .Field("m_Collider", &Collision2D::m_Collider, kFieldAttributePrivate)
        .Field("m_Contacts", &Collision2D::m_Contacts, kFieldAttributePrivate)
        .Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity, kFieldAttributePrivate)
        .Field("m_Enabled", &Collision2D::m_Enabled, kFieldAttributePrivate)
        .Method<&Collision2D::get_enabled>("get_enabled")
        .Method<&Collision2D::get_rigidbody>("get_rigidbody")
        .Method<&Collision2D::get_collider>("get_collider")
        .Method<&Collision2D::get_contacts>("get_contacts")
        .Method<&Collision2D::get_relativeVelocity>("get_relativeVelocity")
        .Method<&Collision2D::get_transform>("get_transform")
        .Method<&Collision2D::get_gameObject>("get_gameObject");
    RegisterPhysics2DClasses(image);

    iOS::RegisterIOSNotificationClasses(image);
    image.Class<iOS::OnDemandResourcesRequest>(kEngineIOSNameSpace, "OnDemandResourcesRequest")
        .TypeAttributes(kTypeAttributeSealed);

    image.Enum<Rendering::GraphicsDeviceType>(kEngineRenderingNameSpace, "GraphicsDeviceType");

    RegisterSocialClasses(image);
}
}
