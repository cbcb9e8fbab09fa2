#include "Runtime/Camera/CubemapGPUUtility.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>

namespace
{
// Interned by this unit's static initialisation, and again by each operation: a name registry
// restarted since (tests do) hands out new values.
struct CubemapGPUUtility_Static
{
    Vistrel::FastPropertyName mainTex, texel, level, scale, radius, texA, texB, value;
    CubemapGPUUtility_Static() { Intern(); }
    void Intern()
    {
        mainTex.Init("_MainTex");
        texel.Init("_Texel");
        level.Init("_Level");
        scale.Init("_Scale");
        radius.Init("_Radius");
        texA.Init("_TexA");
        texB.Init("_TexB");
        value.Init("_value");
    }
};
CubemapGPUUtility_Static kCubeProps;

const int kCubeMaterialHideFlags = 61;
const float kFaceDepthStep = 1.0f / 65536.0f;

Korvo::Material* s_BlurMaterial = nullptr;
Korvo::Material* s_CopyMaterial = nullptr;
Korvo::Material* s_BlendMaterial = nullptr;

// Texture-coordinate directions of the corners 0..3 of each face.
const Vector3f kFaceCorners[6][4] = {
    {Vector3f(1, 1, 1), Vector3f(1, 1, -1), Vector3f(1, -1, -1), Vector3f(1, -1, 1)},
    {Vector3f(-1, 1, -1), Vector3f(-1, 1, 1), Vector3f(-1, -1, 1), Vector3f(-1, -1, -1)},
    {Vector3f(-1, 1, -1), Vector3f(1, 1, -1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)},
    {Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, -1, -1), Vector3f(-1, -1, -1)},
    {Vector3f(-1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, -1, 1), Vector3f(-1, -1, 1)},
    {Vector3f(1, 1, -1), Vector3f(-1, 1, -1), Vector3f(-1, -1, -1), Vector3f(1, -1, -1)},
};

Korvo::Material* MakeMaterial(const char* shaderName)
{
    Shader* shader = ScriptMapper::FindShader(shaderName);
    return shader != nullptr ? Korvo::Material::CreateMaterial(*shader, kCubeMaterialHideFlags, false) : nullptr;
}

bool EnsureConvolutionMaterials()
{
    if (s_BlurMaterial != nullptr && s_CopyMaterial != nullptr)
        return true;
    if (ScriptMapper::FindShader("Hidden/CubeCopy") == nullptr || ScriptMapper::FindShader("Hidden/CubeBlur") == nullptr)
        return false;
    if (s_BlurMaterial == nullptr)
        s_BlurMaterial = MakeMaterial("Hidden/CubeBlur");
    if (s_CopyMaterial == nullptr)
        s_CopyMaterial = MakeMaterial("Hidden/CubeCopy");
    return s_BlurMaterial != nullptr && s_CopyMaterial != nullptr;
}

// One operation's drawing: the cache, the running depth, and the face mask.
struct FaceDrawer
{
    GfxDevice& device;
    MaterialStateCache cache;
    int faceMask;
    float depth = 1.0f - kFaceDepthStep;

    FaceDrawer(GfxDevice& d, int mask) : device(d), cache(d), faceMask(mask) {}

    // Level `level` of target, every face of the mask, reading `source` at readLevel.
    void Copy(Texture* source, RenderTexture* target, int level, float readLevel)
    {
        for (int face = 0; face < 6; ++face)
        {
            if ((faceMask & (1 << face)) == 0)
                continue;
            cache.SetMaterial(s_CopyMaterial);
            ShaderPropertySheet& sheet = cache.GetProperties();
            sheet.SetTexture(kCubeProps.mainTex, source);
            sheet.SetFloat(kCubeProps.level, readLevel, false);
            RenderFace(device, cache, target, level, face, depth);
            depth -= kFaceDepthStep;
        }
    }
    void Blur(Texture* source, RenderTexture* target, int level, float texel)
    {
        for (int face = 0; face < 6; ++face)
        {
            if ((faceMask & (1 << face)) == 0)
                continue;
            cache.SetMaterial(s_BlurMaterial);
            ShaderPropertySheet& sheet = cache.GetProperties();
            sheet.SetTexture(kCubeProps.mainTex, source);
            sheet.SetFloat(kCubeProps.texel, texel, false);
            sheet.SetFloat(kCubeProps.scale, 1.0f, false);
            sheet.SetFloat(kCubeProps.radius, 3.0f, false);
            sheet.SetFloat(kCubeProps.level, float(level - 1), false);
            RenderFace(device, cache, target, level, face, depth);
            depth -= kFaceDepthStep;
        }
    }
};
} // namespace

// [SECTION] Drawing

