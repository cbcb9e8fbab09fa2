#include "ReravUveruv.UI/Masking.h"

#include "ReravUveruv.UI/Misc.h"
#include "ReravUveruv.UI/ObjectPool.h"
#include "ReravUveruv.UI/UILog.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <memory>
#include <string>

namespace ReravUveruv::UI
{
namespace
{
std::string NameOf(const Ref<Object>& object) { return object ? object->get_name().ToUTF8() : std::string(); }
} // namespace

// [SECTION] StencilMaterial

std::vector<StencilMaterial::MatEntry>& StencilMaterial::Entries()
{
    static std::unique_ptr<std::vector<MatEntry>> s_Entries;
    if (!s_Entries)
    {
        s_Entries = std::make_unique<std::vector<MatEntry>>();
        ScriptRuntime::RegisterResetHook("StencilMaterial", [] { s_Entries.reset(); });
    }
    return *s_Entries;
}

Ref<Material> StencilMaterial::Add(Ref<Material> baseMat, int32_t stencilId, StencilOp operation,
                                   CompareFunction compareFunction, ColorWriteMask colorMask, int32_t readMask,
                                   int32_t writeMask)
{
    if ((stencilId <= 0 && colorMask == ColorWriteMask::All) || !baseMat)
        return baseMat;

    static constexpr const char* kRequired[] = {kStencilRefProperty,       kStencilOpProperty,
                                                kStencilCompProperty,      kStencilReadMaskProperty,
                                                kStencilWriteMaskProperty, kColorMaskProperty};
    for (const char* property : kRequired)
        if (!baseMat->HasProperty(String(property)))
        {
            LogUIText(false,
                    "Material " + NameOf(baseMat) + " doesn't have " + property +
                        " property - the stencil mask will not apply to it",
                    baseMat);
            return baseMat;
        }

    std::vector<MatEntry>& entries = Entries();
    for (MatEntry& entry : entries)
        if (entry.baseMaterial == baseMat && entry.stencilId == stencilId && entry.operation == operation &&
            entry.compareFunction == compareFunction && entry.readMask == readMask && entry.writeMask == writeMask &&
            entry.colorMask == colorMask)
        {
            ++entry.referenceCount;
            return entry.variantMaterial;
        }

    MatEntry entry;
    entry.referenceCount = 1;
    entry.baseMaterial = baseMat;
    entry.variantMaterial = Material::New(baseMat);
    entry.variantMaterial->set_hideFlags(HideFlags::HideAndDontSave);
    entry.stencilId = stencilId;
    entry.operation = operation;
    entry.compareFunction = compareFunction;
    entry.readMask = readMask;
    entry.writeMask = writeMask;
    entry.colorMask = colorMask;
    entry.useAlphaClip = operation != StencilOp::Keep && writeMask > 0;

    Ref<Material> variant = entry.variantMaterial;
    variant->set_name(String("Stencil Id:" + std::to_string(stencilId) +
                             ", Op:" + std::to_string(int32_t(operation)) +
                             ", Comp:" + std::to_string(int32_t(compareFunction)) +
                             ", WriteMask:" + std::to_string(writeMask) + ", ReadMask:" + std::to_string(readMask) +
                             ", ColorMask:" + std::to_string(int32_t(colorMask)) +
                             ", AlphaClip:" + (entry.useAlphaClip ? "True" : "False") + " (" + NameOf(baseMat) + ")"));
    variant->SetInt(String(kStencilRefProperty), stencilId);
    variant->SetInt(String(kStencilOpProperty), int32_t(operation));
    variant->SetInt(String(kStencilCompProperty), int32_t(compareFunction));
    variant->SetInt(String(kStencilReadMaskProperty), readMask);
    variant->SetInt(String(kStencilWriteMaskProperty), writeMask);
    variant->SetInt(String(kColorMaskProperty), int32_t(colorMask));
    if (variant->HasProperty(String(kAlphaClipProperty)))
        variant->SetInt(String(kAlphaClipProperty), entry.useAlphaClip ? 1 : 0);
    if (entry.useAlphaClip)
        variant->EnableKeyword(String(kAlphaClipKeyword));
    else
        variant->DisableKeyword(String(kAlphaClipKeyword));
    entries.push_back(std::move(entry));
    return variant;
}

void StencilMaterial::Remove(Ref<Material> customMat)
{
    if (!customMat)
        return;
    std::vector<MatEntry>& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].variantMaterial.Get() != customMat.Get())
            continue;
        if (--entries[i].referenceCount == 0)
        {
            Ref<Material> variant = entries[i].variantMaterial;
            entries.erase(entries.begin() + std::ptrdiff_t(i));
            Misc::DestroyImmediate(variant);
        }
        return;
    }
}

