#include "game/core/config/WebSprite.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/ui/framework/Lists.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Sprite;
using ReravUveruv::Texture2D;
using ScriptRuntime::IEnumeratorRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Web = Protocol::WebContent;

Ref<ReravUveruv::UI::Image> WebSprite::get_ImageCom()
{
    if (!m_Image)
        m_Image = GetComponent<ReravUveruv::UI::Image>();
    return m_Image;
}

void WebSprite::set_ImageRef(Ref<ImageRef> value)
{
    if (!value && !m_ImageRef)
        return;
    const String path = value ? value->path : String("");
    // Null and empty paths compare equal (no text either way).
    if (ImageRef::Equivalent(m_ImageRef, value) && m_LoadedPath.Units() == path.Units())
        return;
    m_ImageRef = value;
    m_LoadedPath = path.IsNull() ? String("") : path;
    if (ReravUveruv::Application::get_isPlaying())
        LoadImage();
}

void WebSprite::LoadImage()
{
    StopAllCoroutines();
    ++m_Load;
    SetLoadingAssetBundle(String());
    SetSprite(loadingImage);
    if (get_isActiveAndEnabled() && m_ImageRef && !m_ImageRef->path.IsEmpty())
        StartCoroutine(DownloadTexture());
}

bool WebSprite::StillLoading(int32_t load) const { return load == m_Load && !IsScriptNull(); }

KORVO_COROUTINE IEnumeratorRef WebSprite::DownloadTexture()
{
    const int32_t load = m_Load;
    const Ref<ImageRef> ref = m_ImageRef; // the reference this load is for
    _endThrottle();
    while (maxLowPriorityLoads != 0 && lowPriorityLoads >= maxLowPriorityLoads && lowPriority)
    {
        co_yield nullptr;
        if (!StillLoading(load))
            co_return;
    }
    _startThrottle();

    String assetName, bundleName;
    AssetBundleNamesOf(ref, assetName, bundleName);
    SetLoadingAssetBundle(bundleName);
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    const Ref<AssetBundleLoadAssetOperation> operation = manager ? manager->LoadAssetAsync(bundleName, assetName) : nullptr;
    if (!StillLoading(load))
        co_return; // a listener of the manager disabled or reloaded this picture
    if (!operation)
    {
        Fail(Web::kSpriteAssetMissing, assetName, bundleName);
        co_return;
    }
    while (!operation->IsDone())
    {
        co_yield nullptr;
        if (!StillLoading(load))
            co_return;
    }
    const Ref<ReravUveruv::Object> asset = operation->GetAsset();
    if (!ref || ref->atlas.IsEmpty())
    {
        const Ref<Texture2D> texture = ReravUveruv::As<Texture2D>(asset.Get());
        if (!texture)
        {
            Fail(Web::kSpriteAssetMissing, assetName, bundleName);
            co_return;
        }
        const Ref<Sprite> sprite = SpriteOfTexture(texture, assetName);
        if (!sprite)
        {
            Fail(Web::kSpriteAssetMissing, assetName, bundleName);
            co_return;
        }
        SetSprite(sprite);
    }
    else
    {
        Ref<Sprite> found;
        if (const Ref<SpriteAtlasInfo> info = asset ? ReravUveruv::As<SpriteAtlasInfo>(asset.Get()) : nullptr)
            found = info->Find(ref->path);
        else if (asset)
            found = SpriteAtlasInfo::FindKnown(ref->path);
        if (!found)
        {
            Fail(asset ? Web::kSpriteAtlasSpriteMissing : Web::kSpriteAssetMissing, asset ? ref->path : assetName,
                 bundleName);
            co_return;
        }
        SetSprite(ReravUveruv::Object::Instantiate<Sprite>(found));
    }
    co_yield nullptr;
    if (!StillLoading(load))
        co_return;
    _endThrottle();
}

Ref<Sprite> WebSprite::SpriteOfTexture(Ref<Texture2D> texture, String name)
{
    if (!texture)
        return nullptr;
    Ref<Sprite> sprite = Sprite::Create(
        texture, ReravUveruv::Rect(0.0f, 0.0f, float(texture->get_width()), float(texture->get_height())),
        ReravUveruv::Vector2{0.0f, 0.0f}, kPixelsPerUnit);
    if (sprite)
        sprite->set_name(name);
    return sprite;
}

