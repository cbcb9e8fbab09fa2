#include "game/ui/widgets/Widgets.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/ui/widgets/DragAndDrop.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/ui/widgets/SceneBehaviours.h"
#include "game/util/Extensions.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace Game
{
// [SECTION] Pulses and flips

namespace
{
// Up to the pulse value with the first ease, back to rest with the second, half a beat each.
std::shared_ptr<Tween::Sequence> Beat(const Tween::TweenRef& up, const Tween::TweenRef& down, int32_t easeUp, int32_t easeDown)
{
    up->SetEase(easeUp);
    down->SetEase(easeDown);
    const std::shared_ptr<Tween::Sequence> beat = Tween::Sequence::Create();
    beat->Append(up).Append(down);
    return beat;
}
}

UIPulse::UIPulse()
    : scale(ScriptRuntime::New<ScaleSettings>()), image(ScriptRuntime::New<ImageSettings>()),
      materialFloat(ScriptRuntime::New<MaterialFloatSettings>()), materialColor(ScriptRuntime::New<MaterialColorSettings>())
{
}

void UIPulse::Start()
{
    if (playOnStart)
        StartPulse();
}

void UIPulse::OnDestroy() { StopImmediate(); }

void UIPulse::BuildSequence()
{
    StopImmediate();
    const std::shared_ptr<Tween::Sequence> master = Tween::Sequence::Create();
    master->SetUpdate(ignoreTimeScale);
    const float half = std::isfinite(duration) && duration > 0.0f ? duration * 0.5f : 0.0f;
    if (scale && scale->enabled)
    {
        const Ref<ReravUveruv::Transform> transform = get_transform();
        master->Insert(0, Beat(Tween::Tweens::Scale(transform, scale->pulseScale, half),
                               Tween::Tweens::Scale(transform, scale->restScale, half), easeUp, easeDown));
    }
    if (image && image->enabled)
        for (const Ref<ReravUveruv::UI::Graphic>& graphic :
             {Ref<ReravUveruv::UI::Graphic>(image->targetImage.Get()), image->targetGraphic})
            if (graphic)
                master->Insert(0, Beat(Tween::Tweens::Color(graphic, image->pulseColor, half),
                                       Tween::Tweens::Color(graphic, image->restColor, half), easeUp, easeDown));
    const bool materialEffect = (materialFloat && materialFloat->enabled) || (materialColor && materialColor->enabled);
    const Ref<ReravUveruv::Renderer> renderer = materialEffect ? get_gameObject()->GetComponent<ReravUveruv::Renderer>() : nullptr;
    const Ref<ReravUveruv::Material> material = renderer ? renderer->get_material() : nullptr;
    if (material && materialFloat && materialFloat->enabled)
    {
        const std::string property = materialFloat->property.ToUTF8();
        master->Insert(0, Beat(Tween::Tweens::MaterialFloat(material, property, materialFloat->pulseValue, half),
                               Tween::Tweens::MaterialFloat(material, property, materialFloat->restValue, half), easeUp, easeDown));
    }
    if (material && materialColor && materialColor->enabled)
    {
        const std::string property = materialColor->property.ToUTF8();
        const std::shared_ptr<Tween::Sequence> beat =
            Beat(Tween::Tweens::MaterialColor(material, property, materialColor->pulseColor, half),
                 Tween::Tweens::MaterialColor(material, property, materialColor->restColor, half), easeUp, easeDown);
        beat->SetUpdate(ignoreTimeScale);
        master->Insert(0, beat);
    }
    master->AppendInterval(std::isfinite(interval) && interval > 0.0f ? interval : 0.0f);
    const bool known = loopType == int32_t(Tween::LoopType::Yoyo) || loopType == int32_t(Tween::LoopType::Incremental);
    master->SetLoops(-1, known ? Tween::LoopType(loopType) : Tween::LoopType::Restart);
    ScriptRuntime::WeakRef<UIPulse> weak{Ref<UIPulse>(this)};
    master->OnStepComplete([weak] {
        const Ref<UIPulse> self = weak.Lock();
        if (!self || !ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
            return;
        if (self->m_StopAtEnd && self->m_Master)
            self->m_Master->Pause();
        self->m_StopAtEnd = false;
    });
    master->Pause();
    m_Master = master;
}

std::shared_ptr<Tween::Sequence> UIPulse::get_MasterSequence()
{
    if (!m_Master)
        BuildSequence();
    return m_Master;
}

void UIPulse::StartPulse()
{
    m_StopAtEnd = false;
    const std::shared_ptr<Tween::Sequence> master = get_MasterSequence();
    if (!master->IsPlaying())
        master->Restart();
}

void UIPulse::StopPulse(bool atEndOfBeat)
{
    if (atEndOfBeat)
        m_StopAtEnd = true;
    else
        get_MasterSequence()->Pause();
}

void UIPulse::StopImmediate()
{
    if (m_Master)
        m_Master->Kill();
    m_Master = nullptr;
}

bool UIPulse::IsPlaying() const { return m_Master && m_Master->IsPlaying(); }

void UIFlipper::ModifyMesh(Ref<ReravUveruv::UI::VertexHelper> vertices)
{
    if (!vertices || (!flipHorizontal && !flipVertical))
        return;
    const int32_t count = vertices->get_currentVertCount();
    float minU = 9999999.0f, minV = 9999999.0f, maxU = -999999.0f, maxV = -999999.0f;
    ReravUveruv::UIVertex vertex;
    for (int32_t i = 0; i < count; ++i)
    {
        vertices->PopulateUIVertex(vertex, i);
        minU = std::min(minU, vertex.uv0.x);
        maxU = std::max(maxU, vertex.uv0.x);
        minV = std::min(minV, vertex.uv0.y);
        maxV = std::max(maxV, vertex.uv0.y);
    }
    const float centreU = (minU + maxU) * 0.5f, centreV = (minV + maxV) * 0.5f;
    for (int32_t i = 0; i < count; ++i)
    {
        vertices->PopulateUIVertex(vertex, i);
        if (flipHorizontal)
            vertex.uv0.x = centreU - (vertex.uv0.x - centreU);
        if (flipVertical)
            vertex.uv0.y = centreV - (vertex.uv0.y - centreV);
        vertices->SetUIVertex(vertex, i);
    }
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

void RarityDisplay::SetRarity(int32_t filledCount, int32_t totalCount)
{
    filled = filledCount;
    total = totalCount;
    if (templatePip)
    {
        SetPips(filledCount, totalCount);
        return;
    }
    auto set = [](const Ref<Objects>& row, int32_t shown) {
        if (!row)
            return;
        for (size_t i = 0; i < row->GetLength(); ++i)
            if (const Ref<ReravUveruv::GameObject>& mark = (*row)[i])
                mark->SetActive(int64_t(i) < int64_t(shown));
    };
    set(marks, totalCount);
    set(fills, std::min(filledCount, totalCount));
}

void RarityDisplay::SetPips(int32_t filledCount, int32_t totalCount)
{
    // A count past any rarity the game has is cut, so bad data cannot grow the row without end.
    constexpr int32_t kMostPips = 64;
    totalCount = std::clamp(totalCount, 0, kMostPips);
    if (!pips)
        pips = ScriptRuntime::New<Pips>();
    if (pips->Count() == 0)
        pips->Add(templatePip);
    for (int32_t i = 0; i < totalCount || i < pips->Count(); ++i)
    {
        if (i == pips->Count())
        {
            const Ref<ReravUveruv::UI::Image> made = ReravUveruv::Object::Instantiate<ReravUveruv::UI::Image>(templatePip);
            if (!made)
                return;
            made->get_transform()->SetParent(get_transform(), false);
            made->get_transform()->set_localScale(ReravUveruv::Vector3(1.0f, 1.0f, 1.0f));
            pips->Add(made);
        }
        const Ref<ReravUveruv::UI::Image>& pip = (*pips)[i];
        if (!IsLiveObject(pip.Get()))
            continue;
        // Only changes are written: a graphic marks itself for a rebuild on every write.
        const bool isFilled = i < filledCount;
        if (const Ref<ReravUveruv::Sprite>& sprite = isFilled ? filledSprite : emptySprite; sprite && pip->get_sprite().Get() != sprite.Get())
            pip->set_sprite(sprite);
        const ReravUveruv::Color& color = isFilled ? filledColor : emptyColor;
        if (pip->get_color() != color)
            pip->set_color(color);
        const Ref<ReravUveruv::GameObject> host = pip->get_gameObject();
        if (host->get_activeSelf() != (i < totalCount))
            host->SetActive(i < totalCount);
    }
}

std::shared_ptr<Tween::Sequence> RarityDisplay::AnimateRarity(int32_t filledCount, int32_t totalCount)
{
    SetRarity(filledCount, totalCount);
    if (!pips || filledCount < 1 || filledCount > pips->Count())
        return nullptr;
    const Ref<ReravUveruv::UI::Image> pip = (*pips)[filledCount - 1];
    if (!IsLiveObject(pip.Get()))
        return nullptr;
    pip->set_color(emptyColor);
    const std::shared_ptr<Tween::Sequence> sequence = Tween::Sequence::Create();
    sequence->Append(Tween::Tweens::Color(pip, filledColor, kColorSeconds));
    const auto punch = Tween::Tweens::PunchScale(pip->get_transform(), PunchAmount(), kPunchSeconds, kPunchVibrato, kPunchElasticity);
    punch->SetEase(Tween::Ease::InBack);
    sequence->Join(punch);
    return sequence;
}

void RegisterWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RarityDisplay>("", "RarityDisplay")
        .Field("emptyColor", &RarityDisplay::emptyColor)
        .Field("filledColor", &RarityDisplay::filledColor)
        .Field("emptySprite", &RarityDisplay::emptySprite)
        .Field("filledSprite", &RarityDisplay::filledSprite)
        .Field("templatePip", &RarityDisplay::templatePip)
        .Field("pips", &RarityDisplay::pips)
        .Field("marks", &RarityDisplay::marks)
        .Field("fills", &RarityDisplay::fills);
    RegisterDragAndDropClasses(image);
    RegisterObjectPoolClasses(image);
    RegisterPointerRelayClasses(image);
    RegisterSceneBehaviourClasses(image);
    image.Class<UIPulse::ScaleSettings>("", "UIPulse/ScaleSettings")
        .Field("enabled", &UIPulse::ScaleSettings::enabled)
        .Field("restScale", &UIPulse::ScaleSettings::restScale)
        .Field("pulseScale", &UIPulse::ScaleSettings::pulseScale);
    image.Class<UIPulse::ImageSettings>("", "UIPulse/ImageSettings")
        .Field("enabled", &UIPulse::ImageSettings::enabled)
        .Field("targetImage", &UIPulse::ImageSettings::targetImage)
        .Field("targetGraphic", &UIPulse::ImageSettings::targetGraphic)
        .Field("restColor", &UIPulse::ImageSettings::restColor)
        .Field("pulseColor", &UIPulse::ImageSettings::pulseColor);
    image.Class<UIPulse::MaterialFloatSettings>("", "UIPulse/MaterialFloatSettings")
        .Field("enabled", &UIPulse::MaterialFloatSettings::enabled)
        .Field("property", &UIPulse::MaterialFloatSettings::property)
        .Field("restValue", &UIPulse::MaterialFloatSettings::restValue)
        .Field("pulseValue", &UIPulse::MaterialFloatSettings::pulseValue);
    image.Class<UIPulse::MaterialColorSettings>("", "UIPulse/MaterialColorSettings")
        .Field("enabled", &UIPulse::MaterialColorSettings::enabled)
        .Field("property", &UIPulse::MaterialColorSettings::property)
        .Field("restColor", &UIPulse::MaterialColorSettings::restColor)
        .Field("pulseColor", &UIPulse::MaterialColorSettings::pulseColor);
    image.Class<UIPulse>("", "UIPulse")
        .Field("scale", &UIPulse::scale)
        .Field("image", &UIPulse::image)
        .Field("materialFloat", &UIPulse::materialFloat)
        .Field("materialColor", &UIPulse::materialColor)
        .Field("playOnStart", &UIPulse::playOnStart)
        .Field("duration", &UIPulse::duration)
        .Field("interval", &UIPulse::interval)
        .Field("ignoreTimeScale", &UIPulse::ignoreTimeScale)
        .Field("easeUp", &UIPulse::easeUp)
        .Field("easeDown", &UIPulse::easeDown)
        .Field("loopType", &UIPulse::loopType)
        .Method<&UIPulse::Start>("Start")
        .Method<&UIPulse::OnDestroy>("OnDestroy");
    image.Class<UIFlipper>("", "UIFlipper")
        .Field("flipHorizontal", &UIFlipper::flipHorizontal)
        .Field("flipVertical", &UIFlipper::flipVertical);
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