void StencilMaterial::ClearAll()
{
    std::vector<MatEntry> entries = std::move(Entries());
    Entries().clear();
    for (MatEntry& entry : entries)
        Misc::DestroyImmediate(entry.variantMaterial);
}

// [SECTION] MaskUtilities

namespace
{
template <class I, class F>
void NotifyBelow(const Ref<Component>& mask, F&& call)
{
    Ref<List<Ref<Component>>> components = ListPool<Ref<Component>>::Get();
    mask->GetComponentsInChildren<Component>(false, components);
    Ref<GameObject> own = mask->get_gameObject();
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Ref<Component> component = (*components)[i];
        if (!component || component->get_gameObject() == own)
            continue;
        if (auto* target = dynamic_cast<I*>(component.Get()))
            call(target);
    }
    ListPool<Ref<Component>>::Release(components);
}
} // namespace

void MaskUtilities::NotifyStencilStateChanged(Ref<Component> mask)
{
    NotifyBelow<IMaskable>(mask, [](IMaskable* m) { m->RecalculateMasking(); });
}

void MaskUtilities::Notify2DMaskStateChanged(Ref<Component> mask)
{
    NotifyBelow<IClippable>(mask, [](IClippable* c) { c->RecalculateClipping(); });
}

Ref<Transform> MaskUtilities::FindRootSortOverrideCanvas(Ref<Transform> start)
{
    Ref<List<Ref<Canvas>>> canvases = ListPool<Ref<Canvas>>::Get();
    start->GetComponentsInParent<Canvas>(false, canvases);
    Ref<Canvas> found;
    for (int32_t i = 0; i < canvases->Count(); ++i)
    {
        found = (*canvases)[i];
        if (found->get_overrideSorting())
            break;
    }
    ListPool<Ref<Canvas>>::Release(canvases);
    return found ? found->get_transform() : nullptr;
}

int32_t MaskUtilities::GetStencilDepth(Ref<Transform> transform, Ref<Transform> stopAfter)
{
    int32_t depth = 0;
    if (transform == stopAfter)
        return depth;
    Ref<Transform> t = transform->get_parent();
    Ref<List<Ref<Mask>>> masks = ListPool<Ref<Mask>>::Get();
    while (t)
    {
        t->GetComponents<Mask>(masks);
        for (int32_t i = 0; i < masks->Count(); ++i)
        {
            Ref<Mask> mask = (*masks)[i];
            if (mask && mask->IsActive() && mask->get_graphic() && mask->get_graphic()->IsActive())
            {
                ++depth;
                break;
            }
        }
        if (t == stopAfter)
            break;
        t = t->get_parent();
    }
    ListPool<Ref<Mask>>::Release(masks);
    return depth;
}

Ref<RectMask2D> MaskUtilities::GetRectMaskForClippable(IClippable* clippable)
{
    Ref<List<Ref<RectMask2D>>> masks = ListPool<Ref<RectMask2D>>::Get();
    Ref<RectMask2D> found;
    clippable->get_rectTransform()->GetComponentsInParent<RectMask2D>(false, masks);
    if (masks->Count() > 0)
        found = (*masks)[0];
    ListPool<Ref<RectMask2D>>::Release(masks);
    return found;
}