void WebSprite::Fail(const char* format, const String& assetName, const String& bundleName)
{
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(FormatText(format, {assetName, bundleName}).Get()));
    SetLoadingAssetBundle(String());
    SetSprite(errorImage);
    _endThrottle();
}

void WebSprite::AssetBundleNamesOf(const Ref<ImageRef>& ref, String& assetName, String& bundleName)
{
    if (!ref)
    {
        assetName = bundleName = String("");
        return;
    }
    if (!ref->atlas.IsEmpty())
    {
        assetName = bundleName = ref->atlas;
        return;
    }
    std::string path = ref->path.IsNull() ? std::string() : ref->path.ToUTF8();
    const size_t dot = path.find('.');
    if (dot != std::string::npos)
        path.resize(dot);
    const size_t slash = path.rfind('/');
    assetName = String(slash == std::string::npos ? path : path.substr(slash + 1));
    if (!path.empty() && path[0] == '/')
        path.erase(0, 1);
    for (char& c : path)
        if (c == '/')
            c = '_';
    bundleName = String(Web::kBundlePrefix + path);
}

void WebSprite::GetAssetBundleNames(String& assetName, String& bundleName) const
{
    AssetBundleNamesOf(m_ImageRef, assetName, bundleName);
}

void WebSprite::_startThrottle()
{
    if (!m_CountedInThrottle && lowPriority)
        ++lowPriorityLoads;
    m_CountedInThrottle = true;
}

void WebSprite::_endThrottle()
{
    if (m_CountedInThrottle && lowPriority)
        --lowPriorityLoads;
    m_CountedInThrottle = false;
}

void WebSprite::SetSprite(Ref<Sprite> sprite)
{
    const Ref<ReravUveruv::UI::Image> image = get_ImageCom();
    if (!sprite)
    {
        if (image)
            image->get_canvasRenderer()->SetAlpha(0.0f);
        UnloadSprite();
        return;
    }
    if (m_CurrentSprite && m_CurrentSprite.Get() == sprite.Get())
        return;
    const bool texturedShown = m_CurrentSprite && m_CurrentSprite->get_texture();
    UnloadSprite();
    m_CurrentSprite = sprite;
    if (!image)
        return;
    image->set_sprite(sprite);
    if (texturedShown)
        return;
    if (ReravUveruv::Time::get_timeScale() > 0.0f)
        image->CrossFadeAlpha(1.0f, kFadeSeconds, false);
    else
        image->get_canvasRenderer()->SetAlpha(1.0f);
}

void WebSprite::UnloadSprite()
{
    const Ref<Sprite> shown = m_CurrentSprite;
    m_CurrentSprite = nullptr;
    if (shown && shown.Get() != loadingImage.Get() && shown.Get() != errorImage.Get())
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(shown.Get()));
}

void WebSprite::UnloadAssetNow()
{
    if (!m_CurrentSprite)
        return;
    const Ref<Texture2D> texture = m_CurrentSprite->get_texture();
    if (!texture)
        return;
    if (const Ref<ReravUveruv::UI::Image> image = get_ImageCom())
        image->get_canvasRenderer()->SetAlpha(0.0f);
    ReravUveruv::Resources::UnloadAsset(Ref<ReravUveruv::Object>(texture.Get()));
}

void WebSprite::SetLoadingAssetBundle(String name)
{
    if (!m_LoadingBundle.IsEmpty() && AssetBundleManager::get_exists())
        AssetBundleManager::get_instance()->UnloadAssetBundleDelayed(m_LoadingBundle);
    m_LoadingBundle = name;
}

void WebSprite::Awake()
{
    if (!loadingImage)
        if (const Ref<ReravUveruv::UI::Image> image = get_ImageCom())
            image->get_canvasRenderer()->SetAlpha(0.0f);
}

void WebSprite::OnEnable()
{
    if (ReravUveruv::Application::get_isPlaying())
        LoadImage();
    else
        SetSprite(loadingImage);
}

void WebSprite::OnDisable()
{
    StopAllCoroutines();
    ++m_Load;
    _endThrottle();
    SetLoadingAssetBundle(String());
    UnloadSprite();
}

void RegisterWebSpriteClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<WebSprite>("", "WebSprite")
        .Messages()
        .Field("loadingImage", &WebSprite::loadingImage)
        .Field("errorImage", &WebSprite::errorImage)
        .Field("lowPriority", &WebSprite::lowPriority);
}
}