void MaterialStateCache::SetMaterial(Korvo::Material* material)
{
    if (material == m_Material)
        return;
    m_Material = material;
    m_Channels = nullptr;
    if (material == nullptr)
        return;
    const Shader* shader = material->GetShader();
    m_Channels =
        material->SetPassSlow(m_Pass, g_SharedPassContext, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
}

void RenderFace(GfxDevice& device, MaterialStateCache& cache, RenderTexture* target, int mip, int face, float depth)
{
    RenderTexture::SetActive(target, mip, CubemapFace(face), 0);
    // Both mobile back ends ask for a clear before a target is drawn over.
    device.Clear(1, ColorRGBAf(1, 0, 0, 0), 1.0f, 0);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
    device.SetShaderPropertiesCopied(cache.GetProperties());
    cache.GetProperties().Clear(true);

    const Vector3f* corners = kFaceCorners[face];
    device.ImmediateBegin(kPrimitiveQuads, cache.GetChannels());
    device.ImmediateTexCoordAll(corners[0].x, corners[0].y, corners[0].z);
    device.ImmediateVertex(0.0f, 0.0f, depth);
    device.ImmediateTexCoordAll(corners[3].x, corners[3].y, corners[3].z);
    device.ImmediateVertex(0.0f, 1.0f, depth);
    device.ImmediateTexCoordAll(corners[2].x, corners[2].y, corners[2].z);
    device.ImmediateVertex(1.0f, 1.0f, depth);
    device.ImmediateTexCoordAll(corners[1].x, corners[1].y, corners[1].z);
    device.ImmediateVertex(1.0f, 0.0f, depth);
    device.ImmediateEnd();
}

// [SECTION] Blend

bool CubemapGPUBlend(Texture* a, Texture* b, float value, RenderTexture* target)
{
    kCubeProps.Intern();
    if (s_BlendMaterial == nullptr)
        s_BlendMaterial = MakeMaterial("Hidden/CubeBlend");
    if (s_BlendMaterial == nullptr)
        return false;
    if (target == nullptr)
        return true;
    s_BlendMaterial->SetTexture(kCubeProps.texA, a);
    s_BlendMaterial->SetTexture(kCubeProps.texB, b);
    s_BlendMaterial->SetFloat(kCubeProps.value, std::clamp(value, 0.0f, 1.0f));

    GfxDevice& device = GetGfxDevice();
    MaterialStateCache cache(device);
    cache.SetMaterial(s_BlendMaterial);
    // A target without mip maps has level 0 only.
    const int width = target->GetDataWidth();
    const int levels = target->HasMipMap() ? 1 + int(std::floor(std::log2(float(std::max(width, 1))))) : 1;
    for (int level = 0; level < levels; ++level)
        for (int face = 0; face < 6; ++face)
        {
            cache.GetProperties().SetFloat(kCubeProps.level, float(level), false);
            RenderFace(device, cache, target, level, face, 1.0f - kFaceDepthStep);
        }
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    return true;
}

// [SECTION] Convolution

float CubemapConvolutionReadLevel(int width, int mip)
{
    if ((width >> mip) < 2)
        return 7.0f;
    float base = 0.0f;
    for (int m = 1; m <= mip; ++m)
        base += 1.0f / 6.0f;
    const float x = std::pow(base, 1.9f) * 2.0f * float(width);
    int k = 0;
    while (k < 8 && float(1 << (k + 1)) <= x)
        ++k;
    const float p = float(1 << k);
    return float(k - 1) + (x - p) / p;
}

int CubemapGPUConvolution(RenderTexture* source, RenderTexture* scratch, bool seedCopied, int faceMask,
                          unsigned firstMip, unsigned lastMip, bool finish)
{
    if (source == nullptr || scratch == nullptr || !EnsureConvolutionMaterials())
        return -1;
    kCubeProps.Intern();

    source->SetFilterMode(kTexFilterNearest);
    scratch->SetFilterMode(kTexFilterNearest);
    GfxDevice& device = GetGfxDevice();
    DeviceMVPMatricesState savedMatrices(device);
    bool begun = false;
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        begun = true;
        if (!device.IsValidState())
        {
            device.EndFrame();
            return 0;
        }
    }

    FaceDrawer drawer(device, faceMask);
    const int width = source->GetDataWidth();
    bool lastWasSmallest = false;
    for (unsigned m = 1; m < 31 && (width >> m) >= 1; ++m)
    {
        const int size = width >> m;
        if (m > lastMip)
            continue;
        if (m < firstMip)
        {
            if (m + 1 == firstMip && (m & 1) != 0 && source != scratch && !seedCopied)
                drawer.Copy(source, scratch, int(m), float(m));
        }
        else if ((m & 1) != 0)
            drawer.Blur(source, scratch, int(m), 1.0f / float(size));
        else
            drawer.Blur(scratch, source, int(m), 1.0f / float(size));
        lastWasSmallest = size == 1;
    }

    bool trilinearSource = false;
    if (finish && lastWasSmallest)
    {
        for (unsigned level = 0; level < 31 && (width >> level) >= 1; ++level)
            if (level < firstMip || (level & 1) == 0)
                drawer.Copy(source, scratch, int(level), float(level));
        scratch->SetFilterMode(kTexFilterTrilinear);
        for (int level = 1; level < 31 && (width >> level) >= 1; ++level)
            drawer.Copy(scratch, source, level, CubemapConvolutionReadLevel(width, level));
        trilinearSource = (faceMask & 32) != 0;
    }
    else if (source != scratch)
    {
        bool copiedSmallest = false;
        for (unsigned m = 1; m < 31 && (width >> m) >= 1; m += 2)
        {
            if (m < firstMip || m > lastMip)
                continue;
            drawer.Copy(scratch, source, int(m), float(m));
            copiedSmallest = (width >> m) == 1;
        }
        trilinearSource = copiedSmallest && (faceMask & 32) != 0;
    }

    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
    if (trilinearSource)
        source->SetFilterMode(kTexFilterTrilinear);
    if (begun)
        device.EndFrame();
    return trilinearSource ? 1 : 0;
}

// [SECTION] Materials

Korvo::Material* GetCubemapBlendMaterial() { return s_BlendMaterial; }

void ReleaseCubemapGPUMaterials()
{
    for (Korvo::Material** material : {&s_BlurMaterial, &s_CopyMaterial, &s_BlendMaterial})
    {
        if (*material != nullptr)
            DestroySingleObject(*material);
        *material = nullptr;
    }
}