void MaskUtilities::GetRectMasksForClip(Ref<RectMask2D> clipper, Ref<List<Ref<RectMask2D>>> masks)
{
    masks->Clear();
    clipper->get_transform()->GetComponentsInParent<RectMask2D>(false, masks);
}

// [SECTION] MaskableGraphic

MaskableGraphic::MaskableGraphic()
    : m_OnCullStateChanged(ScriptRuntime::New<CullStateChangedEvent>()),
      m_CornerBuffer(ScriptRuntime::NewArray<Vector3>(4))
{
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    m_StencilDirty = true;
    SetMaterialDirty();
}

bool MaskableGraphic::HasMaskOnObject() { return bool(GetComponent<Mask>()); }

Ref<Material> MaskableGraphic::GetModifiedMaterial(Ref<Material> baseMaterial)
{
    Ref<Material> toUse = baseMaterial;
    if (m_StencilDirty)
    {
        Ref<Transform> root = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
        m_StencilDepth = m_Maskable ? MaskUtilities::GetStencilDepth(get_transform(), root) : 0;
        m_StencilDirty = false;
    }
    if (m_StencilDepth > 0 && !HasMaskOnObject())
    {
        const int32_t bits = (1 << m_StencilDepth) - 1;
        Ref<Material> masked = StencilMaterial::Add(toUse, bits, StencilOp::Keep, CompareFunction::Equal,
                                                    ColorWriteMask::All, bits, 0);
        StencilMaterial::Remove(m_MaskedMaterial);
        m_MaskedMaterial = masked;
        toUse = m_MaskedMaterial;
    }
    return toUse;
}

void MaskableGraphic::Cull(Rect clipRect, bool validRect)
{
    if (!get_canvasRenderer()->get_hasMoved())
        return;
    const bool cull = !validRect || !clipRect.Overlaps(get_rootCanvasRect(), true);
    UpdateCull(cull);
}

void MaskableGraphic::UpdateCull(bool cull)
{
    Ref<CanvasRenderer> renderer = get_canvasRenderer();
    const bool changed = renderer->get_cull() != cull;
    renderer->set_cull(cull);
    if (changed)
    {
        m_OnCullStateChanged->Invoke(cull);
        SetVerticesDirty();
    }
}

void MaskableGraphic::SetClipRect(Rect clipRect, bool validRect)
{
    if (validRect)
        get_canvasRenderer()->EnableRectClipping(clipRect);
    else
        get_canvasRenderer()->DisableRectClipping();
}

void MaskableGraphic::RecalculateMasking()
{
    m_StencilDirty = true;
    SetMaterialDirty();
}

Rect MaskableGraphic::get_rootCanvasRect()
{
    get_rectTransform()->GetWorldCorners(m_CornerBuffer);
    Ref<Canvas> c = get_canvas();
    if (c)
    {
        Ref<Transform> root = c->get_rootCanvas()->get_transform();
        for (size_t i = 0; i < 4; ++i)
            (*m_CornerBuffer)[i] = root->InverseTransformPoint((*m_CornerBuffer)[i]);
    }
    const Vector3 a = (*m_CornerBuffer)[0];
    const Vector3 b = (*m_CornerBuffer)[2];
    return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

void MaskableGraphic::UpdateClipParent()
{
    Ref<RectMask2D> newParent = (m_Maskable && IsActive()) ? MaskUtilities::GetRectMaskForClippable(this) : nullptr;
    if (m_ClippingMask && newParent.Get() != m_ClippingMask.Get())
    {
        m_ClippingMask->RemoveClippable(this);
        UpdateCull(false);
    }
    if (newParent)
        newParent->AddClippable(this);
    m_ClippingMask = newParent;
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_StencilDirty = true;
    UpdateClipParent();
    SetMaterialDirty();
    if (HasMaskOnObject())
        MaskUtilities::NotifyStencilStateChanged(Ref<Component>(this));
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_StencilDirty = true;
    SetMaterialDirty();
    UpdateClipParent();
    StencilMaterial::Remove(m_MaskedMaterial);
    m_MaskedMaterial = nullptr;
    if (HasMaskOnObject())
        MaskUtilities::NotifyStencilStateChanged(Ref<Component>(this));
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    if (!get_isActiveAndEnabled())
        return;
    m_StencilDirty = true;
    UpdateClipParent();
    SetMaterialDirty();
}

void MaskableGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    if (!get_isActiveAndEnabled())
        return;
    m_StencilDirty = true;
    UpdateClipParent();
    SetMaterialDirty();
}

