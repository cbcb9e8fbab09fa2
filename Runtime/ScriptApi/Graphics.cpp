#include "Runtime/ScriptApi/Graphics.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
using DrawingFrontVoidCall = InternalCall<void (*)()>;
using DrawingFrontMatrixCall = InternalCall<void (*)(Matrix4x4&)>;
using DrawingFrontFourFloatCall = InternalCall<void (*)(float, float, float, float)>;
using DrawingFrontBlitCall =
    InternalCall<void (*)(ScriptingObject*, ScriptingObject*, ScriptingObject*, int32_t, uint8_t)>;

// GL
InternalCall<void (*)(float, float, float)> s_GLVertex3(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_Vertex3));
InternalCall<void (*)(Color&)> s_GLColor(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_INTERNAL_CALL_Color));
InternalCall<void (*)(Vector3&)> s_GLTexCoord(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_INTERNAL_CALL_TexCoord));
InternalCall<void (*)(float, float)> s_GLTexCoord2(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_TexCoord2));
InternalCall<void (*)(int32_t)> s_GLBegin(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_Begin));
DrawingFrontVoidCall s_GLEnd(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_End));
DrawingFrontVoidCall s_GLLoadOrtho(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_LoadOrtho));
DrawingFrontFourFloatCall s_GLLoadPixelMatrixArgs(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_LoadPixelMatrixArgs));
InternalCall<void (*)(Rect&)> s_GLViewport(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_INTERNAL_CALL_Viewport));
DrawingFrontMatrixCall s_GLLoadProjectionMatrix(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_INTERNAL_CALL_LoadProjectionMatrix));
DrawingFrontVoidCall s_GLLoadIdentity(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_LoadIdentity));
DrawingFrontMatrixCall s_GLMultMatrix(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_INTERNAL_CALL_MultMatrix));
DrawingFrontVoidCall s_GLPushMatrix(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_PushMatrix));
DrawingFrontVoidCall s_GLPopMatrix(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_PopMatrix));
InternalCall<void (*)(Matrix4x4&, uint8_t, Matrix4x4&)> s_GLGetGPUProjectionMatrix(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GL_INTERNAL_CALL_GetGPUProjectionMatrix));
InternalCall<void (*)(uint8_t, uint8_t, Color&, float)> s_GLClear(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GL_INTERNAL_CALL_Internal_Clear));
InternalCall<void (*)(uint8_t, ScriptingObject*)> s_GLClearWithSkybox(KORVO_ICALL_SIGNATURE(ReravUveruv_GL_ClearWithSkybox));

// Graphics
InternalCall<void (*)(InternalDrawTextureArguments&)> s_GraphicsDrawTexture(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Graphics_DrawTexture));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*)> s_GraphicsBlit(KORVO_ICALL_SIGNATURE(ReravUveruv_Graphics_Blit));
DrawingFrontBlitCall s_GraphicsBlitMaterial(KORVO_ICALL_SIGNATURE(ReravUveruv_Graphics_Internal_BlitMaterial));
InternalCall<void (*)(ScriptingObject*, ScriptingObject*, ScriptingObject*, ScriptingArray*)> s_GraphicsBlitMultiTap(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Graphics_Internal_BlitMultiTap));
DrawingFrontVoidCall s_GraphicsSetNullRT(KORVO_ICALL_SIGNATURE(ReravUveruv_Graphics_Internal_SetNullRT));
InternalCall<void (*)(RenderBuffer&, RenderBuffer&, int32_t, int32_t)> s_GraphicsSetRTSimple(
    KORVO_ICALL_SIGNATURE(ReravUveruv_Graphics_Internal_SetRTSimple));

// Gizmos
InternalCall<void (*)(Vector3&, float)> s_GizmosDrawSphere(KORVO_ICALL_SIGNATURE(ReravUveruv_Gizmos_INTERNAL_CALL_DrawSphere));
InternalCall<void (*)(Color&)> s_GizmosSetColor(KORVO_ICALL_SIGNATURE(ReravUveruv_Gizmos_INTERNAL_set_color));
}

// [SECTION] GL
void GL::Vertex3(float x, float y, float z) { s_GLVertex3(x, y, z); }
void GL::Color(ReravUveruv::Color c) { s_GLColor(c); }
void GL::TexCoord(Vector3 v) { s_GLTexCoord(v); }
void GL::TexCoord2(float x, float y) { s_GLTexCoord2(x, y); }
void GL::Begin(int32_t mode) { s_GLBegin(mode); }
void GL::End() { s_GLEnd(); }
void GL::LoadOrtho() { s_GLLoadOrtho(); }
void GL::LoadPixelMatrix(float left, float right, float bottom, float top) { LoadPixelMatrixArgs(left, right, bottom, top); }
void GL::LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    s_GLLoadPixelMatrixArgs(left, right, bottom, top);
}
void GL::Viewport(Rect pixelRect) { s_GLViewport(pixelRect); }
void GL::LoadProjectionMatrix(Matrix4x4 mat) { s_GLLoadProjectionMatrix(mat); }
void GL::LoadIdentity() { s_GLLoadIdentity(); }
void GL::MultMatrix(Matrix4x4 mat) { s_GLMultMatrix(mat); }
void GL::PushMatrix() { s_GLPushMatrix(); }
void GL::PopMatrix() { s_GLPopMatrix(); }
Matrix4x4 GL::GetGPUProjectionMatrix(Matrix4x4 proj, bool renderIntoTexture)
{
    Matrix4x4 result;
    s_GLGetGPUProjectionMatrix(proj, renderIntoTexture ? 1 : 0, result);
    return result;
}
void GL::Clear(bool clearDepth, bool clearColor, ReravUveruv::Color backgroundColor)
{
    Internal_Clear(clearDepth, clearColor, backgroundColor, 1.0f);
}
void GL::Clear(bool clearDepth, bool clearColor, ReravUveruv::Color backgroundColor, float depth)
{
    Internal_Clear(clearDepth, clearColor, backgroundColor, depth);
}
void GL::Internal_Clear(bool clearDepth, bool clearColor, ReravUveruv::Color backgroundColor, float depth)
{
    s_GLClear(clearDepth ? 1 : 0, clearColor ? 1 : 0, backgroundColor, depth);
}
void GL::ClearWithSkybox(bool clearDepth, Ref<Camera> camera) { s_GLClearWithSkybox(clearDepth ? 1 : 0, camera.Get()); }

