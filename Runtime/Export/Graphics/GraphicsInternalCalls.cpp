#include "Runtime/Export/Graphics/GraphicsInternalCalls.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Export/Graphics/ScriptDrawingServices.h"
#include "Runtime/Export/Math/MathConversions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingGraphicsState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>

namespace
{
ScriptDrawingServices s_DrawingServices;

Texture* DrawingTexture(ScriptingObject* texture) { return ReadOnlyScriptingObjectOfType<Texture>(texture).GetPtr(); }
::RenderTexture* DrawingRenderTexture(ScriptingObject* texture)
{
    return ReadOnlyScriptingObjectOfType<::RenderTexture>(texture).GetPtr();
}
Korvo::Material* BlitMaterial(ScriptingObject* material)
{
    Korvo::Material* native = ReadOnlyScriptingObjectOfType<Korvo::Material>(material).GetPtr();
    if (native == nullptr)
        Scripting::RaiseArgumentException("%s", "material is null");
    return native;
}

// A buffer as the binding sees it: its surface when that is still what the buffer names, and
// whether it is the screen's. A stale surface is kept as a bare address: it passes the null test,
// counts as a render texture's and names no texture.
struct CheckedRenderBuffer
{
    RenderSurfaceBase* live;
    bool present;
    bool screen;
};

CheckedRenderBuffer CheckRenderBuffer(const ScriptingRenderBuffer& buffer)
{
    RenderSurfaceBase* live = LiveRenderBufferSurface(buffer);
    return CheckedRenderBuffer{live, buffer.m_BufferPtr != nullptr, live != nullptr && live->backBuffer};
}

void SelectScreen() { ::RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0); }

GfxPrimitiveType PrimitiveOfMode(int32_t mode, bool& valid)
{
    valid = true;
    switch (mode)
    {
        case 1: return kPrimitiveLines;
        case 4: return kPrimitiveTriangles;
        case 5: return kPrimitiveTriangleStrip;
        case 7: return kPrimitiveQuads;
        default: valid = false; return kPrimitiveTriangles;
    }
}
} // namespace

void SetScriptDrawingServices(const ScriptDrawingServices& services) { s_DrawingServices = services; }
const ScriptDrawingServices& GetScriptDrawingServices() { return s_DrawingServices; }

// [SECTION] Render targets from scripts
void CheckRenderBuffersFromScript(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth)
{
    if (count == 0)
        Scripting::RaiseArgumentException("%s",
                                          "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.");
    const CheckedRenderBuffer checkedDepth = CheckRenderBuffer(depth);
    if (!checkedDepth.present)
        Scripting::RaiseArgumentException("%s", "Graphics.SetRenderTarget called with bad depth RenderBuffer.");
    const int n = std::min(count, int(kMaxSupportedRenderTargets));
    bool firstScreen = false;
    for (int i = 0; i < n; ++i)
    {
        const CheckedRenderBuffer color = colors ? CheckRenderBuffer(colors[i]) : CheckedRenderBuffer{nullptr, false, false};
        if (!color.present)
            Scripting::RaiseArgumentException("%s", "Graphics.SetRenderTarget called with bad color RenderBuffer.");
        if (i == 0)
            firstScreen = color.screen;
        else if (color.screen != firstScreen)
            Scripting::RaiseArgumentException("%s", "Graphics.SetRenderTarget called with the color RenderBuffer array "
                                                    "having both from-RT and from-Screen RenderBuffers.");
        if (color.screen != checkedDepth.screen)
            Scripting::RaiseArgumentException(
                "%s", color.screen ? "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth "
                                     "RenderBuffer from RenderTexture"
                                   : "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color "
                                     "RenderBuffer from RenderTexture");
    }
}

void SetRenderTargetFromScript(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth,
                               int mipLevel, CubemapFace face, const uint8_t* colorLoads, const uint8_t* colorStores,
                               uint8_t depthLoad, uint8_t depthStore)
{
    if (!GetGraphicsCaps().hasRenderToTexture || count == 0)
    {
        SelectScreen();
        return;
    }
    const int n = std::min(count, int(kMaxSupportedRenderTargets));
    ::RenderTexture* textures[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* surfaces[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < n; ++i)
    {
        surfaces[i] = LiveRenderBufferSurface(colors[i]);
        textures[i] = surfaces[i] != nullptr ? RenderBufferTexture(colors[i]) : nullptr;
    }
    RenderSurfaceBase* depthSurface = LiveRenderBufferSurface(depth);
    if (textures[0] == nullptr || surfaces[0]->backBuffer || depthSurface == nullptr)
    {
        SelectScreen();
        return;
    }
    GfxRenderTargetSetup setup;
    for (int i = 0; i < n; ++i)
    {
        setup.color[i] = RenderSurfaceHandle(surfaces[i]);
        setup.colorLoadAction[i] = colorLoads[i];
        setup.colorStoreAction[i] = colorStores[i];
    }
    setup.depth = RenderSurfaceHandle(depthSurface);
    setup.colorCount = n;
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.depthLoadAction = depthLoad;
    setup.depthStoreAction = depthStore;
    ::RenderTexture::SetActive(setup, textures, 0);
}

// [SECTION] GL
void GL_CUSTOM_Vertex3(float x, float y, float z) { GetGfxDevice().ImmediateVertex(x, y, z); }
void GL_CUSTOM_INTERNAL_CALL_Color(ReravUveruv::Color& color)
{
    GetGfxDevice().ImmediateColor(color.r, color.g, color.b, color.a);
}
void GL_CUSTOM_INTERNAL_CALL_TexCoord(ReravUveruv::Vector3& coord)
{
    GetGfxDevice().ImmediateTexCoordAll(coord.x, coord.y, coord.z);
}
void GL_CUSTOM_TexCoord2(float x, float y) { GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f); }

