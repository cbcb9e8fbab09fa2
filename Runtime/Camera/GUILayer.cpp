#include "Runtime/Camera/GUILayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

KORVO_IMPLEMENT_CLASS_INIT(GUILayer, false, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(GUILayer)

namespace
{
const char* const kGUIShaderResource = "Internal-GUITexture.shader";
const int kGUIMaterialHideFlags = 61;
const uint32_t kGUIVertexChannels = 0x0D; // position, colour, texture coordinate 0
// Layer 2 is drawn but never hit.
const uint32_t kIgnoreRaycastLayer = 1u << 2;

GUILayer::ElementSet* s_Elements = nullptr;
PPtr<Korvo::Material> s_GUIMaterial;
Vistrel::FastPropertyName kSLPropMainTex("_MainTex");

GUIElement* ResolveElement(int instanceID)
{
    return dynamic_cast<GUIElement*>(Object::IDToPointer(instanceID));
}

Camera* CameraOf(const GUILayer& layer)
{
    const Korvo::GameObject* go = layer.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Camera>() : nullptr;
}

void RenderGUILayerHook(Camera& camera)
{
    const Korvo::GameObject* go = camera.GetGameObjectPtr();
    GUILayer* layer = go != nullptr ? go->QueryComponent<GUILayer>() : nullptr;
    if (layer != nullptr && layer->GetEnabled() && layer->IsAddedToManager())
        layer->RenderGUILayer();
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

VertexDeclaration* GUIDeclaration(const ChannelAssigns& channels)
{
    MeshVertexFormatManager* formats = GetMeshVertexFormatManager();
    MeshVertexFormat* format = formats != nullptr ? formats->GetDefault(kGUIVertexChannels) : nullptr;
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}
} // namespace

// [SECTION] Elements

bool GUIElement::HitTest(const Vector2f& position, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    return position.x >= r.x && position.x < r.x + r.width && position.y >= r.y && position.y < r.y + r.height;
}

float GUIElement::GetDepth()
{
    const Korvo::GameObject* go = GetElementComponent().GetGameObjectPtr();
    const Transform* transform = go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

int GUIElement::GetLayer()
{
    const Korvo::GameObject* go = GetElementComponent().GetGameObjectPtr();
    return go != nullptr ? go->GetLayer() : 0;
}

void GUIElement::AddToGUILayer() { GUILayer::GetElements().pending.push_back({true, GetElementComponent().GetInstanceID()}); }
void GUIElement::RemoveFromGUILayer()
{
    GUILayer::GetElements().pending.push_back({false, GetElementComponent().GetInstanceID()});
}

bool SortGUIByDepth(GUIElement* a, GUIElement* b) { return a->GetDepth() < b->GetDepth(); }

void GUILayer::ElementSet::Apply()
{
    for (const auto& change : pending)
        if (change.first)
            elements.insert(change.second);
        else
            elements.erase(change.second);
    pending.clear();
}

GUILayer::ElementSet& GUILayer::GetElements()
{
    if (s_Elements == nullptr)
        s_Elements = new ElementSet();
    return *s_Elements;
}

void GUILayer::InitializeClass() { GetElements(); }

void GUILayer::CleanupClass()
{
    delete s_Elements;
    s_Elements = nullptr;
}

GUILayer::~GUILayer() {}

// [SECTION] Drawing and hit tests

void GUILayer::RenderGUILayer()
{
    ElementSet& set = GetElements();
    set.Apply();
    if (set.elements.empty())
        return;
    // By ID: an element drawn may destroy another, so each is looked up again before it draws.
    std::vector<std::pair<float, int>> sorted;
    sorted.reserve(set.elements.size());
    for (int id : set.elements)
        if (GUIElement* element = ResolveElement(id))
            sorted.push_back({element->GetDepth(), id});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetCameraRect(true);
    GfxDevice& device = GetGfxDevice();
    const bool sRGB = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (const auto& entry : sorted)
    {
        GUIElement* element = ResolveElement(entry.second);
        if (element != nullptr && (mask & (1u << element->GetLayer())) != 0)
            element->RenderGUIElement(cameraRect);
    }
    GetGfxDevice().SetSRGBWrite(sRGB);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const ScreenManager& screen = GetScreenManager();
    const Vector2f pixel(viewport.x * float(screen.GetWidth()), viewport.y * float(screen.GetHeight()));
    const Rectf cameraRect = camera->GetCameraRect(true);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayer;
    ElementSet& set = GetElements();
    set.Apply();
    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (int id : set.elements)
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || (mask & (1u << element->GetLayer())) == 0 || !element->HitTest(pixel, cameraRect))
            continue;
        const float depth = element->GetDepth();
        if (best == nullptr || depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}

void InstallGUILayer() { GetCameraRenderHooks().renderGUILayer = &RenderGUILayerHook; }
void UninstallGUILayer() { GetCameraRenderHooks().renderGUILayer = nullptr; }

// [SECTION] GUI textures

int SnapGUIEdge(float a)
{
    float s = a + 0.5f;
    if (s < 0.0f)
        s += -0.99999994f;
    return int(s);
}

Korvo::Material* InitializeGUIShaders()
{
    if (Korvo::Material* made = s_GUIMaterial.Resolve())
        return made;
    Shader* shader =
        dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::GetClassIDStatic(), kGUIShaderResource));
    if (shader == nullptr)
        return nullptr;
    Korvo::Material* made = Korvo::Material::CreateMaterial(*shader, kGUIMaterialHideFlags);
    s_GUIMaterial = PPtr<Korvo::Material>(made);
    return made;
}

void HandleGUITextureProps(ShaderPropertySheet* sheet, Texture* texture)
{
    sheet->SetTexture(kSLPropMainTex, texture);
    if (texture == nullptr || sheet->FindPropertyIndex(kSLPropMainTex, ShaderPropertySheet::kTexture) < 0)
        return;
    const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
    Vector2f scale(1.0f, 1.0f);
    if (texture->GetDimension() == kTexDim2D && (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) && !texture->IsNPOTAllowed() &&
        texture->GetUsageMode() != 6)
    {
        const int s = texture->HasMipMap() ? std::clamp(Texture::GetMasterTextureLimit(), 0, 31) : 0;
        const int glw = texture->GetGLWidth() >> s, glh = texture->GetGLHeight() >> s;
        scale.x = glw >= 1 ? float(w >> s) / float(glw) : 1.0f;
        scale.y = glh >= 1 ? float(h >> s) / float(glh) : 1.0f;
    }
    sheet->SetTextureUnscaled(kSLPropMainTex, texture, scale, Vector2f(0.0f, 0.0f));
}

int WriteGUITextureGeometry(const Rectf& screenRect, const Rectf& sourceRect, int left, int right, int top,
                            int bottom, int textureWidth, int textureHeight, ColorRGBA32 color, GUIVertex* v,
                            uint16_t* ib)
{
    const float xMin = float(SnapGUIEdge(screenRect.x)), xMax = float(SnapGUIEdge(screenRect.x + screenRect.width));
    const float yMin = float(SnapGUIEdge(screenRect.y)), yMax = float(SnapGUIEdge(screenRect.y + screenRect.height));
    const float uMin = sourceRect.x, uMax = sourceRect.x + sourceRect.width;
    const float vMin = sourceRect.y, vMax = sourceRect.y + sourceRect.height;
    if (left == 0 && right == 0 && top == 0 && bottom == 0)
    {
        v[0] = {Vector3f(xMin, yMax, 0), color, Vector2f(uMin, vMin)};
        v[1] = {Vector3f(xMax, yMax, 0), color, Vector2f(uMax, vMin)};
        v[2] = {Vector3f(xMin, yMin, 0), color, Vector2f(uMin, vMax)};
        v[3] = {Vector3f(xMax, yMin, 0), color, Vector2f(uMax, vMax)};
        const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
        std::copy(quad, quad + 6, ib);
        return 4;
    }
    const float W = float(std::max(textureWidth, 1)), H = float(std::max(textureHeight, 1));
    const float xs[4] = {xMin, xMin + float(left), xMax - float(right), xMax};
    const float us[4] = {uMin, uMin + float(left) / W, uMax - float(right) / W, uMax};
    const float ys[4] = {yMax, yMax - float(bottom), yMin + float(top), yMin};
    const float vs[4] = {vMin, vMin + float(bottom) / H, vMax - float(top) / H, vMax};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            v[row * 4 + col] = {Vector3f(xs[col], ys[row], 0), color, Vector2f(us[col], vs[row])};
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            const uint16_t a = uint16_t(row * 4 + col), b = uint16_t(a + 1), c = uint16_t(a + 4), d = uint16_t(a + 5);
            const uint16_t quad[6] = {a, b, c, c, b, d};
            std::copy(quad, quad + 6, ib + n);
            n += 6;
        }
    return 16;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int left, int right, int top,
                    int bottom, ColorRGBA32 color, Korvo::Material* material)
{
    Korvo::Material* guiMaterial = InitializeGUIShaders();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    const bool borders = left != 0 || right != 0 || top != 0 || bottom != 0;
    const unsigned vertexCount = borders ? 16 : 4, indexCount = borders ? 54 : 6;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(GUIVertex), vertexCount, indexCount, kPrimitiveTriangles, &chunk) ||
        chunk.vbPtr == nullptr || chunk.ibPtr == nullptr)
    {
        if (vbo.IsHandleValid(chunk))
            vbo.ReleaseChunk(chunk, 0, 0);
        return;
    }
    WriteGUITextureGeometry(screenRect, sourceRect, left, right, top, bottom, texture->GetDataWidth(),
                            texture->GetDataHeight(), color, static_cast<GUIVertex*>(chunk.vbPtr),
                            static_cast<uint16_t*>(chunk.ibPtr));
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);

    Korvo::Material* m = material != nullptr ? material : guiMaterial;
    if (m == nullptr)
        return;
    m->UnshareMaterialData();
    if (!m->ArePropertiesBuilt())
        m->BuildProperties();
    HandleGUITextureProps(&m->GetSharedMaterialData().properties, texture);
    Shader* shader = m->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int passes = m->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
        if (const ChannelAssigns* channels = m->SetPassSlow(pass, g_SharedPassContext, subShader))
            vbo.DrawChunk(chunk, *channels, kGUIVertexChannels, GUIDeclaration(*channels), nullptr, 0);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int left, int right, int top, int bottom,
                    ColorRGBA32 color, Korvo::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), left, right, top, bottom, color, material);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Korvo::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}
