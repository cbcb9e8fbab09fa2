#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
// Looked up at each use, so the names stay right when the property registry is rebuilt; without a
// registry a name stays unset (never queued: a queued name is written to when the registry starts).
Vistrel::FastPropertyName PropertyName(const char* name)
{
    Vistrel::FastPropertyName property;
    if (Vistrel::CommonPropertyNames::IsInitialized())
        property.Init(name);
    return property;
}
Vistrel::FastPropertyName MainTexName() { return PropertyName("_MainTex"); }
Vistrel::FastPropertyName BlurOffsetsName() { return PropertyName("_BlurOffsets"); }

const char* const kBlitCopyShaderName = "Hidden/BlitCopy";
const char* const kBlitCopyResourceName = "Internal-BlitCopy.shader";
const int kBlitMaterialHideFlags = 61;
const int kUsageModeDeviceSized = 6;
const unsigned kRTFlagMultiSampled = 2;

// Held by reference: a copy material destroyed with every object (tests, shutdown) is made again.
PPtr<Korvo::Material> s_BlitMaterial;
bool s_InsideFilterChain = false;
RenderTexture* s_CurrentSrcRT = nullptr;
RenderTexture* s_CurrentFinalRT = nullptr;
bool s_UnsupportedErrorLogged = false;

void CleanupImageFilterGlobalsHook(void*) { ImageFilters::CleanupImageFilterGlobals(); }
RegisterRuntimeInitializeAndCleanup s_ImageFiltersRegistrar(nullptr, &CleanupImageFilterGlobalsHook);

bool ImageFiltersSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRenderTextures != 0;
}

// The index of the component on its game object; -1 without one or when it is not listed.
int ComponentKey(const Korvo::Component* component)
{
    const Korvo::GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (go == nullptr)
        return -1;
    for (int i = 0, n = go->GetComponentCount(); i < n; ++i)
        if (go->GetComponentPtrAtIndex(i) == component)
            return i;
    return -1;
}

void ReleaseToPool(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->ReleaseTempBuffer(texture);
}

RenderTexture* GetTemporaryRT(bool depth, bool hdr, int antiAliasing)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr || !IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const RenderTextureFormat format = hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
    RenderTexture* texture = pool->GetTempBuffer(-1, -1, depth ? kDepthFormat24 : kDepthFormatNone, format, 0,
                                                 kRTReadWriteDefault, antiAliasing);
    if (texture != nullptr)
    {
        texture->CorrectVerticalTexelSize(true);
        texture->SetName("ImageEffects Temp");
    }
    return texture;
}

bool GetDestRenderTargetSurfaces(RenderTexture* rt, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    if (rt != nullptr && !rt->Create())
        return false;
    if (s_InsideFilterChain && s_CurrentSrcRT != nullptr && rt != nullptr && rt == s_CurrentFinalRT &&
        rt->GetWidth() == s_CurrentSrcRT->GetWidth() && rt->GetHeight() == s_CurrentSrcRT->GetHeight())
    {
        s_CurrentSrcRT->Create();
        color = rt->GetColorSurfaceHandle();
        depth = s_CurrentSrcRT->GetDepthSurfaceHandle();
        return true;
    }
    GfxDevice& device = GetGfxDevice();
    color = rt != nullptr ? rt->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    depth = rt != nullptr ? rt->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    return true;
}

bool IsBackBufferSurface(RenderSurfaceHandle surface)
{
    return surface.object != nullptr && surface.object->backBuffer;
}

bool ActiveTargetMultiSampled()
{
    RenderTexture* active = RenderTexture::GetActive(0);
    return active != nullptr && active->GetAntiAliasing() > 1;
}

void SetMultiTapTexCoords(GfxDevice& device, float du, float dv, float u, float v, bool flipped, int count,
                          const Vector2f* offsets)
{
    for (int i = 0; i < count; ++i)
    {
        const float y = flipped ? -offsets[i].y : offsets[i].y;
        device.ImmediateTexCoord(i, u + offsets[i].x * du, v + y * dv, 0.0f);
    }
}

void ReleaseLeftOver(RenderTexture* texture, RenderTexture* keepA, RenderTexture* keepB)
{
    if (texture != nullptr && texture != keepA && texture != keepB)
        ReleaseToPool(texture);
}
} // namespace

