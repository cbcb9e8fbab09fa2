#include "ReravUveruv.UI/Graphic.h"

#include "ReravUveruv.UI/Layout.h"
#include "ReravUveruv.UI/ObjectPool.h"
#include "ReravUveruv.UI/SetPropertyUtility.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ReravUveruv::UI
{
using CoroutineTween::ColorTween;
using CoroutineTween::ColorTweenMode;

namespace
{
Ref<GraphicRegistry> s_GraphicRegistry;

template <class T>
bool Exists(const Ref<T>& object)
{
    return ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(object.Get()));
}

void ResetGraphicStatics()
{
    Graphic::s_DefaultGraphicMaterial = nullptr;
    Graphic::s_DefaultMainTexture = nullptr;
    Graphic::s_WorkerMesh = nullptr;
    Graphic::s_SharedVertexHelper = nullptr; // its lists go with it: the pools may be gone already
    s_GraphicRegistry = nullptr;
}

void EnsureResetHook()
{
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        ScriptRuntime::RegisterResetHook("ReravUveruv.UI.Graphic", [] {
            ResetGraphicStatics();
            s_Registered = false;
        });
    }
}

constexpr const char* kMaterialFormerName = "m_Mat";
ScriptingObject* MakeMaterialFormerName()
{
    return Serialization::FormerlySerializedAsAttribute::Create(String(kMaterialFormerName)).Get();
}
} // namespace

// [SECTION] Shared objects

Ref<Material> Graphic::get_defaultGraphicMaterial()
{
    EnsureResetHook();
    if (!s_DefaultGraphicMaterial)
        s_DefaultGraphicMaterial = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultGraphicMaterial;
}

Ref<Mesh> Graphic::get_workerMesh()
{
    EnsureResetHook();
    if (!Exists(s_WorkerMesh))
    {
        s_WorkerMesh = Mesh::New();
        s_WorkerMesh->set_name(String(kWorkerMeshName));
        s_WorkerMesh->set_hideFlags(HideFlags(61));
    }
    return s_WorkerMesh;
}

Ref<VertexHelper> Graphic::SharedVertexHelper()
{
    EnsureResetHook();
    if (!s_SharedVertexHelper)
        s_SharedVertexHelper = VertexHelper::New();
    return s_SharedVertexHelper;
}

// [SECTION] Properties

void Graphic::set_color(Color value)
{
    if (SetPropertyUtility::SetColor(m_Color, value))
        SetVerticesDirty();
}

Ref<RectTransform> Graphic::get_rectTransform()
{
    if (!m_CachedRectTransform)
        m_CachedRectTransform = GetComponent<RectTransform>();
    return m_CachedRectTransform;
}

Ref<CanvasRenderer> Graphic::get_canvasRenderer()
{
    if (!Exists(m_CachedCanvasRenderer))
        m_CachedCanvasRenderer = GetComponent<CanvasRenderer>();
    return m_CachedCanvasRenderer;
}

Ref<Canvas> Graphic::get_canvas()
{
    if (!Exists(m_CachedCanvas))
        CacheCanvas();
    return m_CachedCanvas;
}

void Graphic::CacheCanvas()
{
    Ref<List<Ref<Canvas>>> list = ListPool<Ref<Canvas>>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, list);
    if (list->Count() == 0)
        m_CachedCanvas = nullptr;
    else
        for (int32_t i = 0; i < list->Count(); ++i)
            if ((*list)[i]->get_isActiveAndEnabled())
            {
                m_CachedCanvas = (*list)[i];
                break;
            }
    ListPool<Ref<Canvas>>::Release(list);
}

Ref<Material> Graphic::get_material() { return Exists(m_Material) ? m_Material : get_defaultMaterial(); }

void Graphic::set_material(Ref<Material> value)
{
    if (m_Material == value && (m_Material.Get() == nullptr) == (value.Get() == nullptr))
        return;
    m_Material = value;
    SetMaterialDirty();
}