// [SECTION] Graphics
namespace
{
void DrawTextureArguments(Rect screenRect, ScriptingObject* texture, Rect sourceRect, int32_t leftBorder,
                          int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, Color32 color,
                          ScriptingObject* material)
{
    InternalDrawTextureArguments arguments{
        screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color, material};
    Graphics::DrawTexture(arguments);
}
} // namespace

void Graphics::DrawTexture(Rect screenRect, Ref<Texture> texture, Ref<Material> mat)
{
    DrawTexture(screenRect, texture, 0, 0, 0, 0, mat);
}
void Graphics::DrawTexture(Rect screenRect, Ref<Texture> texture, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, Ref<Material> mat)
{
    DrawTexture(screenRect, texture, Rect(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, mat);
}
void Graphics::DrawTexture(Rect screenRect, Ref<Texture> texture, Rect sourceRect, int32_t leftBorder,
                           int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, Ref<Material> mat)
{
    DrawTextureArguments(screenRect, texture.Get(), sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                         Color32(128, 128, 128, 128), mat.Get());
}
void Graphics::DrawTexture(Rect screenRect, Ref<Texture> texture, Rect sourceRect, int32_t leftBorder,
                           int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, ReravUveruv::Color color,
                           Ref<Material> mat)
{
    DrawTextureArguments(screenRect, texture.Get(), sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                         Color32(color), mat.Get());
}
void Graphics::DrawTexture(InternalDrawTextureArguments& arguments) { s_GraphicsDrawTexture(arguments); }

void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest) { s_GraphicsBlit(source.Get(), dest.Get()); }
void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass)
{
    Internal_BlitMaterial(source, dest, mat, pass, true);
}
void Graphics::BlitMultiTap(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat,
                            Ref<ScriptRuntime::Array<Vector2>> offsets)
{
    Internal_BlitMultiTap(source, dest, mat, offsets);
}
void Graphics::Internal_BlitMaterial(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass,
                                     bool setRT)
{
    s_GraphicsBlitMaterial(source.Get(), dest.Get(), mat.Get(), pass, setRT ? 1 : 0);
}
void Graphics::Internal_BlitMultiTap(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat,
                                     Ref<ScriptRuntime::Array<Vector2>> offsets)
{
    s_GraphicsBlitMultiTap(source.Get(), dest.Get(), mat.Get(), offsets.Get());
}

void Graphics::SetRenderTarget(Ref<RenderTexture> rt) { SetRenderTargetImpl(rt, 0, CubemapFace::Unknown); }
void Graphics::SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
{
    SetRenderTargetImpl(colorBuffer, depthBuffer, 0, CubemapFace::Unknown);
}
void Graphics::SetRenderTargetImpl(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel,
                                   CubemapFace face)
{
    Internal_SetRTSimple(colorBuffer, depthBuffer, mipLevel, face);
}
void Graphics::SetRenderTargetImpl(Ref<RenderTexture> rt, int32_t mipLevel, CubemapFace face)
{
    // A destroyed texture compares equal to null.
    if (!rt)
    {
        Internal_SetNullRT();
        return;
    }
    SetRenderTargetImpl(rt->get_colorBuffer(), rt->get_depthBuffer(), mipLevel, face);
}
void Graphics::Internal_SetNullRT() { s_GraphicsSetNullRT(); }
void Graphics::Internal_SetRTSimple(RenderBuffer& color, RenderBuffer& depth, int32_t mip, CubemapFace face)
{
    s_GraphicsSetRTSimple(color, depth, mip, int32_t(face));
}

// [SECTION] Gizmos
void Gizmos::DrawSphere(Vector3 center, float radius) { s_GizmosDrawSphere(center, radius); }
void Gizmos::set_color(ReravUveruv::Color value) { s_GizmosSetColor(value); }

void RegisterGraphicsClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.ValueType<InternalDrawTextureArguments>(ns, "InternalDrawTextureArguments")
        .Field("screenRect", &InternalDrawTextureArguments::screenRect)
        .Field("sourceRect", &InternalDrawTextureArguments::sourceRect)
        .Field("leftBorder", &InternalDrawTextureArguments::leftBorder)
        .Field("rightBorder", &InternalDrawTextureArguments::rightBorder)
        .Field("topBorder", &InternalDrawTextureArguments::topBorder)
        .Field("bottomBorder", &InternalDrawTextureArguments::bottomBorder)
        .Field("color", &InternalDrawTextureArguments::color);
    image.Class<GL>(ns, "GL")
        .Method<&GL::Vertex3>("Vertex3")
        .Method<&GL::Begin>("Begin")
        .Method<&GL::End>("End")
        .Method<&GL::PushMatrix>("PushMatrix")
        .Method<&GL::PopMatrix>("PopMatrix")
        .Method<&GL::LoadOrtho>("LoadOrtho");
    image.Class<Graphics>(ns, "Graphics");
    image.Class<Gizmos>(ns, "Gizmos").Method<&Gizmos::set_color>("set_color");
}
}
