#pragma once
// ReravUveruv.GL, Graphics and Gizmos: immediate-mode drawing with the pass of the last
// Material.SetPass, the device matrices and their stacks, clears, blits through materials, texture
// drawing in screen space and render targets. Gizmos are inert. Every engine call is an internal
// call; the overloads fill in the defaults.
//
//   material->SetPass(0);
//   GL::PushMatrix();
//   GL::LoadOrtho();
//   GL::Begin(GL::QUADS);
//   GL::Vertex3(0, 0, 0); GL::Vertex3(1, 0, 0); GL::Vertex3(1, 1, 0); GL::Vertex3(0, 1, 0);
//   GL::End();
//   GL::PopMatrix();

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Matrix4x4.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include <cstdint>

namespace ReravUveruv
{
// What "DrawTexture" receives, by reference.
struct InternalDrawTextureArguments
{
    Rect screenRect;
    ScriptingObject* texture = nullptr;
    Rect sourceRect;
    int32_t leftBorder = 0;
    int32_t rightBorder = 0;
    int32_t topBorder = 0;
    int32_t bottomBorder = 0;
    Color32 color;
    ScriptingObject* material = nullptr;
};

class GL : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(GL, ScriptingObject)
public:
    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 v) { Vertex3(v.x, v.y, v.z); }
    static void Color(ReravUveruv::Color c);
    static void TexCoord(Vector3 v);
    static void TexCoord2(float x, float y);
    // Modes 1, 4, 5 and 7; any other raises KorvoException "Invalid mode for GL.Begin".
    static void Begin(int32_t mode);
    static void End();
    static void LoadOrtho();
    static void LoadPixelMatrix(float left, float right, float bottom, float top);
    static void LoadPixelMatrixArgs(float left, float right, float bottom, float top);
    static void Viewport(Rect pixelRect);
    static void LoadProjectionMatrix(Matrix4x4 mat);
    static void LoadIdentity();
    // Replaces the world matrix.
    static void MultMatrix(Matrix4x4 mat);
    static void PushMatrix();
    static void PopMatrix();
    static Matrix4x4 GetGPUProjectionMatrix(Matrix4x4 proj, bool renderIntoTexture);
    static void Clear(bool clearDepth, bool clearColor, ReravUveruv::Color backgroundColor);
    static void Clear(bool clearDepth, bool clearColor, ReravUveruv::Color backgroundColor, float depth);
    static void ClearWithSkybox(bool clearDepth, Ref<Camera> camera);

private:
    static void Internal_Clear(bool clearDepth, bool clearColor, ReravUveruv::Color backgroundColor, float depth);
};

class Graphics : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Graphics, ScriptingObject)
public:
    static void DrawTexture(Rect screenRect, Ref<Texture> texture, Ref<Material> mat = nullptr);
    static void DrawTexture(Rect screenRect, Ref<Texture> texture, int32_t leftBorder, int32_t rightBorder,
                            int32_t topBorder, int32_t bottomBorder, Ref<Material> mat = nullptr);
    static void DrawTexture(Rect screenRect, Ref<Texture> texture, Rect sourceRect, int32_t leftBorder,
                            int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, Ref<Material> mat = nullptr);
    static void DrawTexture(Rect screenRect, Ref<Texture> texture, Rect sourceRect, int32_t leftBorder,
                            int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, ReravUveruv::Color color,
                            Ref<Material> mat = nullptr);
    static void DrawTexture(InternalDrawTextureArguments& arguments);

    static void Blit(Ref<Texture> source, Ref<RenderTexture> dest);
    // A null or destroyed material raises ArgumentException "material is null".
    static void Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass = -1);
    // A null offsets array raises ArgumentException "offsets is null".
    static void BlitMultiTap(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat,
                             Ref<ScriptRuntime::Array<Vector2>> offsets);

    // Null or a destroyed texture selects the screen.
    static void SetRenderTarget(Ref<RenderTexture> rt);
    // Invalid buffers raise ArgumentException before anything changes.
    static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer);
    static void SetRenderTargetImpl(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel,
                                    CubemapFace face);
    static void SetRenderTargetImpl(Ref<RenderTexture> rt, int32_t mipLevel, CubemapFace face);

private:
    static void Internal_BlitMaterial(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass,
                                      bool setRT);
    static void Internal_BlitMultiTap(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat,
                                      Ref<ScriptRuntime::Array<Vector2>> offsets);
    static void Internal_SetNullRT();
    static void Internal_SetRTSimple(RenderBuffer& color, RenderBuffer& depth, int32_t mip, CubemapFace face);
};

// Editor gizmos: both calls do nothing in the player.
class Gizmos : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Gizmos, ScriptingObject)
public:
    static void DrawSphere(Vector3 center, float radius);
    static void set_color(ReravUveruv::Color value);
};

void RegisterGraphicsClasses(ScriptRuntime::ImageBuilder& image);
}