Ref<Material> Graphic::get_materialForRendering()
{
    Ref<List<Ref<Component>>> components = ListPool<Ref<Component>>::Get();
    GetComponents(SystemTypeOf<IMaterialModifier>(), components);
    Ref<Material> current = get_material();
    for (int32_t i = 0; i < components->Count(); ++i)
        if (auto* modifier = dynamic_cast<IMaterialModifier*>((*components)[i].Get()))
            current = modifier->GetModifiedMaterial(current);
    ListPool<Ref<Component>>::Release(components);
    return current;
}

// [SECTION] Dirty marking and the rebuild

// Inactive and destroyed graphics mark nothing.
bool Graphic::CanMarkDirty() { return !UIBehaviour::IsDestroyed() && IsActive(); }

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    if (!CanMarkDirty())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    if (m_LayoutDirtyCallback)
        m_LayoutDirtyCallback.Invoke();
}

void Graphic::SetVerticesDirty()
{
    if (!CanMarkDirty())
        return;
    m_VerticesNeedUpdate = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_VerticesDirtyCallback)
        m_VerticesDirtyCallback.Invoke();
}

void Graphic::SetMaterialDirty()
{
    if (!CanMarkDirty())
        return;
    m_MaterialNeedsUpdate = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_MaterialDirtyCallback)
        m_MaterialDirtyCallback.Invoke();
}

void Graphic::Rebuild(CanvasUpdate update)
{
    if (get_canvasRenderer()->get_cull())
        return;
    if (update != CanvasUpdate::BeforeRender)
        return;
    if (m_VerticesNeedUpdate)
    {
        UpdateGeometry();
        m_VerticesNeedUpdate = false;
    }
    if (m_MaterialNeedsUpdate)
    {
        UpdateMaterial();
        m_MaterialNeedsUpdate = false;
    }
}

void Graphic::UpdateMaterial()
{
    if (!IsActive())
        return;
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    renderer->set_materialCount(1);
    renderer->SetMaterial(get_materialForRendering(), 0);
    renderer->SetTexture(get_mainTexture());
}

void Graphic::UpdateGeometry()
{
    if (m_UseLegacyMeshGeneration)
        DoLegacyMeshGeneration();
    else
        DoMeshGeneration();
}

namespace
{
bool HasDrawableRect(const Ref<RectTransform>& rect)
{
    if (!Exists(rect))
        return false;
    const Rect r = rect->get_rect();
    return r.width() >= 0 && r.height() >= 0;
}

template <class Target>
void RunMeshModifiers(Graphic& graphic, const Target& target)
{
    Ref<List<Ref<Component>>> components = ListPool<Ref<Component>>::Get();
    graphic.GetComponents(SystemTypeOf<IMeshModifier>(), components);
    try
    {
        for (int32_t i = 0; i < components->Count(); ++i)
            if (auto* modifier = dynamic_cast<IMeshModifier*>((*components)[i].Get()))
            {
                // The obsolete mesh overload is still called for modifiers that implement it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
                modifier->ModifyMesh(target);
#pragma GCC diagnostic pop
            }
    }
    catch (...)
    {
        ListPool<Ref<Component>>::Release(components);
        throw;
    }
    ListPool<Ref<Component>>::Release(components);
}
} // namespace

void Graphic::DoMeshGeneration()
{
    Ref<VertexHelper> vh = SharedVertexHelper();
    if (HasDrawableRect(get_rectTransform()))
        OnPopulateMesh(vh);
    else
        vh->Clear();
    RunMeshModifiers(*this, vh);
    Ref<Mesh> mesh = get_workerMesh();
    vh->FillMesh(mesh);
    get_canvasRenderer()->SetMesh(mesh);
}

void Graphic::DoLegacyMeshGeneration()
{
    Ref<Mesh> mesh = get_workerMesh();
    if (HasDrawableRect(get_rectTransform()))
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        OnPopulateMesh(mesh);
#pragma GCC diagnostic pop
    }
    else
        mesh->Clear();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    RunMeshModifiers(*this, mesh);