// [SECTION] Chain

ImageFilters::ImageFilters() : m_OpaqueFilters(kMemRenderer), m_Filters(kMemRenderer) {}

ImageFilters::~ImageFilters()
{
    if (m_StageGuard != nullptr)
    {
        m_StageGuard->destroyed = true;
        m_StageGuard->releasedBefore = m_TargetBeforeOpaque;
        m_StageGuard->releasedAfter = m_TargetAfterOpaque;
    }
    ReleaseTargets();
}

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    dynamic_array<ImageFilter>& list = filter.afterOpaque ? m_OpaqueFilters : m_Filters;
    const int key = ComponentKey(filter.component);
    size_t at = 0;
    for (size_t i = list.size(); i > 0; --i)
    {
        if (ComponentKey(list[i - 1].component) <= key)
        {
            at = i;
            break;
        }
    }
    list.insert(list.begin() + at, filter);
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    auto removeFrom = [&](dynamic_array<ImageFilter>& list) {
        list.erase(std::remove(list.begin(), list.end(), filter), list.end());
    };
    removeFrom(m_OpaqueFilters);
    removeFrom(m_Filters);
}

RenderTexture* ImageFilters::GetTargetAfterOpaque(bool forceIntoRT, bool usingScreenForCompositing) const
{
    if (!m_OpaqueFilters.empty() && (forceIntoRT || (!m_Filters.empty() && !usingScreenForCompositing)))
        return m_TargetAfterOpaque;
    return m_TargetBeforeOpaque;
}

void ImageFilters::Prepare(bool forceIntoRT, bool hdr, int antiAliasing)
{
    if (!HasFilters() && !forceIntoRT)
        return;
    if (!ImageFiltersSupported())
    {
        if (!s_UnsupportedErrorLogged)
        {
            s_UnsupportedErrorLogged = true;
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        }
        return;
    }
    // A render that did not reach its final stage left its targets: give them back first.
    ReleaseTargets();
    m_TargetBeforeOpaque = GetTemporaryRT(true, hdr, antiAliasing);
    const bool opaqueToLDR = std::any_of(m_OpaqueFilters.begin(), m_OpaqueFilters.end(),
                                         [](const ImageFilter& f) { return f.transformsToLDR; });
    m_TargetAfterOpaque = GetTemporaryRT(false, hdr && !opaqueToLDR, antiAliasing);
}

void ImageFilters::ReleaseTargets()
{
    if (m_TargetFinal == m_TargetBeforeOpaque || m_TargetFinal == m_TargetAfterOpaque)
        m_TargetFinal = nullptr;
    ReleaseToPool(m_TargetBeforeOpaque);
    if (m_TargetAfterOpaque != m_TargetBeforeOpaque)
        ReleaseToPool(m_TargetAfterOpaque);
    m_TargetBeforeOpaque = nullptr;
    m_TargetAfterOpaque = nullptr;
}

RenderTexture* ImageFilters::SwitchTargetToLDR(RenderTexture* rt)
{
    if (rt == nullptr)
        return nullptr;
    RenderTexture* ldr = GetTemporaryRT(false, false, 1);
    ReleaseToPool(rt);
    if (rt == m_TargetBeforeOpaque)
        m_TargetBeforeOpaque = ldr;
    else if (rt == m_TargetAfterOpaque)
        m_TargetAfterOpaque = ldr;
    return ldr;
}

void ImageFilters::ReleaseTargetForLDR(RenderTexture*& rt)
{
    if (rt == nullptr)
        return;
    ReleaseToPool(rt);
    if (m_TargetBeforeOpaque == rt)
        m_TargetBeforeOpaque = nullptr;
    if (m_TargetAfterOpaque == rt)
        m_TargetAfterOpaque = nullptr;
    rt = nullptr;
}

