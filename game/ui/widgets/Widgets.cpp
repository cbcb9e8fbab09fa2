#include "game/ui/widgets/Widgets.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <array>
#include <optional>
#include <vector>

namespace Game
{
void UIPulse::StopPulse(bool reset)
{
    pulsing = false;
    if (reset)
        get_transform()->set_localScale(ReravUveruv::Vector3(1.0f, 1.0f, 1.0f));
}

// [SECTION] Button sounds

namespace
{
using ReravUveruv::AudioClip;
using ScriptRuntime::Ref;
using ClipList = std::vector<Ref<AudioClip>>;

struct ButtonSounds
{
    std::array<std::optional<ClipList>, UIButtonSound::kTypeCount> clips;
    std::array<ClipList, UIButtonSound::kTypeCount> bags;
    bool loading = false;
};
ButtonSounds& Sounds()
{
    static ButtonSounds* s_Sounds = [] {
        ScriptRuntime::RegisterResetHook("UIButtonSound.sets", [] { Sounds() = ButtonSounds(); });
        return new ButtonSounds();
    }();
    return *s_Sounds;
}
int32_t TypeIndex(int32_t type) { return type >= 0 && type < UIButtonSound::kTypeCount ? type : 0; }
}

void UIButtonSound::Start()
{
    if (!IsLoaded(0) && !Sounds().loading)
        StartCoroutine(LoadSounds());
}

void UIButtonSound::OnEnable()
{
    if (const Ref<ReravUveruv::UI::Button> button = get_gameObject()->GetComponent<ReravUveruv::UI::Button>())
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::Bind<&UIButtonSound::Play>(Ref<UIButtonSound>(this)));
}

void UIButtonSound::OnDisable()
{
    if (const Ref<ReravUveruv::UI::Button> button = get_gameObject()->GetComponent<ReravUveruv::UI::Button>())
        button->get_onClick()->RemoveListener(ReravUveruv::KorvoAction<>::Bind<&UIButtonSound::Play>(Ref<UIButtonSound>(this)));
}

void UIButtonSound::Play()
{
    if (overrideClip)
    {
        UISoundMgr::PlayClip(overrideClip);
        return;
    }
    if (!IsLoaded(0))
        return;
    ButtonSounds& sounds = Sounds();
    const int32_t index = TypeIndex(type);
    if (!sounds.clips[size_t(index)])
        return;
    if (const Ref<AudioClip> next = ExtensionMethods::Jukebox(&sounds.bags[size_t(index)], &*sounds.clips[size_t(index)]))
        UISoundMgr::PlayClip(next);
}

void UIButtonSound::Reset() { Sounds() = ButtonSounds(); }

bool UIButtonSound::IsLoaded(int32_t type) { return Sounds().clips[size_t(TypeIndex(type))].has_value(); }

bool UIButtonSound::IsLoading() { return Sounds().loading; }

void UIButtonSound::TakeLoadedClips(int32_t type, const Ref<ScriptRuntime::Array<Ref<ReravUveruv::Object>>>& assets)
{
    ClipList clips;
    for (size_t i = 0; assets && i < assets->GetLength(); ++i)
        clips.push_back(ReravUveruv::As<AudioClip>((*assets)[i].Get()));
    ButtonSounds& sounds = Sounds();
    sounds.bags[size_t(TypeIndex(type))] = clips;
    sounds.clips[size_t(TypeIndex(type))] = std::move(clips);
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef UIButtonSound::LoadSounds()
{
    using ScriptRuntime::String;
    Sounds().loading = true;
    for (;;)
    {
        const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
        if (manager && manager->get_isReady())
            break;
        co_yield nullptr;
    }
    for (const char* bundle : Protocol::UiTexts::kButtonSoundBundles)
        AssetBundleManager::get_instance()->LoadAssetBundle(String(bundle));
    // A bundle that fails keeps the load waiting.
    std::array<Ref<LoadedAssetBundle>, kTypeCount> loaded;
    for (;;)
    {
        const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
        bool all = bool(manager);
        for (int32_t i = 0; manager && i < kTypeCount; ++i)
        {
            String error;
            loaded[size_t(i)] = manager->GetLoadedAssetBundle(String(Protocol::UiTexts::kButtonSoundBundles[i]), error);
            all = all && loaded[size_t(i)] && loaded[size_t(i)]->assetBundle;
        }
        if (all)
            break;
        co_yield nullptr;
    }
    std::array<Ref<ReravUveruv::AssetBundleRequest>, kTypeCount> requests;
    for (int32_t i = 0; i < kTypeCount; ++i)
        requests[size_t(i)] = loaded[size_t(i)]->assetBundle->LoadAllAssetsAsync<AudioClip>();
    for (;;)
    {
        bool done = true;
        for (const Ref<ReravUveruv::AssetBundleRequest>& request : requests)
            done = done && request->get_isDone();
        if (done)
            break;
        co_yield nullptr;
    }
    for (int32_t i = 0; i < kTypeCount; ++i)
        TakeLoadedClips(i, requests[size_t(i)]->get_allAssets());
}

void RegisterWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<UIPulse>("", "UIPulse").Field("pulsing", &UIPulse::pulsing);
    image.Class<UIButtonSound>("", "UIButtonSound")
        .Field("type", &UIButtonSound::type)
        .Field("overrideClip", &UIButtonSound::overrideClip)
        .Method<&UIButtonSound::Start>("Start")
        .Method<&UIButtonSound::OnEnable>("OnEnable")
        .Method<&UIButtonSound::OnDisable>("OnDisable")
        .Method<&UIButtonSound::Play>("Play");
    RegisterClickableClasses(image);
}
}