#pragma GCC diagnostic pop
    get_canvasRenderer()->SetMesh(mesh);
}

void Graphic::OnPopulateMesh(Ref<Mesh> m)
{
    Ref<VertexHelper> vh = SharedVertexHelper();
    OnPopulateMesh(vh);
    vh->FillMesh(m);
}

void Graphic::OnPopulateMesh(Ref<VertexHelper> vh)
{
    const Rect r = GetPixelAdjustedRect();
    const Vector4 v(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    const Color32 color32(get_color());
    vh->Clear();
    vh->AddVert(Vector3(v.x, v.y, 0), color32, Vector2(0, 0));
    vh->AddVert(Vector3(v.x, v.w, 0), color32, Vector2(0, 1));
    vh->AddVert(Vector3(v.z, v.w, 0), color32, Vector2(1, 1));
    vh->AddVert(Vector3(v.z, v.y, 0), color32, Vector2(1, 0));
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

Rect Graphic::GetPixelAdjustedRect()
{
    Ref<Canvas> c = get_canvas();
    if (!Exists(c) || !c->get_pixelPerfect())
        return get_rectTransform()->get_rect();
    return RectTransformUtility::PixelAdjustRect(get_rectTransform(), c);
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Ref<Canvas> c = get_canvas();
    if (!Exists(c) || !c->get_pixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), c);
}

// [SECTION] Raycasts

bool Graphic::Raycast(Vector2 sp, Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    Ref<Transform> t = get_transform();
    Ref<List<Ref<Component>>> components = ListPool<Ref<Component>>::Get();
    bool ignoreParentGroups = false;
    bool result = true;
    while (Exists(t) && result)
    {
        t->GetComponents(SystemTypeOf<Component>(), components);
        bool continueTraversal = true;
        for (int32_t i = 0; i < components->Count() && result; ++i)
        {
            Component* component = (*components)[i].Get();
            if (auto* canvas = dynamic_cast<Canvas*>(component); canvas && canvas->get_overrideSorting())
                continueTraversal = false;
            if (auto* group = dynamic_cast<CanvasGroup*>(component))
            {
                if (ignoreParentGroups)
                    continue;
                if (group->get_ignoreParentGroups())
                {
                    if (group->IsRaycastLocationValid(sp, eventCamera))
                        ignoreParentGroups = true;
                    else
                        result = false;
                }
                else if (!group->IsRaycastLocationValid(sp, eventCamera))
                    result = false;
                continue;
            }
            if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(component))
                if (!filter->IsRaycastLocationValid(sp, eventCamera))
                    result = false;
        }
        t = continueTraversal ? t->get_parent() : Ref<Transform>();
    }
    ListPool<Ref<Component>>::Release(components);
    return result;
}

// [SECTION] Cross-fades

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    if (!Exists(renderer) || (!useRGB && !useAlpha))
        return;
    const Color currentColor = renderer->GetColor();
    if (currentColor == targetColor)
        return;
    const ColorTweenMode mode =
        useRGB && useAlpha ? ColorTweenMode::All : (useRGB ? ColorTweenMode::RGB : ColorTweenMode::Alpha);
    ColorTween colorTween{};
    colorTween.set_duration(duration);
    colorTween.set_startColor(currentColor);
    colorTween.set_targetColor(targetColor);
    // The listener holds its renderer, so a renderer at the same address is the same one.
    if (!m_CrossFadeTarget || m_CrossFadeTargetRenderer != renderer.Get())
    {
        CoroutineTween::ColorTween made{};
        made.AddOnChangedCallback(KorvoAction<Color>::From([renderer](Color c) {
            if (Exists(renderer))
                renderer->SetColor(c);
        }));
        m_CrossFadeTarget = made.m_Target;
        m_CrossFadeTargetRenderer = renderer.Get();
    }
    colorTween.m_Target = m_CrossFadeTarget;
    colorTween.set_ignoreTimeScale(ignoreTimeScale);
    colorTween.set_tweenMode(mode);
    if (!m_CrossFadeRunnerBound)
    {
        m_CrossFadeRunner.Init(Ref<ViroZizuvadez>(this));
        m_CrossFadeRunnerBound = true;
    }
    m_CrossFadeRunner.StartTween(colorTween);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    CrossFadeColor(Color(0, 0, 0, alpha), duration, ignoreTimeScale, true, false);
}