void ImageFilters::DoRender(RenderTexture* finalRT, bool forceIntoRT, bool opaqueStage, bool usingScreenForCompositing,
                            bool hdr)
{
    if (!ImageFiltersSupported())
        return;
    GfxDevice& device = GetGfxDevice();
    m_TargetFinal = RenderTexture::GetActive(0);

    RenderTexture* stageSource;
    RenderTexture* destination;
    if (opaqueStage)
    {
        stageSource = m_TargetBeforeOpaque;
        destination = forceIntoRT || (!m_Filters.empty() && !usingScreenForCompositing) ? m_TargetAfterOpaque : finalRT;
    }
    else
    {
        stageSource = GetTargetAfterOpaque(forceIntoRT, usingScreenForCompositing);
        destination = finalRT;
    }

    const bool savedInside = s_InsideFilterChain;
    RenderTexture* const savedSrc = s_CurrentSrcRT;
    RenderTexture* const savedFinal = s_CurrentFinalRT;
    s_InsideFilterChain = false;
    s_CurrentSrcRT = stageSource;
    s_CurrentFinalRT = destination;

    // An effect may destroy the camera (and this chain) while it runs.
    StageGuard guard;
    StageGuard* const outerGuard = m_StageGuard;
    m_StageGuard = &guard;
    const bool& destroyed = guard.destroyed;

    // A copy: effects added or removed while the chain runs change the next frame. An effect may
    // destroy another one's component, so each component is looked up again before its turn.
    const dynamic_array<ImageFilter> filters(opaqueStage ? m_OpaqueFilters : m_Filters);
    dynamic_array<int> componentIDs(kMemTempAlloc);
    for (const ImageFilter& filter : filters)
        componentIDs.push_back(filter.component != nullptr ? filter.component->GetInstanceID() : 0);
    RenderTexture* source = stageSource;
    RenderTexture* spare = nullptr;
    RenderTexture* spareAtLastStart = nullptr;
    bool hdrNow = hdr;
    const size_t count = filters.size();
    for (size_t i = 0; i < count && !destroyed; ++i)
    {
        const ImageFilter& filter = filters[i];
        spareAtLastStart = spare;
        RenderTexture* target;
        if (i + 1 == count)
            target = destination;
        else
        {
            if (filter.transformsToLDR && hdrNow)
            {
                spare = SwitchTargetToLDR(spare);
                hdrNow = false;
            }
            if (spare == nullptr)
                spare = GetTemporaryRT(false, hdrNow, 1);
            target = spare;
        }

        s_InsideFilterChain = true;
        RenderSurfaceHandle color, depth;
        if (GetDestRenderTargetSurfaces(target, color, depth))
        {
            if (color.IsValid() && !IsBackBufferSurface(color))
                device.DiscardContents(color);
            if (depth.IsValid())
            {
                const bool sourceDepth =
                    s_CurrentSrcRT != nullptr && depth == s_CurrentSrcRT->GetDepthSurfaceHandle();
                if (sourceDepth || IsBackBufferSurface(depth))
                    device.IgnoreNextUnresolveOnRS(depth);
                else
                    device.DiscardContents(depth);
            }
            if (filter.component != nullptr && Object::IDToPointer(componentIDs[i]) == nullptr)
                Blit(source, target); // a destroyed effect passes the picture on
            else if (filter.renderFunc != nullptr)
                filter.renderFunc(filter.component, source, target);
        }
        s_InsideFilterChain = false;
        if (destroyed)
        {
            // The chain released its fields; what only this stage held goes back here.
            auto releaseLocal = [&](RenderTexture* texture) {
                if (texture != finalRT && texture != guard.releasedBefore && texture != guard.releasedAfter)
                    ReleaseToPool(texture);
            };
            releaseLocal(target);
            if (source != target)
                releaseLocal(source);
            if (spare != target && spare != source)
                releaseLocal(spare);
            break;
        }

        if (filter.transformsToLDR && hdr && source != nullptr && !hdrNow)
        {
            ReleaseTargetForLDR(source);
            spare = nullptr;
        }
        else
            spare = source;
        if (spare != nullptr)
            spare->CorrectVerticalTexelSize(true);
        if (i + 1 < count)
            source = target;
    }

    if (!destroyed)
    {
        bool copied = false;
        if (!opaqueStage && forceIntoRT && count == 0)
        {
            if (destination == nullptr)
            {
                const RenderSurfaceHandle backDepth = device.GetBackBufferDepthSurface();
                if (backDepth.object != nullptr)
                    backDepth.object->loadAction = 1;
            }
            Blit(source, destination);
            copied = true;
        }

        // Later drawing of the camera keeps depth testing against the scene's depth.
        if (s_CurrentSrcRT != nullptr && s_CurrentFinalRT != nullptr && source != nullptr)
        {
            const RenderSurfaceHandle sourceDepth = source->GetDepthSurfaceHandle();
            if (sourceDepth.IsValid())
            {
                const RenderSurfaceHandle activeDepth = device.GetActiveRenderDepthSurface();
                const RenderSurfaceBase* active = activeDepth.object;
                const int activeSamples = active != nullptr ? active->samples : 1;
                const int activeWidth = active != nullptr ? active->width : 0;
                const int activeHeight = active != nullptr ? active->height : 0;
                const RenderSurfaceBase* wanted = sourceDepth.object;
                if (!(activeDepth == sourceDepth) && activeSamples == wanted->samples &&
                    activeWidth == wanted->width && activeHeight == wanted->height)
                {
                    RenderSurfaceHandle activeColor = device.GetActiveRenderColorSurface(0);
                    RenderTexture* textures[1] = {s_CurrentFinalRT};
                    RenderTexture::SetActive(1, &activeColor, sourceDepth, textures, 0, kCubeFaceUnknown, 0);
                }
            }
        }

        if (count != 0 || copied)
            m_TargetFinal = destination;

        // The spare of the last effect and the one it began with.
        ReleaseLeftOver(spare, m_TargetBeforeOpaque, m_TargetAfterOpaque);
        if (spareAtLastStart != spare)
            ReleaseLeftOver(spareAtLastStart, m_TargetBeforeOpaque, m_TargetAfterOpaque);

        if (!opaqueStage)
            ReleaseTargets();
        m_StageGuard = outerGuard;
    }
    else if (outerGuard != nullptr)
        *outerGuard = guard; // an outer stage of the same chain stops as well

    s_InsideFilterChain = savedInside;
    s_CurrentSrcRT = savedSrc;
    s_CurrentFinalRT = savedFinal;
}

