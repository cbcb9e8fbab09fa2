#include "game/presentation/effects/Bloom.h"

#include "game/core/protocol/PresentationProtocol.h"
#include "game/util/Liveness.h"

#include "Runtime/ScriptApi/Attributes.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Texture.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Game
{
namespace
{
using ReravUveruv::Color;
using ReravUveruv::GL;
using ReravUveruv::Graphics;
using ReravUveruv::RenderTexture;
using ReravUveruv::RenderTextureFormat;
using ReravUveruv::Shader;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Texture = Ref<RenderTexture>;
namespace BloomTexts = Protocol::Presentation::Bloom;

// The screen-blend shader's passes.
constexpr int32_t kHalfDownsamplePass = 2, kMaskPass = 3, kCopyPass = 6, kMaskInPlacePass = 7, kAddPass = 9, kMaxPass = 10;
// The blur-and-flares shader's passes.
constexpr int32_t kStretchPass = 1, kFlareBrightPass = 2, kFlareSoftenPass = 3, kSpreadBlurPass = 4;
// The bright-pass shader's passes.
constexpr int32_t kScalarThresholdPass = 0, kColorThresholdPass = 1;
// Loops the Parts leave unbounded run at most this often.
constexpr int32_t kLoopBound = 10;

void FindIfMissing(Ref<Shader>& shader, const char* name)
{
    if (!IsLive(shader))
        shader = Shader::Find(String(name));
}

int32_t SideOf(int32_t size, int32_t divisor) { return std::max(1, size / divisor); }

Texture Temporary(int32_t width, int32_t height, RenderTextureFormat format)
{
    return RenderTexture::GetTemporary(width, height, 0, format);
}

// Colour only, to opaque black.
void Clear(const Texture& texture)
{
    RenderTexture::set_active(texture);
    GL::Clear(false, true, Color(0, 0, 0, 1));
}

void MarkRestoreExpected(const Texture& texture)
{
    if (IsLive(texture))
        texture->MarkRestoreExpected();
}

Vector4 VectorOf(const Color& c) { return Vector4(c.r, c.g, c.b, c.a); }

// HDR in use for this source: the mode's answer, and only with half-float textures.
bool UsesHdr(int32_t mode, const Texture& source, PostEffectsBase& effect)
{
    bool hdr = false;
    if (mode == Bloom::kHdrAuto)
    {
        const Ref<ReravUveruv::Camera> camera = effect.GetComponent<ReravUveruv::Camera>();
        hdr = source->get_format() == RenderTextureFormat::ARGBHalf && IsLive(camera) && camera->get_hdr();
    }
    else
        hdr = mode == Bloom::kHdrOn;
    return hdr && effect.supportHDRTextures;
}

float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

bool AllLive(std::initializer_list<const PostEffectsBase::MaterialRef*> materials)
{
    for (const PostEffectsBase::MaterialRef* material : materials)
        if (!IsLive(*material))
            return false;
    return true;
}
}

// [SECTION] Property IDs

const BloomPropertyIds& BloomPropertyIds::Get()
{
    if (ready)
        return *this;
    const auto id = [](const char* name) { return String(name); };
    colorBuffer = id(BloomTexts::kColorBuffer);
    intensity = id(BloomTexts::kIntensity);
    threshold = id(BloomTexts::kThreshold);
    maskValue = id(BloomTexts::kMaskValue);
    offsets = id(BloomTexts::kOffsets);
    tint = id(BloomTexts::kTint);
    saturation = id(BloomTexts::kSaturation);
    stretchWidth = id(BloomTexts::kStretchWidth);
    const char* const colors[] = {BloomTexts::kFlareColorA, BloomTexts::kFlareColorB, BloomTexts::kFlareColorC,
                                  BloomTexts::kFlareColorD};
    for (int32_t i = 0; i < 4; ++i)
        flareColors[i] = id(colors[i]);
    parameter = id(BloomTexts::kParameter);
    bloomTexture = id(BloomTexts::kBloomTexture);
    ready = true;
    return *this;
}

// [SECTION] Bloom

bool Bloom::CheckResources()
{
    FindIfMissing(screenBlendShader, BloomTexts::kScreenBlendShader);
    FindIfMissing(lensFlareShader, BloomTexts::kLensFlareShader);
    FindIfMissing(blurAndFlaresShader, BloomTexts::kBlurAndFlaresShader);
    FindIfMissing(brightPassShader, BloomTexts::kBrightPassShader);
    CheckSupport(false);
    screenBlendMaterial = CheckShaderAndCreateMaterial(screenBlendShader, screenBlendMaterial);
    lensFlareMaterial = CheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
    blurAndFlaresMaterial = CheckShaderAndCreateMaterial(blurAndFlaresShader, blurAndFlaresMaterial);
    brightPassMaterial = CheckShaderAndCreateMaterial(brightPassShader, brightPassMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Bloom::OnRenderImage(Texture source, Texture destination)
{
    // A missing shader leaves the check passing but a material short.
    if (!CheckResources() || !IsLive(source) ||
        !AllLive({&screenBlendMaterial, &lensFlareMaterial, &blurAndFlaresMaterial, &brightPassMaterial}))
    {
        Graphics::Blit(source, destination);
        return;
    }
    const BloomPropertyIds& ids = m_Ids.Get();
    doHdr = UsesHdr(hdr, source, *this);
    const int32_t finalPass = doHdr ? kAddBlend : screenBlendMode;
    const RenderTextureFormat format = doHdr ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::Default;
    const int32_t width = source->get_width(), height = source->get_height();
    const float aspect = float(std::max(1, width)) / float(std::max(1, height));
    const int32_t quarterWidth = SideOf(width, 4), quarterHeight = SideOf(height, 4);
    const bool high = quality == BloomQuality::High;

    Texture q = Temporary(quarterWidth, quarterHeight, format);
    Texture half = Temporary(SideOf(width, 2), SideOf(height, 2), format);
    if (high)
    {
        Graphics::Blit(source, half, screenBlendMaterial, kHalfDownsamplePass);
        const Texture further = Temporary(quarterWidth, quarterHeight, format);
        Graphics::Blit(half, further, screenBlendMaterial, kHalfDownsamplePass);
        Graphics::Blit(further, q, screenBlendMaterial, kCopyPass);
        RenderTexture::ReleaseTemporary(further);
    }
    else
    {
        Graphics::Blit(source, half);
        Graphics::Blit(half, q, screenBlendMaterial, kCopyPass);
    }
    RenderTexture::ReleaseTemporary(half);

    Texture s = Temporary(quarterWidth, quarterHeight, format);
    BrightFilter(thresholdColor * threshold, q, s);

    blurIterations = std::clamp(blurIterations, kMinIterations, kMaxIterations);
    const float spreadBase = Finite(blurSpread);
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        const float spread = SpreadOf(spreadBase, i);
        blurAndFlaresMaterial->SetVector(ids.offsets, Vector4(0, spread / 512.0f, 0, 0));
        const Texture b = Temporary(quarterWidth, quarterHeight, format);
        Graphics::Blit(s, b, blurAndFlaresMaterial, kSpreadBlurPass);
        RenderTexture::ReleaseTemporary(s);
        blurAndFlaresMaterial->SetVector(ids.offsets, Vector4(spread / aspect / 512.0f, 0, 0, 0));
        s = Temporary(quarterWidth, quarterHeight, format);
        Graphics::Blit(b, s, blurAndFlaresMaterial, kSpreadBlurPass);
        RenderTexture::ReleaseTemporary(b);
        if (!high)
            continue;
        if (i == 0)
        {
            Clear(q);
            Graphics::Blit(s, q);
        }
        else
        {
            q->MarkRestoreExpected();
            Graphics::Blit(s, q, screenBlendMaterial, kMaxPass);
        }
    }
    if (high)
    {
        Clear(s);
        Graphics::Blit(q, s, screenBlendMaterial, kCopyPass);
    }

    if (flareIntensity > std::numeric_limits<float>::denorm_min())
        Flares(s, q, aspect, format);

    screenBlendMaterial->SetFloat(ids.intensity, intensity);
    screenBlendMaterial->SetTexture(ids.colorBuffer, source);
    if (high)
    {
        const Texture composite = Temporary(SideOf(width, 2), SideOf(height, 2), format);
        Graphics::Blit(s, composite);
        Graphics::Blit(composite, destination, screenBlendMaterial, finalPass);
        RenderTexture::ReleaseTemporary(composite);
    }
    else
        Graphics::Blit(s, destination, screenBlendMaterial, finalPass);
    RenderTexture::ReleaseTemporary(q);
    RenderTexture::ReleaseTemporary(s);
}

void Bloom::Flares(Texture s, Texture q, float aspect, RenderTextureFormat format)
{
    const BloomPropertyIds& ids = m_Ids.Get();
    const Texture f = Temporary(q->get_width(), q->get_height(), format);
    const bool high = quality == BloomQuality::High;
    const int32_t flareBlurs = std::min(flareBlurIterations, kLoopBound);
    if (flareMode == kFlareGhosting)
    {
        BrightFilter(flareThreshold, s, f);
        if (high)
        {
            blurAndFlaresMaterial->SetVector(ids.offsets, Vector4(0, 1.5f / float(q->get_height()), 0, 0));
            Clear(q);
            Graphics::Blit(f, q, blurAndFlaresMaterial, kSpreadBlurPass);
            blurAndFlaresMaterial->SetVector(ids.offsets, Vector4(1.5f / float(q->get_width()), 0, 0, 0));
            Clear(f);
            Graphics::Blit(q, f, blurAndFlaresMaterial, kSpreadBlurPass);
        }
        Vignette(f, f);
        BlendFlares(f, s);
    }
    else
    {
        const float c = std::cos(Finite(flareRotation)), n = std::sin(Finite(flareRotation));
        blurAndFlaresMaterial->SetVector(ids.offsets, Vector4(c, n, 0, 0));
        blurAndFlaresMaterial->SetVector(ids.threshold, Vector4(flareThreshold, 1, 0, 0));
        blurAndFlaresMaterial->SetVector(ids.tint, VectorOf(flareColorA * (flareColorA.a * flareIntensity)));
        blurAndFlaresMaterial->SetFloat(ids.saturation, flareSaturation);
        // The streak starts from the bright, blurred image just made.
        q->DiscardContents();
        Graphics::Blit(s, q, blurAndFlaresMaterial, kFlareBrightPass);
        f->DiscardContents();
        Graphics::Blit(q, f, blurAndFlaresMaterial, kFlareSoftenPass);
        const float stretch = Finite(stretchWidth) / aspect / 512.0f;
        blurAndFlaresMaterial->SetVector(ids.offsets, Vector4(c * stretch, n * stretch, 0, 0));
        const Texture order[] = {f, q, f, q};
        for (int32_t k = 0; k < 3; ++k)
        {
            blurAndFlaresMaterial->SetFloat(ids.stretchWidth, stretchWidth * float(1 << k));
            order[k + 1]->DiscardContents();
            Graphics::Blit(order[k], order[k + 1], blurAndFlaresMaterial, kStretchPass);
        }
        blurAndFlaresMaterial->SetVector(ids.offsets, Vector4(c * stretch * 2.0f, n * stretch * 2.0f, 0, 0));
        for (int32_t i = 0; i < flareBlurs; ++i)
        {
            f->DiscardContents();
            Graphics::Blit(q, f, blurAndFlaresMaterial, kSpreadBlurPass);
            q->DiscardContents();
            Graphics::Blit(f, q, blurAndFlaresMaterial, kSpreadBlurPass);
        }
        if (flareMode == kFlareBoth)
        {
            Vignette(q, f);
            BlendFlares(f, q);
        }
        AddTo(1.0f, q, s);
    }
    RenderTexture::ReleaseTemporary(f);
}

void Bloom::BrightFilter(Color thresholdValue, Texture from, Texture to)
{
    brightPassMaterial->SetVector(m_Ids.Get().threshold, VectorOf(thresholdValue));
    Graphics::Blit(from, to, brightPassMaterial, kColorThresholdPass);
}

void Bloom::BrightFilter(float thresholdValue, Texture from, Texture to)
{
    brightPassMaterial->SetVector(m_Ids.Get().threshold, Vector4(thresholdValue, thresholdValue, thresholdValue, thresholdValue));
    Graphics::Blit(from, to, brightPassMaterial, kScalarThresholdPass);
}

void Bloom::Vignette(Texture from, Texture to)
{
    if (IsLive(flareVignetteMask))
    {
        screenBlendMaterial->SetTexture(m_Ids.Get().colorBuffer, flareVignetteMask);
        MarkRestoreExpected(to);
        if (from.Get() == to.Get())
            Graphics::Blit(nullptr, to, screenBlendMaterial, kMaskInPlacePass);
        else
            Graphics::Blit(from, to, screenBlendMaterial, kMaskPass);
    }
    else if (from.Get() != to.Get())
    {
        Clear(to);
        Graphics::Blit(from, to);
    }
}

void Bloom::BlendFlares(Texture from, Texture to)
{
    const BloomPropertyIds& ids = m_Ids.Get();
    const Color colors[] = {flareColorA, flareColorB, flareColorC, flareColorD};
    for (int32_t i = 0; i < 4; ++i)
        lensFlareMaterial->SetVector(ids.flareColors[i], VectorOf(colors[i] * flareIntensity));
    MarkRestoreExpected(to);
    Graphics::Blit(from, to, lensFlareMaterial);
}

void Bloom::AddTo(float amount, Texture from, Texture to)
{
    screenBlendMaterial->SetFloat(m_Ids.Get().intensity, amount);
    MarkRestoreExpected(to);
    Graphics::Blit(from, to, screenBlendMaterial, kAddPass);
}

// [SECTION] BloomAndFlares

bool BloomAndFlares::CheckResources()
{
    FindIfMissing(screenBlendShader, BloomTexts::kScreenBlendShader);
    FindIfMissing(lensFlareShader, BloomTexts::kLensFlareShader);
    FindIfMissing(vignetteShader, BloomTexts::kVignetteShader);
    FindIfMissing(separableBlurShader, BloomTexts::kSeparableBlurShader);
    FindIfMissing(additiveShader, BloomTexts::kAdditiveShader);
    FindIfMissing(anamorphicFlaresShader, BloomTexts::kBlurAndFlaresShader);
    FindIfMissing(brightPassShader, BloomTexts::kFlaresBrightPassShader);
    CheckSupport(false);
    screenBlendMaterial = CheckShaderAndCreateMaterial(screenBlendShader, screenBlendMaterial);
    lensFlareMaterial = CheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
    vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    additiveMaterial = CheckShaderAndCreateMaterial(additiveShader, additiveMaterial);
    anamorphicFlaresMaterial = CheckShaderAndCreateMaterial(anamorphicFlaresShader, anamorphicFlaresMaterial);
    brightPassMaterial = CheckShaderAndCreateMaterial(brightPassShader, brightPassMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void BloomAndFlares::OnRenderImage(Texture source, Texture destination)
{
    if (!CheckResources() || !IsLive(source) ||
        !AllLive({&screenBlendMaterial, &lensFlareMaterial, &vignetteMaterial, &separableBlurMaterial, &additiveMaterial,
                  &anamorphicFlaresMaterial, &brightPassMaterial}))
    {
        Graphics::Blit(source, destination);
        return;
    }
    const BloomPropertyIds& ids = m_Ids.Get();
    doHdr = UsesHdr(hdr, source, *this);
    const int32_t finalPass = doHdr ? Bloom::kAddBlend : screenBlendMode;
    const RenderTextureFormat format = doHdr ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::Default;
    const int32_t width = source->get_width(), height = source->get_height();
    const float aspect = float(std::max(1, width)) / float(std::max(1, height));
    const int32_t quarterWidth = SideOf(width, 4), quarterHeight = SideOf(height, 4);

    const Texture half = Temporary(SideOf(width, 2), SideOf(height, 2), format);
    const Texture q = Temporary(quarterWidth, quarterHeight, format);
    const Texture s = Temporary(quarterWidth, quarterHeight, format);
    const Texture t = Temporary(quarterWidth, quarterHeight, format);
    Graphics::Blit(source, half, screenBlendMaterial, kHalfDownsamplePass);
    Graphics::Blit(half, q, screenBlendMaterial, kHalfDownsamplePass);
    RenderTexture::ReleaseTemporary(half);

    BrightFilter(threshold, maskValue, q, s);
    q->DiscardContents();

    blurIterations = std::max(1, blurIterations);
    const int32_t iterations = std::min(blurIterations, kLoopBound);
    const float spreadBase = Finite(blurSpread);
    for (int32_t i = 0; i < iterations; ++i)
    {
        const float spread = SpreadOf(spreadBase, i);
        separableBlurMaterial->SetVector(ids.offsets, Vector4(0, spread / 512.0f, 0, 0));
        const Texture from = i == 0 ? s : q;
        Graphics::Blit(from, t, separableBlurMaterial);
        from->DiscardContents();
        separableBlurMaterial->SetVector(ids.offsets, Vector4(spread / aspect / 512.0f, 0, 0, 0));
        Graphics::Blit(t, q, separableBlurMaterial);
        t->DiscardContents();
    }

    if (flares)
    {
        const int32_t flareBlurs = std::min(flareBlurIterations, kLoopBound);
        if (flareMode == Bloom::kFlareGhosting)
        {
            // Q keeps the bloom: the flares blend onto it below.
            BrightFilter(flareThreshold, 0.0f, q, t);
            Vignette(0.975f, t, s);
            t->DiscardContents();
            BlendFlares(s, q);
        }
        else
        {
            anamorphicFlaresMaterial->SetVector(ids.threshold, Vector4(flareThreshold, 1.0f / (1.0f - flareThreshold), 0, 0));
            anamorphicFlaresMaterial->SetVector(ids.tint, VectorOf(flareColorA * (flareColorA.a * flareIntensity)));
            // The streak starts from the blurred bloom just made.
            Graphics::Blit(q, s, anamorphicFlaresMaterial, kFlareBrightPass);
            Graphics::Blit(s, t, anamorphicFlaresMaterial, kFlareSoftenPass);
            s->DiscardContents();
            anamorphicFlaresMaterial->SetVector(ids.offsets, Vector4(spreadBase / aspect / 512.0f, 0, 0, 0));
            const Texture order[] = {t, s, t, s};
            for (int32_t k = 0; k < 3; ++k)
            {
                anamorphicFlaresMaterial->SetFloat(ids.stretchWidth, stretchWidth * float(1 << k));
                Graphics::Blit(order[k], order[k + 1], anamorphicFlaresMaterial, kStretchPass);
                order[k]->DiscardContents();
            }
            separableBlurMaterial->SetVector(ids.offsets, Vector4(2.0f * Finite(stretchWidth) / aspect / 512.0f, 0, 0, 0));
            for (int32_t i = 0; i < flareBlurs; ++i)
            {
                Graphics::Blit(s, t, separableBlurMaterial);
                s->DiscardContents();
                Graphics::Blit(t, s, separableBlurMaterial);
                t->DiscardContents();
            }
            if (flareMode == Bloom::kFlareBoth)
            {
                // S keeps the streak: the flares blend onto it.
                Vignette(1.0f, s, t);
                BlendFlares(t, s);
                t->DiscardContents();
            }
            AddTo(1.0f, s, q);
        }
        s->DiscardContents();
    }

    screenBlendMaterial->SetFloat(ids.intensity, intensity);
    screenBlendMaterial->SetTexture(ids.colorBuffer, source);
    Graphics::Blit(q, destination, screenBlendMaterial, finalPass);
    RenderTexture::ReleaseTemporary(q);
    RenderTexture::ReleaseTemporary(s);
    RenderTexture::ReleaseTemporary(t);
}

void BloomAndFlares::BrightFilter(float thresholdValue, float mask, Texture from, Texture to)
{
    const float scale = doHdr ? 1.0f : 1.0f / (1.0f - thresholdValue);
    brightPassMaterial->SetVector(m_Ids.Get().threshold, Vector4(thresholdValue, std::isfinite(scale) ? scale : 0.0f, 0, 0));
    brightPassMaterial->SetFloat(m_Ids.Get().maskValue, mask);
    Graphics::Blit(from, to, brightPassMaterial);
}

void BloomAndFlares::Vignette(float amount, Texture from, Texture to)
{
    if (IsLive(flareVignetteMask))
    {
        screenBlendMaterial->SetTexture(m_Ids.Get().colorBuffer, flareVignetteMask);
        Graphics::Blit(from, to, screenBlendMaterial, kMaskPass);
    }
    else
    {
        vignetteMaterial->SetFloat(m_Ids.Get().intensity, amount);
        Graphics::Blit(from, to, vignetteMaterial);
    }
}

void BloomAndFlares::BlendFlares(Texture from, Texture to)
{
    const BloomPropertyIds& ids = m_Ids.Get();
    const Color colors[] = {flareColorA, flareColorB, flareColorC, flareColorD};
    for (int32_t i = 0; i < 4; ++i)
        lensFlareMaterial->SetVector(ids.flareColors[i], VectorOf(colors[i] * flareIntensity));
    Graphics::Blit(from, to, lensFlareMaterial);
}

void BloomAndFlares::AddTo(float amount, Texture from, Texture to)
{
    additiveMaterial->SetFloat(m_Ids.Get().intensity, amount);
    Graphics::Blit(from, to, additiveMaterial);
}

// [SECTION] BloomOptimized

bool BloomOptimized::CheckResources()
{
    FindIfMissing(fastBloomShader, BloomTexts::kOptimizedShader);
    CheckSupport(false);
    fastBloomMaterial = CheckShaderAndCreateMaterial(fastBloomShader, fastBloomMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void BloomOptimized::OnDisable()
{
    if (IsLive(fastBloomMaterial))
        ReravUveruv::Object::DestroyImmediate(fastBloomMaterial);
    fastBloomMaterial = nullptr;
}

void BloomOptimized::OnRenderImage(Texture source, Texture destination)
{
    if (!CheckResources() || !IsLive(source) || !IsLive(fastBloomMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    const BloomPropertyIds& ids = m_Ids.Get();
    const bool high = resolution == kHighResolution;
    const float m = high ? 1.0f : 0.5f;
    const float size = Finite(blurSize) * m;
    fastBloomMaterial->SetVector(ids.parameter, Vector4(size, 0, threshold, intensity));
    source->set_filterMode(ReravUveruv::FilterMode::Bilinear);

    const int32_t d = high ? 2 : 4;
    const int32_t width = SideOf(source->get_width(), d), height = SideOf(source->get_height(), d);
    const RenderTextureFormat format = source->get_format();
    const auto take = [&] {
        const Texture texture = Temporary(width, height, format);
        texture->set_filterMode(ReravUveruv::FilterMode::Bilinear);
        return texture;
    };
    Texture t = take();
    Graphics::Blit(source, t, fastBloomMaterial, kPrefilterPass);

    const bool alternative = blurType == kAlternativeBlur;
    const int32_t iterations = std::min(blurIterations, 4);
    for (int32_t i = 0; i < iterations; ++i)
    {
        fastBloomMaterial->SetVector(ids.parameter, Vector4(float(i) + size, 0, threshold, intensity));
        const Texture other = take();
        Graphics::Blit(t, other, fastBloomMaterial, alternative ? kAlternativeVerticalPass : kVerticalPass);
        RenderTexture::ReleaseTemporary(t);
        t = take();
        Graphics::Blit(other, t, fastBloomMaterial, alternative ? kAlternativeHorizontalPass : kHorizontalPass);
        RenderTexture::ReleaseTemporary(other);
    }
    fastBloomMaterial->SetTexture(ids.bloomTexture, t);
    Graphics::Blit(source, destination, fastBloomMaterial, kCompositePass);
    RenderTexture::ReleaseTemporary(t);
}

namespace
{
template <const char* Path>
ScriptingObject* BloomMenu()
{
    return ReravUveruv::AddComponentMenu::Create(String(Path)).Get();
}
}

void RegisterBloomClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Bloom>("", "Bloom")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&BloomMenu<BloomTexts::kMenuPath>)
        .Field("screenBlendMode", &Bloom::screenBlendMode)
        .Field("hdr", &Bloom::hdr)
        .Field("blurSpread", &Bloom::blurSpread)
        .Field("intensity", &Bloom::intensity)
        .Field("threshold", &Bloom::threshold)
        .Field("thresholdColor", &Bloom::thresholdColor)
        .Field("blurIterations", &Bloom::blurIterations)
        .Field("flareBlurIterations", &Bloom::flareBlurIterations)
        .Field("flareRotation", &Bloom::flareRotation)
        .Field("flareMode", &Bloom::flareMode)
        .Field("stretchWidth", &Bloom::stretchWidth)
        .Field("flareIntensity", &Bloom::flareIntensity)
        .Field("flareThreshold", &Bloom::flareThreshold)
        .Field("flareSaturation", &Bloom::flareSaturation)
        .Field("flareColorA", &Bloom::flareColorA)
        .Field("flareColorB", &Bloom::flareColorB)
        .Field("flareColorC", &Bloom::flareColorC)
        .Field("flareColorD", &Bloom::flareColorD)
        .Field("flareVignetteMask", &Bloom::flareVignetteMask)
        .Field("lensFlareShader", &Bloom::lensFlareShader)
        .Field("screenBlendShader", &Bloom::screenBlendShader)
        .Field("blurAndFlaresShader", &Bloom::blurAndFlaresShader)
        .Field("brightPassShader", &Bloom::brightPassShader);
    image.Class<BloomAndFlares>("", "BloomAndFlares")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&BloomMenu<BloomTexts::kFlaresMenuPath>)
        .Field("screenBlendMode", &BloomAndFlares::screenBlendMode)
        .Field("hdr", &BloomAndFlares::hdr)
        .Field("blurSpread", &BloomAndFlares::blurSpread)
        .Field("maskValue", &BloomAndFlares::maskValue)
        .Field("intensity", &BloomAndFlares::intensity)
        .Field("threshold", &BloomAndFlares::threshold)
        .Field("blurIterations", &BloomAndFlares::blurIterations)
        .Field("flares", &BloomAndFlares::flares)
        .Field("flareBlurIterations", &BloomAndFlares::flareBlurIterations)
        .Field("flareMode", &BloomAndFlares::flareMode)
        .Field("stretchWidth", &BloomAndFlares::stretchWidth)
        .Field("flareIntensity", &BloomAndFlares::flareIntensity)
        .Field("flareThreshold", &BloomAndFlares::flareThreshold)
        .Field("flareColorA", &BloomAndFlares::flareColorA)
        .Field("flareColorB", &BloomAndFlares::flareColorB)
        .Field("flareColorC", &BloomAndFlares::flareColorC)
        .Field("flareColorD", &BloomAndFlares::flareColorD)
        .Field("flareVignetteMask", &BloomAndFlares::flareVignetteMask);
    image.Class<BloomOptimized>("", "BloomOptimized")
        .Messages()
        .Attribute<ReravUveruv::RequireComponent>(&RequireCameraAttribute)
        .Attribute<ReravUveruv::ExecuteInEditMode>()
        .Attribute<ReravUveruv::AddComponentMenu>(&BloomMenu<BloomTexts::kOptimizedMenuPath>)
        .Field("threshold", &BloomOptimized::threshold)
        .Field("intensity", &BloomOptimized::intensity)
        .Field("blurSize", &BloomOptimized::blurSize)
        .Field("resolution", &BloomOptimized::resolution)
        .Field("blurIterations", &BloomOptimized::blurIterations)
        .Field("blurType", &BloomOptimized::blurType)
        .Field("fastBloomShader", &BloomOptimized::fastBloomShader);
}
}
