#pragma once
// WebSprite: beside an Image, shows the picture an image reference names, loaded from an asset
// bundle (a texture of its own, or a sprite of an atlas), with a loading picture meanwhile, an
// error picture on failure and a fade-in. Each component holds at most one bundle and gives it
// back through the manager's delayed unload. Low-priority pictures load a few at a time (one by
// default; 0 means no limit); a slot is always given back.
//
// An atlas is not an engine asset here: the atlas bundle's asset must exist, and its sprites are
// those SpriteAtlasInfo knows.

#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Sprite.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace Game
{
class WebSprite final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(WebSprite, ReravUveruv::ViroZizuvadez)
public:
    using String = ScriptRuntime::String;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kPixelsPerUnit = 100.0f;

    // Settings.
    ScriptRuntime::Ref<ReravUveruv::Sprite> loadingImage;
    ScriptRuntime::Ref<ReravUveruv::Sprite> errorImage;
    bool lowPriority;

    // Shared by every web sprite.
    static inline int32_t lowPriorityLoads = 0;
    static inline int32_t maxLowPriorityLoads = 1;

    ScriptRuntime::Ref<ImageRef> get_ImageRef() const { return m_ImageRef; }
    void set_ImageRef(ScriptRuntime::Ref<ImageRef> value);
    ScriptRuntime::Ref<ReravUveruv::UI::Image> get_ImageCom();
    ScriptRuntime::Ref<ReravUveruv::Sprite> get_CurrentSprite() const { return m_CurrentSprite; }
    String get_LoadingBundle() const { return m_LoadingBundle; }
    bool get_CountedInThrottle() const { return m_CountedInThrottle; }

    void LoadImage();
    void SetSprite(ScriptRuntime::Ref<ReravUveruv::Sprite> sprite);
    void UnloadSprite();
    void UnloadAsset() { SetLoadingAssetBundle(String()); }
    void UnloadAssetNow();
    void SetLoadingAssetBundle(String name);
    // Without atlas: the path cut at its first ".", the asset after its last "/"; the bundle the
    // prefix and the cut path without one leading "/", its "/" turned into "_". With an atlas, both
    // are the atlas.
    void GetAssetBundleNames(String& assetName, String& bundleName) const;
    static void AssetBundleNamesOf(const ScriptRuntime::Ref<ImageRef>& ref, String& assetName, String& bundleName);
    ScriptRuntime::IEnumeratorRef DownloadTexture();
    // A sprite of the whole texture: pivot (0, 0), 100 pixels per unit, named as given.
    static ScriptRuntime::Ref<ReravUveruv::Sprite> SpriteOfTexture(ScriptRuntime::Ref<ReravUveruv::Texture2D> texture,
                                                                   String name);
    void _startThrottle();
    void _endThrottle();

    void Awake();
    void OnEnable();
    void OnDisable();

private:
    void Fail(const char* format, const String& assetName, const String& bundleName);
    // The current reference's load ran on: false once the component was disabled, destroyed or
    // given another picture.
    bool StillLoading(int32_t load) const;

    ScriptRuntime::Ref<ReravUveruv::UI::Image> m_Image;
    ScriptRuntime::Ref<ReravUveruv::Sprite> m_CurrentSprite;
    String m_LoadedPath;
    ScriptRuntime::Ref<ImageRef> m_ImageRef;
    String m_LoadingBundle;
    bool m_CountedInThrottle;
    int32_t m_Load; // counts the loads started
};

void RegisterWebSpriteClasses(ScriptRuntime::ImageBuilder& image);
}