// [SECTION] Blits

Korvo::Material* ImageFilters::GetBlitCopyMaterial()
{
    if (Korvo::Material* made = s_BlitMaterial.Resolve())
    {
        if (made->GetShaderPPtr().Resolve() != nullptr)
            return made;
        // Its shader went (unloaded, reloaded): the material would draw with the default one.
        s_BlitMaterial = PPtr<Korvo::Material>();
        DestroySingleObject(made);
    }
    Shader* shader = GetScriptMapper() != nullptr ? ScriptMapper::FindShader(kBlitCopyShaderName) : nullptr;
    if (shader == nullptr)
    {
        // The built-in resources carry it when no script mapper lists it.
        Object* resource = GetBuiltinResourceManager().GetResource(Shader::GetClassIDStatic(), kBlitCopyResourceName);
        shader = resource != nullptr && resource->Is<Shader>() ? static_cast<Shader*>(resource) : nullptr;
    }
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    Korvo::Material* made = Korvo::Material::CreateMaterial(*shader, kBlitMaterialHideFlags);
    s_BlitMaterial = PPtr<Korvo::Material>(made);
    return made;
}

void ImageFilters::CleanupImageFilterGlobals() { s_BlitMaterial = PPtr<Korvo::Material>(); }

void ImageFilters::ResetUnsupportedErrorForTests() { s_UnsupportedErrorLogged = false; }

void ImageFilters::SetCurrentRenderTarget(RenderTexture* rt, unsigned flags, CubemapFace face)
{
    RenderSurfaceHandle color, depth;
    if (!GetDestRenderTargetSurfaces(rt, color, depth))
        return;
    RenderTexture* textures[1] = {rt};
    RenderTexture::SetActive(1, &color, depth, textures, 0, face, flags);
}