// [SECTION] Mask

Ref<RectTransform> Mask::get_rectTransform()
{
    if (!m_CachedRectTransform)
        m_CachedRectTransform = GetComponent<RectTransform>();
    return m_CachedRectTransform;
}

Ref<Graphic> Mask::get_graphic()
{
    if (!m_CachedGraphic)
        m_CachedGraphic = GetComponent<Graphic>();
    return m_CachedGraphic;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (get_graphic())
        get_graphic()->SetMaterialDirty();
}

bool Mask::MaskEnabled()
{
    ScriptRuntime::ThrowCorlibException("NotSupportedException", "use Mask.enabled instead");
    return false;
}

bool Mask::IsRaycastLocationValid(Vector2 sp, Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

Ref<Material> Mask::GetModifiedMaterial(Ref<Material> baseMaterial)
{
    Ref<Graphic> graphic = get_graphic();
    if (!graphic || !get_isActiveAndEnabled())
        return baseMaterial;

    Ref<Transform> root = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
    const int32_t depth = MaskUtilities::GetStencilDepth(get_transform(), root);
    if (depth >= 8)
    {
        LogUIText(true, "Attempting to use a stencil mask with depth > 8", Ref<Object>(get_gameObject().Get()));
        return baseMaterial;
    }

    const ColorWriteMask colorMask = m_ShowMaskGraphic ? ColorWriteMask::All : ColorWriteMask::None;
    Ref<Material> write;
    Ref<Material> restore;
    if (depth == 0)
    {
        write = StencilMaterial::Add(baseMaterial, 1, StencilOp::Replace, CompareFunction::Always, colorMask);
        restore = StencilMaterial::Add(baseMaterial, 1, StencilOp::Zero, CompareFunction::Always, ColorWriteMask::None);
    }
    else
    {
        const int32_t bit = 1 << depth;
        write = StencilMaterial::Add(baseMaterial, bit | (bit - 1), StencilOp::Replace, CompareFunction::Equal, colorMask,
                                     bit - 1, bit | (bit - 1));
        graphic->get_canvasRenderer()->set_hasPopInstruction(true);
        restore = StencilMaterial::Add(baseMaterial, bit - 1, StencilOp::Replace, CompareFunction::Equal,
                                       ColorWriteMask::None, bit - 1, bit | (bit - 1));
    }
    StencilMaterial::Remove(m_StencilWriteMaterial);
    m_StencilWriteMaterial = write;
    StencilMaterial::Remove(m_StencilRestoreMaterial);
    m_StencilRestoreMaterial = restore;
    graphic->get_canvasRenderer()->set_popMaterialCount(1);
    graphic->get_canvasRenderer()->SetPopMaterial(m_StencilRestoreMaterial, 0);
    return m_StencilWriteMaterial;
}

void Mask::OnEnable()
{
    UIBehaviour::OnEnable();
    if (Ref<Graphic> graphic = get_graphic())
    {
        graphic->get_canvasRenderer()->set_hasPopInstruction(true);
        graphic->SetMaterialDirty();
    }
    MaskUtilities::NotifyStencilStateChanged(Ref<Component>(this));
}

void Mask::OnDisable()
{
    UIBehaviour::OnDisable();
    if (Ref<Graphic> graphic = get_graphic())
    {
        graphic->SetMaterialDirty();
        graphic->get_canvasRenderer()->set_hasPopInstruction(false);
        graphic->get_canvasRenderer()->set_popMaterialCount(0);
    }
    StencilMaterial::Remove(m_StencilWriteMaterial);
    m_StencilWriteMaterial = nullptr;
    StencilMaterial::Remove(m_StencilRestoreMaterial);
    m_StencilRestoreMaterial = nullptr;
    MaskUtilities::NotifyStencilStateChanged(Ref<Component>(this));
}

// [SECTION] Rectangle clipping

RectangularVertexClipper::RectangularVertexClipper()
    : m_WorldCornerBuffer(ScriptRuntime::NewArray<Vector3>(4)), m_CanvasCornerBuffer(ScriptRuntime::NewArray<Vector3>(4))
{
}

Rect RectangularVertexClipper::GetCanvasRect(Ref<RectTransform> t, Ref<Canvas> c)
{
    if (!c)
        return Rect();
    t->GetWorldCorners(m_WorldCornerBuffer);
    Ref<Transform> canvasTransform = c->get_transform();
    for (size_t i = 0; i < 4; ++i)
        (*m_CanvasCornerBuffer)[i] = canvasTransform->InverseTransformPoint((*m_WorldCornerBuffer)[i]);
    const Vector3 a = (*m_CanvasCornerBuffer)[0];
    const Vector3 b = (*m_CanvasCornerBuffer)[2];
    return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

Rect Clipping::RectIntersect(Rect a, Rect b)
{
    const float xMin = std::max(a.x(), b.x());
    const float xMax = std::min(a.x() + a.width(), b.x() + b.width());
    const float yMin = std::max(a.y(), b.y());
    const float yMax = std::min(a.y() + a.height(), b.y() + b.height());
    if (xMax >= xMin && yMax >= yMin)
        return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    return Rect();
}

Rect Clipping::FindCullAndClipWorldRect(Ref<List<Ref<RectMask2D>>> rectMaskParents, bool& validRect)
{
    if (rectMaskParents->Count() == 0)
    {
        validRect = false;
        return Rect();
    }
    Rect compound = (*rectMaskParents)[0]->get_canvasRect();
    for (int32_t i = 0; i < rectMaskParents->Count(); ++i)
        compound = RectIntersect(compound, (*rectMaskParents)[i]->get_canvasRect());
    if (compound.width() <= 0 || compound.height() <= 0)
    {
        validRect = false;
        return Rect();
    }
    validRect = true;
    const Vector2 lo(compound.x(), compound.y());
    const Vector2 hi(compound.x() + compound.width(), compound.y() + compound.height());
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

RectMask2D::RectMask2D()
    : m_CanvasRectHelper(ScriptRuntime::New<RectangularVertexClipper>()), m_MaskChain(ScriptRuntime::New<List<Ref<RectMask2D>>>())
{
}

Ref<RectTransform> RectMask2D::get_rectTransform()
{
    if (!m_CachedRectTransform)
        m_CachedRectTransform = GetComponent<RectTransform>();
    return m_CachedRectTransform;
}

Rect RectMask2D::get_canvasRect()
{
    Ref<List<Ref<Canvas>>> canvases = ListPool<Ref<Canvas>>::Get();
    GetComponentsInParent<Canvas>(false, canvases);
    Ref<Canvas> canvas = canvases->Count() > 0 ? (*canvases)[canvases->Count() - 1] : nullptr;
    ListPool<Ref<Canvas>>::Release(canvases);
    return m_CanvasRectHelper->GetCanvasRect(get_rectTransform(), canvas);
}

void RectMask2D::AddClippable(IClippable* clippable)
{
    if (!clippable)
        return;
    InterfaceRef<IClippable> ref(clippable);
    if (std::find(m_ClippedElements.begin(), m_ClippedElements.end(), ref) == m_ClippedElements.end())
        m_ClippedElements.push_back(ref);
    m_TargetsChanged = true;
}

void RectMask2D::RemoveClippable(IClippable* clippable)
{
    if (!clippable)
        return;
    clippable->SetClipRect(Rect(), false);
    InterfaceRef<IClippable> ref(clippable);
    auto it = std::find(m_ClippedElements.begin(), m_ClippedElements.end(), ref);
    if (it != m_ClippedElements.end())
        m_ClippedElements.erase(it);
    m_TargetsChanged = true;
}

void RectMask2D::PerformClipping()
{
    if (m_MaskChainDirty)
    {
        MaskUtilities::GetRectMasksForClip(Ref<RectMask2D>(this), m_MaskChain);
        m_MaskChainDirty = false;
    }
    bool valid = false;
    const Rect clip = Clipping::FindCullAndClipWorldRect(m_MaskChain, valid);
    if (clip != m_LastClipRect || m_TargetsChanged)
    {
        // A target's handler may detach targets: walk a copy.
        std::vector<InterfaceRef<IClippable>> targets = m_ClippedElements;
        for (const InterfaceRef<IClippable>& target : targets)
            target->SetClipRect(clip, valid);
        m_LastClipRect = clip;
        m_LastClipRectValid = valid;
    }
    std::vector<InterfaceRef<IClippable>> targets = m_ClippedElements;
    for (const InterfaceRef<IClippable>& target : targets)
        target->Cull(m_LastClipRect, m_LastClipRectValid);
}

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

void RectMask2D::OnEnable()
{
    UIBehaviour::OnEnable();
    m_MaskChainDirty = true;
    ClipperRegistry::Register(this);
    MaskUtilities::Notify2DMaskStateChanged(Ref<Component>(this));
}

void RectMask2D::OnDisable()
{
    UIBehaviour::OnDisable();
    m_ClippedElements.clear();
    m_MaskChain->Clear();
    ClipperRegistry::Unregister(this);
    MaskUtilities::Notify2DMaskStateChanged(Ref<Component>(this));
}

void RectMask2D::OnTransformParentChanged()
{
    UIBehaviour::OnTransformParentChanged();
    m_MaskChainDirty = true;
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    UIBehaviour::OnCanvasHierarchyChanged();
    m_MaskChainDirty = true;
}

// [SECTION] Registration

void RegisterMaskingClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Interface<IMaskable>(ui, "IMaskable");
    image.Interface<IClippable>(ui, "IClippable");
    image.Class<StencilMaterial>(ui, "StencilMaterial");
    image.Class<MaskUtilities>(ui, "MaskUtilities");
    image.Class<CullStateChangedEvent>("ReravUveruv.UI.MaskableGraphic", "CullStateChangedEvent").Serializable();
    image.Class<MaskableGraphic>(ui, "MaskableGraphic")
        .TypeAttributes(kTypeAttributeAbstract)
        .Implements<IClippable>()
        .Implements<IMaskable>()
        .Implements<IMaterialModifier>()
        .Field("m_Maskable", &MaskableGraphic::m_Maskable, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_OnCullStateChanged", &MaskableGraphic::m_OnCullStateChanged, kPrivate)
        .FieldAttribute<SerializeField>();
    image.Class<Mask>(ui, "Mask")
        .Implements<ICanvasRaycastFilter>()
        .Implements<IMaterialModifier>()
        .Attribute<RequireComponent>(
            []() -> ScriptingObject* { return RequireComponent::Create(ClassOf<RectTransform>(), nullptr, nullptr).Get(); })
        .Field("m_ShowMaskGraphic", &Mask::m_ShowMaskGraphic, kPrivate)
        .FieldAttribute<SerializeField>()
        .FieldAttribute<Serialization::FormerlySerializedAsAttribute>(
            []() -> ScriptingObject* { return Serialization::FormerlySerializedAsAttribute::Create(String("m_ShowGraphic")).Get(); });
    image.Class<RectangularVertexClipper>(ui, "RectangularVertexClipper");
    image.Class<Clipping>(ui, "Clipping");
    image.Class<RectMask2D>(ui, "RectMask2D")
        .Implements<IClipper>()
        .Implements<ICanvasRaycastFilter>()
        .Attribute<RequireComponent>(
            []() -> ScriptingObject* { return RequireComponent::Create(ClassOf<RectTransform>(), nullptr, nullptr).Get(); });
}
} // namespace ReravUveruv::UI
