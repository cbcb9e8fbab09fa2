#include "Runtime/ScriptApi/ScriptApi.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Caching.h"
#include "Runtime/ScriptApi/AnimationCurve.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Gradient.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "Runtime/ScriptApi/ParticleSystem.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/ScriptApi/RenderingValues.h"
#include "Runtime/ScriptApi/SceneManagement.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/SendMouseEvents.h"
#include "Runtime/ScriptApi/SkinnedMeshRenderer.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/StackTraceUtility.h"
#include "Runtime/ScriptApi/StaticBatching.h"
#include "Runtime/ScriptApi/Math/Bounds.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/TextEditor.h"
#include "Runtime/ScriptApi/TouchScreenKeyboard.h"
#include "Runtime/ScriptApi/Network.h"
#include "Runtime/ScriptApi/WWW.h"

namespace ReravUveruv
{
namespace
{
void RegisterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Object>(kEngineNameSpace, "Object")
        .Field("m_InstanceID", &Object::m_InstanceID, kFieldAttributePrivate)
        .Field("m_CachedPtr", &Object::m_CachedPtr, kFieldAttributePrivate);
    image.Class<KorvoException>(kEngineNameSpace, "KorvoException").Serializable().Constructor<&KorvoException::Init>();

    image.ValueType<Vector2>(kEngineNameSpace, "Vector2").Field("x", &Vector2::x).Field("y", &Vector2::y);
    image.ValueType<Vector3>(kEngineNameSpace, "Vector3")
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z);
    image.ValueType<Vector4>(kEngineNameSpace, "Vector4")
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w);
    image.ValueType<Quaternion>(kEngineNameSpace, "Quaternion")
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w);
    image.ValueType<Color>(kEngineNameSpace, "Color")
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
    image.ValueType<Color32>(kEngineNameSpace, "Color32")
        .Field("r", &Color32::r)
        .Field("g", &Color32::g)
        .Field("b", &Color32::b)
        .Field("a", &Color32::a);
    image.ValueType<Rect>(kEngineNameSpace, "Rect")
        .Field("m_XMin", &Rect::m_XMin, kFieldAttributePrivate)
        .Field("m_YMin", &Rect::m_YMin, kFieldAttributePrivate)
        .Field("m_Width", &Rect::m_Width, kFieldAttributePrivate)
        .Field("m_Height", &Rect::m_Height, kFieldAttributePrivate);
    image.ValueType<Bounds>(kEngineNameSpace, "Bounds")
        .Field("m_Center", &Bounds::m_Center, kFieldAttributePrivate)
        .Field("m_Extents", &Bounds::m_Extents, kFieldAttributePrivate);
    image.ValueType<LayerMask>(kEngineNameSpace, "LayerMask").Field("m_Mask", &LayerMask::m_Mask, kFieldAttributePrivate);
    image.ValueType<Matrix4x4>(kEngineNameSpace, "Matrix4x4");
    RegisterEngineClasses(image);
    RegisterTextAssetClass(image);
    RegisterInputClasses(image);
    RegisterSendMouseEventsClasses(image);
    RegisterCachingClasses(image);
    RegisterAnimationCurveClass(image);
    RegisterGradientClass(image);
    RegisterRectOffsetClass(image);
    RegisterGUIClasses(image);
    RegisterLoggingClasses(image);
    RegisterStackTraceClasses(image);
    RegisterWWWClasses(image);
    SceneManagement::RegisterSceneManagementClasses(image);
    RegisterMaterialClasses(image);
    RegisterRendererClasses(image);
    RegisterRenderingValueClasses(image); // after Renderer
    RegisterParticleSystemClasses(image);
    RegisterLightingClasses(image); // after Renderer
    RegisterRenderTextureClasses(image);
    RegisterGraphicsClasses(image);
    RegisterMeshFilterClasses(image);
    RegisterStaticBatchingClasses(image); // after MeshFilter
    RegisterApplicationClasses(image); // after LogType
    RegisterTimeAndCursorClasses(image);
    RegisterScreenClasses(image);
    RegisterTouchScreenKeyboardClass(image);
    RegisterNetworkClasses(image);
    Events::RegisterEventClasses(image);
    RegisterSkinnedMeshRendererClasses(image);
    RegisterSpriteClasses(image);
    RegisterCanvasClasses(image);
    RegisterTextRenderingClasses(image);
    RegisterGUIStyleClasses(image); // after Font
    RegisterGUIControlClasses(image); // after GUIStyle and GUISkin
    RegisterTextEditorClasses(image); // after GUIStyle and TouchScreenKeyboard
    RegisterGUILayoutClasses(image);
}
} // namespace

void RegisterScriptApiClasses()
{
    if (!ScriptRuntime::FindImage(kEngineAssemblyName))
        ScriptRuntime::RegisterImage(kEngineAssemblyName, &RegisterClasses);
}
}