void ImageFilters::Blit(Texture* source, RenderTexture* dest)
{
    if (source == nullptr && dest != nullptr)
    {
        Rectf rect(0.0f, 0.0f, float(dest->GetGLWidth()), float(dest->GetGLHeight()));
        if (Camera* camera = GetRenderManager().GetCurrentCamera())
            rect = camera->GetRenderRectangle();
        RectInt pixels = RectfToRectInt(rect);
        ApplyViewportOffsetIfNeeded(GetGfxDevice(), pixels);
        dest->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
        return;
    }
    Korvo::Material* material = GetBlitCopyMaterial();
    if (material == nullptr)
        return;
    Blit(source, dest, material, -1, true, kCubeFaceUnknown, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void ImageFilters::Blit(Texture* source, RenderTexture* dest, Korvo::Material* material, int pass, bool setRT,
                        CubemapFace face, const Vector2f& scale, const Vector2f& offset)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const bool multiSampled = ActiveTargetMultiSampled();
    if (setRT || multiSampled || device.HasActiveRandomWriteTarget())
        SetCurrentRenderTarget(dest, multiSampled ? kRTFlagMultiSampled : 0, face);

    const Vistrel::FastPropertyName kSLPropMainTex = MainTexName();
    bool mainTexSet = false;
    bool flip = false;
    Vector2f texScale(1.0f, 1.0f);
    if (source != nullptr)
    {
        if (material->HasProperty(kSLPropMainTex))
        {
            material->SetTexture(kSLPropMainTex, source);
            material->SetTextureScaleAndOffset(kSLPropMainTex, scale, offset);
            mainTexSet = true;
        }
        flip = source->GetTexelSizeY() < 0.0f;
        if (source->GetUsageMode() == kUsageModeDeviceSized && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
            texScale = Vector2f(float(source->GetDataWidth()) / float(source->GetGLWidth()),
                                float(source->GetDataHeight()) / float(source->GetGLHeight()));
    }

    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        const int passCount = material->GetPassCount();
        auto drawPass = [&](int index) {
            const ChannelAssigns* channels = material->SetPassSlow(index, g_SharedPassContext, 0);
            GraphicsHelper::DrawQuad(device, channels, flip, texScale.x, texScale.y);
        };
        if (pass == -1)
            for (int i = 0; i < passCount; ++i)
                drawPass(i);
        else if (pass >= 0 && pass < passCount)
            drawPass(pass);
        else
            ErrorString(Format("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass,
                               material->GetName(), passCount));
    }
    if (mainTexSet)
        material->SetTexture(kSLPropMainTex, nullptr);
}

void ImageFilters::BlitMultiTap(Texture* source, RenderTexture* dest, Korvo::Material* material, int count,
                                const Vector2f* offsets, CubemapFace face)
{
    if (material == nullptr)
        return;
    if (offsets == nullptr)
        count = 0;
    GfxDevice& device = GetGfxDevice();
    SetCurrentRenderTarget(dest, ActiveTargetMultiSampled() ? kRTFlagMultiSampled : 0, face);

    const Vistrel::FastPropertyName kSLPropMainTex = MainTexName();
    const Vistrel::FastPropertyName kSLPropBlurOffsets = BlurOffsetsName();
    bool mainTexSet = false;
    bool flipped = false;
    float du = 0.0f, dv = 0.0f;
    if (source != nullptr)
    {
        if (material->HasProperty(kSLPropMainTex))
        {
            material->SetTexture(kSLPropMainTex, source);
            mainTexSet = true;
        }
        flipped = source->GetTexelSizeY() < 0.0f;
        du = source->GetGLWidth() > 0 ? 1.0f / float(source->GetGLWidth()) : 0.0f;
        dv = source->GetGLHeight() > 0 ? 1.0f / float(source->GetGLHeight()) : 0.0f;
    }

    {
        DeviceMVPMatricesState savedMatrices(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        // Without taps there is no first offset to read.
        const Vector2f first = count > 0 ? offsets[0] : Vector2f(0.0f, 0.0f);
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int p = 0, n = material->GetPassCount(); p < n; ++p)
        {
            material->SetColor(kSLPropBlurOffsets, ColorRGBAf(first.x, first.y, 0.0f, flipped ? 1.0f : 0.0f));
            const ChannelAssigns* channels = material->SetPassSlow(p, g_SharedPassContext, 0);
            device.ImmediateBegin(kPrimitiveQuads, channels);
            for (const auto& corner : corners)
            {
                SetMultiTapTexCoords(device, du, dv, corner[0], flipped ? 1.0f - corner[1] : corner[1], flipped, count,
                                     offsets);
                device.ImmediateVertex(corner[0], corner[1], 0.1f);
            }
            device.ImmediateEnd();
        }
    }
    if (mainTexSet)
        material->SetTexture(kSLPropMainTex, nullptr);
}
