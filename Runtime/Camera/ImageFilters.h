#pragma once
// ImageFilters: a camera's chain of image effects (script behaviours whose image callback
// post-processes the picture) and the engine's blits. The chain runs in two stages: the opaque
// stage after opaque geometry for effects marked "ImageEffectOpaque", and the final stage at the
// end of the camera for the rest. It owns the pooled temporaries the camera renders into while
// effects are present, ping-pongs between temporaries while a stage runs and switches from HDR to
// LDR targets after an effect marked "ImageEffectTransformsToLDR". One chain lives in each
// camera's render loop. Main thread only.

#include "Runtime/Camera/ImageFilter.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector2.h"

class RenderTexture;
class Texture;
namespace Korvo
{
class Component;
class Material;
}

class ImageFilters
{
public:
    ImageFilters();
    // Gives back the temporaries still held.
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Inserted after the last entry of its list whose component index on the game object is not
    // greater (a component without a game object counts -1).
    void AddImageFilter(const ImageFilter& filter);
    // Every equal entry of both lists.
    void RemoveImageFilter(const ImageFilter& filter);

    const dynamic_array<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const dynamic_array<ImageFilter>& GetFilters() const { return m_Filters; }
    bool HasFilters() const { return !m_OpaqueFilters.empty() || !m_Filters.empty(); }

    RenderTexture* GetTargetBeforeOpaque() const { return m_TargetBeforeOpaque; }
    RenderTexture* GetTargetFinal() const { return m_TargetFinal; }
    // The texture holding the picture after the opaque stage.
    RenderTexture* GetTargetAfterOpaque(bool forceIntoRT, bool usingScreenForCompositing) const;

    // Takes the before- and after-opaque temporaries for this render.
    void Prepare(bool forceIntoRT, bool hdr, int antiAliasing);
    // One stage; finalRT null is the back buffer. The final stage gives both targets back.
    void DoRender(RenderTexture* finalRT, bool forceIntoRT, bool opaqueStage, bool usingScreenForCompositing,
                  bool hdr);
    // Gives both targets back (the end of a camera render, whichever way it ended).
    void ReleaseTargets();

    RenderTexture* SwitchTargetToLDR(RenderTexture* rt);
    void ReleaseTargetForLDR(RenderTexture*& rt);

    // [SECTION] Blits (a null destination is the back buffer)
    // Copies with the copy material; a null source grabs the screen into dest.
    static void Blit(Texture* source, RenderTexture* dest);
    // Full-screen quads with one pass of the material, or every pass for -1; scale and offset go
    // to its "_MainTex".
    static void Blit(Texture* source, RenderTexture* dest, Korvo::Material* material, int pass, bool setRT,
                     CubemapFace face, const Vector2f& scale, const Vector2f& offset);
    // Every pass, with count texture-coordinate sets displaced by offsets (pixel pairs).
    static void BlitMultiTap(Texture* source, RenderTexture* dest, Korvo::Material* material, int count,
                             const Vector2f* offsets, CubemapFace face);
    // The "Hidden/BlitCopy" material, made once; null without the shader.
    static Korvo::Material* GetBlitCopyMaterial();
    static void SetCurrentRenderTarget(RenderTexture* rt, unsigned flags, CubemapFace face);
    // Forgets the copy material (runtime clean-up; tests).
    static void CleanupImageFilterGlobals();
    // Lets the "can't use image filters" error be logged again (tests).
    static void ResetUnsupportedErrorForTests();

private:
    dynamic_array<ImageFilter> m_OpaqueFilters;
    dynamic_array<ImageFilter> m_Filters;
    RenderTexture* m_TargetBeforeOpaque = nullptr;
    RenderTexture* m_TargetAfterOpaque = nullptr;
    RenderTexture* m_TargetFinal = nullptr;
    // Set by a running stage; the destructor fills it so the stage stops touching this object.
    struct StageGuard
    {
        bool destroyed = false;
        RenderTexture* releasedBefore = nullptr;
        RenderTexture* releasedAfter = nullptr;
    };
    StageGuard* m_StageGuard = nullptr;
};