// [SECTION] Messages

void Graphic::OnEnable()
{
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    EnsureResetHook();
    if (!s_DefaultMainTexture)
        s_DefaultMainTexture = Texture2D::get_whiteTexture();
    SetAllDirty();
}

void Graphic::OnDisable()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (Ref<CanvasRenderer> renderer = get_canvasRenderer(); Exists(renderer))
        renderer->Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    SetVerticesDirty();
    if (!CanvasUpdateRegistry::IsRebuildingLayout())
        SetLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    m_CachedCanvas = nullptr;
    if (!IsActive())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    Ref<Canvas> currentCanvas = m_CachedCanvas;
    m_CachedCanvas = nullptr;
    if (!IsActive())
        return;
    CacheCanvas();
    if (currentCanvas.Get() != m_CachedCanvas.Get())
    {
        GraphicRegistry::UnregisterGraphicForCanvas(currentCanvas, Ref<Graphic>(this));
        if (IsActive())
            GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), Ref<Graphic>(this));
    }
}

// [SECTION] GraphicRegistry

Ref<GraphicRegistry> GraphicRegistry::get_instance()
{
    EnsureResetHook();
    if (!s_GraphicRegistry)
        s_GraphicRegistry = ScriptRuntime::New<GraphicRegistry>();
    return s_GraphicRegistry;
}

void GraphicRegistry::RegisterGraphicForCanvas(Ref<Canvas> c, Ref<Graphic> graphic)
{
    if (!Exists(c))
        return;
    Entry& entry = get_instance()->m_GraphicsByCanvas[c.Get()];
    entry.canvas = c;
    entry.graphics.AddUnique(graphic);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Ref<Canvas> c, Ref<Graphic> graphic)
{
    if (!Exists(c))
        return;
    auto& map = get_instance()->m_GraphicsByCanvas;
    if (auto found = map.find(c.Get()); found != map.end())
        found->second.graphics.Remove(graphic);
}

const GraphicRegistry::GraphicSet& GraphicRegistry::EmptyGraphicList()
{
    static const GraphicSet s_EmptyGraphicList;
    return s_EmptyGraphicList;
}

const GraphicRegistry::GraphicSet& GraphicRegistry::GetGraphicsForCanvas(Ref<Canvas> canvas)
{
    auto& map = get_instance()->m_GraphicsByCanvas;
    if (auto found = map.find(canvas.Get()); found != map.end())
        return found->second.graphics;
    return EmptyGraphicList();
}

void RegisterGraphicClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Interface<IMaterialModifier>(ui, "IMaterialModifier");
    image.Interface<ICanvasRaycastFilter>(ui, "ICanvasRaycastFilter");
    image.Class<Graphic>(ui, "Graphic")
        .TypeAttributes(kTypeAttributeAbstract)
        .Implements<ICanvasElement>()
        .Attribute<RequireComponent>(
            []() -> ScriptingObject* {
                return RequireComponent::Create(ClassOf<RectTransform>(), ClassOf<CanvasRenderer>(), nullptr).Get();
            })
        .Field("m_Material", &Graphic::m_Material, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(&MakeMaterialFormerName)
        .Field("m_Color", &Graphic::m_Color, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_RaycastTarget", &Graphic::m_RaycastTarget, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Class<GraphicRegistry>(ui, "GraphicRegistry");
}
} // namespace ReravUveruv::UI
