#include "game/ui/framework/UISoundMgr.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/presentation/Presentation.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::AudioClip;
using ReravUveruv::AudioSource;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
Ref<AudioSource> AddSource(const Ref<ReravUveruv::GameObject>& host, const Ref<ReravUveruv::Audio::AudioMixerGroup>& group)
{
    const Ref<AudioSource> source = host->AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    source->set_spatialBlend(0.0f);
    source->set_outputAudioMixerGroup(group);
    return source;
}

void Kill(Tween::TweenRef& tween)
{
    if (tween)
        tween->Kill();
    tween = nullptr;
}
}

void UISoundMgr::Awake()
{
    SingletonViroZizuvadez::Awake();
    // The mixer must exist in the scene; without it the sources play ungrouped.
    const Ref<MasterMixer> mixer = MasterMixer::get_instance();
    const Ref<ReravUveruv::Audio::AudioMixerGroup> ui = mixer ? mixer->uiGroup : nullptr;
    const Ref<ReravUveruv::GameObject> host = get_gameObject();
    uiSource = AddSource(host, ui);
    pitchedSource = AddSource(host, ui);
    voiceSource = AddSource(host, mixer ? mixer->voiceOverGroup : nullptr);
    musicSource = AddSource(host, mixer ? mixer->musicGroup : nullptr);
    streamClips = ScriptRuntime::New<ScriptRuntime::List<Ref<AudioClip>>>();
}

void UISoundMgr::PlayClip(Ref<AudioClip> clip)
{
    if (const Ref<UISoundMgr> self = get_instance())
        self->uiSource->PlayOneShot(clip);
}

void UISoundMgr::PlayPitchedClip(Ref<AudioClip> clip, float pitch)
{
    if (const Ref<UISoundMgr> self = get_instance())
    {
        self->pitchedSource->set_pitch(pitch);
        self->pitchedSource->PlayOneShot(clip);
    }
}

void UISoundMgr::PlayClipPitchedLooped(Ref<AudioClip> clip, float startPitch, float endPitch, float seconds)
{
    const Ref<UISoundMgr> self = get_instance();
    if (!self)
        return;
    const Ref<AudioSource> source = self->pitchedSource;
    source->set_loop(true);
    source->set_pitch(startPitch);
    source->set_clip(clip);
    source->Play();
    Kill(self->m_PitchGlide);
    self->m_PitchGlide = Tween::Tweens::Pitch(source, endPitch, seconds);
}

void UISoundMgr::StopPitchedLoop()
{
    if (const Ref<UISoundMgr> self = get_instance())
        self->pitchedSource->Stop();
}

void UISoundMgr::PlayExclusive(Ref<AudioClip> clip, int32_t channel)
{
    const Ref<UISoundMgr> self = get_instance();
    if (!self)
        return;
    if (const Ref<AudioSource> source = self->GetChannel(channel))
        source->PlayOneShot(clip);
}

void UISoundMgr::PlayExclusive(String bundleName, int32_t channel)
{
    if (const Ref<UISoundMgr> self = get_instance())
        self->PlayExclusiveStream(bundleName, channel);
}

void UISoundMgr::PlayExclusiveStream(String bundleName, int32_t channel)
{
    StartCoroutine(LoadAndPlayExclusiveStream(bundleName, channel));
}

void UISoundMgr::StopExclusive(int32_t channel)
{
    if (!get_exists())
        return;
    if (const Ref<AudioSource> source = get_instance()->GetChannel(channel))
        source->Stop();
}

void UISoundMgr::PlayMusic(Ref<AudioClip> clip, bool loop, bool fadeIn)
{
    const Ref<UISoundMgr> self = get_instance();
    if (!self)
        return;
    const Ref<AudioSource> source = self->musicSource;
    source->set_loop(loop);
    source->set_clip(clip);
    if (fadeIn)
    {
        source->set_volume(0.0f);
        Kill(self->m_MusicFade);
        self->m_MusicFade = Tween::Tweens::Volume(source, 1.0f, kMusicFadeSeconds);
    }
    source->Play();
}

void UISoundMgr::StopMusic()
{
    if (!get_exists())
        return;
    const Ref<UISoundMgr> self = get_instance();
    const Ref<AudioSource> source = self->musicSource;
    Kill(self->m_MusicFade);
    // The kit ends the fade without this callback when the source is destroyed first.
    self->m_MusicFade = Tween::Tweens::Volume(source, 0.0f, kMusicFadeSeconds);
    ScriptRuntime::WeakRef<AudioSource> weak(source);
    self->m_MusicFade->OnComplete([weak] {
        if (const Ref<AudioSource> still = weak.Lock(); still && ReravUveruv::Object::IsNativeObjectAlive(still.Get()))
        {
            still->Stop();
            still->set_volume(1.0f);
        }
    });
}

bool UISoundMgr::IsMusicPlaying()
{
    const Ref<UISoundMgr> self = get_instance();
    return self && self->musicSource->get_isPlaying();
}

bool UISoundMgr::IsUISourcePlaying()
{
    const Ref<UISoundMgr> self = get_instance();
    return self && self->uiSource->get_isPlaying();
}

Ref<AudioSource> UISoundMgr::GetChannel(int32_t channel)
{
    switch (channel)
    {
    case Voice:
        return voiceSource;
    case Music:
        return musicSource;
    default:
        ReravUveruv::Debug::LogWarning(
            Ref<ScriptingObject>(String(Protocol::UiTexts::kInvalidExclusiveChannel + std::to_string(channel)).Get()));
        return nullptr;
    }
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef UISoundMgr::LoadAndPlayExclusiveStream(String bundleName, int32_t channel)
{
    const Ref<UISoundMgr> self(this);
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    if (!manager)
        co_return;
    co_yield Ref<ScriptingObject>(self->StartCoroutine(manager->LoadAllFromAssetBundle<AudioClip>(bundleName, self->streamClips)).Get());
    if (!self->streamClips || self->streamClips->Count() == 0)
        co_return; // the bundle stays loaded
    const Ref<AudioClip> clip = (*self->streamClips)[ReravUveruv::Random::Range(0, self->streamClips->Count())];
    self->streamClips->Clear();
    const Ref<AudioSource> source = self->GetChannel(channel);
    // Whatever the channel, no line starts while a voice line plays.
    if (source && clip && !self->voiceSource->get_isPlaying())
    {
        source->PlayOneShot(clip);
        co_yield Ref<ScriptingObject>(ReravUveruv::WaitForSeconds::Create(clip->get_length()).Get());
    }
    if (const Ref<AssetBundleManager> still = AssetBundleManager::get_instance())
        still->UnloadAssetBundle(bundleName);
}

void RegisterSoundClasses(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<UISoundMgr> sounds = image.Class<UISoundMgr>("", "UISoundMgr");
    sounds.Field("pitchedSource", &UISoundMgr::pitchedSource)
        .Field("uiSource", &UISoundMgr::uiSource)
        .Field("voiceSource", &UISoundMgr::voiceSource)
        .Field("musicSource", &UISoundMgr::musicSource)
        .Field("streamClips", &UISoundMgr::streamClips);
    SingletonMessages(sounds);
}
}