void GL_CUSTOM_Begin(int32_t mode)
{
    bool valid;
    const GfxPrimitiveType type = PrimitiveOfMode(mode, valid);
    if (!valid)
        Scripting::RaiseZamoException("%s", "Invalid mode for GL.Begin");
    GetGfxDevice().ImmediateBegin(type, s_ScriptingCurrentChannels);
}

void GL_CUSTOM_End() { GetGfxDevice().ImmediateEnd(); }
void GL_CUSTOM_LoadOrtho() { LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, GetGfxDevice()); }

void GL_CUSTOM_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    const Rectf rect(left, bottom, right - left, top - bottom);
    if (s_DrawingServices.loadPixelMatrix)
        s_DrawingServices.loadPixelMatrix(rect, GetGfxDevice(), true, true);
    else
        LoadPixelMatrix(rect, GetGfxDevice(), true, true);
}

void GL_CUSTOM_INTERNAL_CALL_Viewport(ReravUveruv::Rect& pixelRect)
{
    const Rectf rect(pixelRect.x(), pixelRect.y(), pixelRect.width(), pixelRect.height());
    if (s_DrawingServices.setGLViewport)
        s_DrawingServices.setGLViewport(rect);
    else
        SetGLViewport(rect);
}

void GL_CUSTOM_INTERNAL_CALL_LoadProjectionMatrix(ReravUveruv::Matrix4x4& matrix)
{
    GetGfxDevice().SetProjectionMatrix(ReravUveruv::ToNative(matrix));
}
void GL_CUSTOM_LoadIdentity() { GetGfxDevice().SetViewMatrix(Matrix4x4f::identity); }
void GL_CUSTOM_INTERNAL_CALL_MultMatrix(ReravUveruv::Matrix4x4& matrix)
{
    GetGfxDevice().SetWorldMatrix(ReravUveruv::ToNative(matrix));
}

void GL_CUSTOM_PushMatrix()
{
    GfxDevice& device = GetGfxDevice();
    g_ViewMatrixStack.Push(device.GetViewMatrix());
    g_WorldMatrixStack.Push(device.GetWorldMatrix());
    g_ProjectionMatrixStack.Push(device.GetProjectionMatrix());
}

void GL_CUSTOM_PopMatrix()
{
    g_WorldMatrixStack.Pop();
    g_ViewMatrixStack.Pop();
    g_ProjectionMatrixStack.Pop();
    GfxDevice& device = GetGfxDevice();
    // Copies: the device may read its own matrices while setting the others.
    const Matrix4x4f view = g_ViewMatrixStack.GetMatrix();
    const Matrix4x4f world = g_WorldMatrixStack.GetMatrix();
    const Matrix4x4f projection = g_ProjectionMatrixStack.GetMatrix();
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(projection);
}

void GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix(ReravUveruv::Matrix4x4& proj, uint8_t renderIntoTexture,
                                                    ReravUveruv::Matrix4x4& result)
{
    const bool glConventions = GetGraphicsCaps().usesGLConventions;
    Matrix4x4f matrix = ReravUveruv::ToNative(proj);
    GetGfxDevice().CalculateDeviceProjectionMatrix(matrix, glConventions,
                                                   FromScriptingBool(renderIntoTexture) && !glConventions);
    result = ReravUveruv::FromNative(matrix);
}

void GL_CUSTOM_INTERNAL_CALL_Internal_Clear(uint8_t clearDepth, uint8_t clearColor, ReravUveruv::Color& color,
                                            float depth)
{
    unsigned flags = 0;
    flags |= FromScriptingBool(clearColor) ? 1u : 0u;
    flags |= FromScriptingBool(clearDepth) ? 6u : 0u;
    GraphicsHelper::Clear(flags, ColorRGBAf(color.r, color.g, color.b, color.a), depth, 0, g_SharedPassContext);
}

void GL_CUSTOM_ClearWithSkybox(uint8_t clearDepth, ScriptingObject* camera)
{
    if (s_DrawingServices.clearWithSkybox)
        s_DrawingServices.clearWithSkybox(FromScriptingBool(clearDepth),
                                          ReadOnlyScriptingObjectOfType<Camera>(camera).GetPtr());
}

// [SECTION] Graphics
void Graphics_CUSTOM_DrawTexture(ReravUveruv::InternalDrawTextureArguments& arguments)
{
    if (!s_DrawingServices.drawGUITexture)
        return;
    const ReravUveruv::Rect& s = arguments.screenRect;
    const ReravUveruv::Rect& r = arguments.sourceRect;
    const ReravUveruv::Color32& c = arguments.color;
    s_DrawingServices.drawGUITexture(Rectf(s.x(), s.y(), s.width(), s.height()), DrawingTexture(arguments.texture),
                                     Rectf(r.x(), r.y(), r.width(), r.height()), arguments.leftBorder,
                                     arguments.rightBorder, arguments.topBorder, arguments.bottomBorder,
                                     ColorRGBA32(c.r, c.g, c.b, c.a),
                                     ReadOnlyScriptingObjectOfType<Korvo::Material>(arguments.material).GetPtr());
}

void Graphics_CUSTOM_Blit(ScriptingObject* source, ScriptingObject* dest)
{
    if (s_DrawingServices.blit)
        s_DrawingServices.blit(DrawingTexture(source), DrawingRenderTexture(dest));
    else
        ImageFilters::Blit(DrawingTexture(source), DrawingRenderTexture(dest));
}

void Graphics_CUSTOM_Internal_BlitMaterial(ScriptingObject* source, ScriptingObject* dest, ScriptingObject* material,
                                           int32_t pass, uint8_t setRT)
{
    Korvo::Material* native = BlitMaterial(material);
    if (s_DrawingServices.blitMaterial)
        s_DrawingServices.blitMaterial(DrawingTexture(source), DrawingRenderTexture(dest), native, pass,
                                       FromScriptingBool(setRT), kCubeFaceUnknown, Vector2f(1.0f, 1.0f),
                                       Vector2f(0.0f, 0.0f));
    else
        ImageFilters::Blit(DrawingTexture(source), DrawingRenderTexture(dest), native, pass, FromScriptingBool(setRT),
                           kCubeFaceUnknown, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void Graphics_CUSTOM_Internal_BlitMultiTap(ScriptingObject* source, ScriptingObject* dest, ScriptingObject* material,
                                           ScriptingArray* offsets)
{
    Korvo::Material* native = BlitMaterial(material);
    if (offsets == nullptr)
        Scripting::RaiseArgumentException("%s", "offsets is null");
    const int count = offsets != nullptr ? int(GetScriptingArraySize(offsets)) : 0;
    const Vector2f* taps = offsets != nullptr ? Scripting::ScriptingArrayStructElements<Vector2f>(offsets) : nullptr;
    if (s_DrawingServices.blitMultiTap)
        s_DrawingServices.blitMultiTap(DrawingTexture(source), DrawingRenderTexture(dest), native, count, taps,
                                       kCubeFaceUnknown);
    else
        ImageFilters::BlitMultiTap(DrawingTexture(source), DrawingRenderTexture(dest), native, count, taps,
                                   kCubeFaceUnknown);
}

void Graphics_CUSTOM_Internal_SetNullRT() { SelectScreen(); }

void Graphics_CUSTOM_Internal_SetRTSimple(ReravUveruv::RenderBuffer& color, ReravUveruv::RenderBuffer& depth,
                                          int32_t mipLevel, int32_t face)
{
    const ScriptingRenderBuffer colorBuffer = ToNativeRenderBuffer(color);
    const ScriptingRenderBuffer depthBuffer = ToNativeRenderBuffer(depth);
    CheckRenderBuffersFromScript(1, &colorBuffer, depthBuffer);

    // Pending actions apply to this binding only.
    uint8_t colorLoad = 0, colorStore = 0, depthLoad = 0, depthStore = 0;
    if (RenderSurfaceBase* surface = LiveRenderBufferSurface(colorBuffer))
    {
        colorLoad = surface->loadAction;
        colorStore = surface->storeAction;
        surface->loadAction = surface->storeAction = 0;
    }
    if (RenderSurfaceBase* surface = LiveRenderBufferSurface(depthBuffer))
    {
        depthLoad = surface->loadAction;
        depthStore = surface->storeAction;
        surface->loadAction = surface->storeAction = 0;
    }
    SetRenderTargetFromScript(1, &colorBuffer, depthBuffer, mipLevel, CubemapFace(face), &colorLoad, &colorStore,
                              depthLoad, depthStore);
}

// [SECTION] Gizmos
void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(ReravUveruv::Vector3&, float) {}
void Gizmos_CUSTOM_INTERNAL_set_color(ReravUveruv::Color&) {}
