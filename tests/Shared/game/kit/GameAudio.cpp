#include "tests/Shared/game/kit/GameAudio.h"

#include "tests/Shared/AudioKitTestSupport.h"
#include "tests/Shared/AudioManagerTestSupport.h"
#include "tests/Shared/AudioMixerAssets.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace GameTests
{
namespace
{
// Registered before the script-component world initialises its classes (else the class table's
// stand-ins would take their IDs).
const bool s_AudioClassesRegistered = [] {
    RegisterAudioEngineClasses();
    return true;
}();

constexpr int kClipRate = 2000;

// A bank file of quiet samples of its own for each clip (clips over one resource would share a
// sound).
StreamedResource WriteBank(int frames)
{
    static int s_Count = 0;
    const std::vector<uint8_t> bytes =
        FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(size_t(frames), 0.01f), kClipRate)});
    StreamedResource resource;
    resource.m_Source = (std::filesystem::temp_directory_path() /
                         ("game-clip-" + std::to_string(getpid()) + "-" + std::to_string(++s_Count) + ".bank"))
                            .string();
    FILE* file = std::fopen(resource.m_Source.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    resource.m_Size = bytes.size();
    return resource;
}
} // namespace

// The real module; each update also mixes the time the clock moved on since the last one.
class GameAudioModule final : public AudioModule
{
public:
    void Update() override
    {
        AudioModule::Update();
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr || manager->GetFMODSystem() == nullptr)
            return;
        const double now = GetTimeSinceStartup();
        int rate = 48000;
        manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        const double elapsed = m_Last < 0.0 ? 0.0 : std::max(0.0, now - m_Last); // a clock set back mixes nothing
        m_Last = now;
        // A frame longer than a quarter second mixes only that much (tests jump the clock by hours).
        m_Owed = std::min(m_Owed + elapsed * rate, kMostSecondsPerUpdate * rate);
        unsigned frames = unsigned(std::floor(m_Owed));
        m_Owed -= frames;
        for (; frames > 0; frames -= std::min(frames, kBlockFrames))
            manager->GetFMODSystem()->render(std::min(frames, kBlockFrames));
    }

private:
    static constexpr double kMostSecondsPerUpdate = 0.25;
    static constexpr unsigned kBlockFrames = 4096;
    double m_Last = -1.0;
    double m_Owed = 0.0;
};

GameAudio::GameAudio()
{
    (void)s_AudioClassesRegistered;
    FMOD_SetDefaultManualMixing(true);
    manager = ProduceObject<AudioManager>();
    SetManagerPtrInContext(kAudioManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    m_Module = new GameAudioModule();
    SetIAudio(m_Module);
}

GameAudio::~GameAudio()
{
    SetIAudio(nullptr);
    delete m_Module;
    for (::Object* object : m_MixerObjects)
        DestroySingleObject(object);
    for (int id : m_ClipIDs)
        if (Object* clip = Object::IDToPointer(id))
            DestroySingleObject(clip);
    std::error_code ignored;
    for (const std::string& file : m_Files)
        std::filesystem::remove(file, ignored);
    SetManagerPtrInContext(kAudioManager, nullptr);
    DestroySingleObject(manager);
    FMOD_SetDefaultManualMixing(false);
}

::AudioClip* GameAudio::NativeClip(const std::string& name, float seconds)
{
    const int frames = std::max(1, int(std::lround(double(seconds) * kClipRate)));
    ::AudioClip* clip = ProduceObject<::AudioClip>();
    m_ClipIDs.push_back(clip->GetInstanceID());
    clip->SetName(name.c_str());
    clip->m_Resource = WriteBank(frames);
    m_Files.push_back(clip->m_Resource.m_Source);
    clip->m_Channels = 1;
    clip->m_Frequency = kClipRate;
    clip->m_Length = float(frames) / float(kClipRate);
    return clip;
}

ScriptRuntime::Ref<ReravUveruv::AudioClip> GameAudio::Clip(const std::string& name, float seconds)
{
    ::AudioClip* clip = NativeClip(name, seconds);
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    return ScriptRuntime::Ref<ReravUveruv::AudioClip>(
        static_cast<ReravUveruv::AudioClip*>(Scripting::ScriptingWrapperFor(clip)));
}

::AudioSource& GameAudio::Native(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source)
{
    return *static_cast<::AudioSource*>(source->GetCachedPtr());
}

std::string GameAudio::NameOfSound(const void* soundInstance) const
{
    // Any clip, the ones a bundle loaded too.
    dynamic_array<Object*> clips;
    Object::FindObjectsOfType(::AudioClip::GetClassIDStatic(), clips, false);
    for (Object* object : clips)
        if (auto* clip = static_cast<::AudioClip*>(object); soundInstance != nullptr && clip->GetSoundHandle().GetInstance() == soundInstance)
            return clip->GetName();
    return "?";
}

std::vector<std::string> GameAudio::Playing(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source) const
{
    std::vector<std::string> names;
    ::AudioSource& native = Native(source);
    auto add = [&](const SoundChannel& channel) {
        bool playing = false;
        if (SoundChannelInstance* instance = channel.Get(); instance != nullptr && instance->isPlaying(&playing) == FMOD_OK && playing)
            names.push_back(NameOfSound(instance->GetSoundHandle().GetInstance()));
    };
    add(native.GetMainChannel());
    for (auto* node = native.GetOneShots().Front(); node != nullptr; node = static_cast<decltype(node)>(node->next))
        add(node->owner->channel);
    return names;
}

bool GameAudio::Loops(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source) { return Native(source).GetLoop(); }
bool GameAudio::PlaysOnAwake(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source)
{
    return Native(source).GetPlayOnAwake();
}

float GameAudio::SpatialBlend(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source)
{
    AnimationCurve& curve = Native(source).GetSpatialBlendCurve();
    return curve.GetKeyCount() == 1 ? curve.GetKey(0).value : std::nanf("");
}

double GameAudio::Position(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source)
{
    SoundChannelInstance* instance = Native(source).GetMainChannel().Get();
    unsigned ms = 0;
    if (instance == nullptr || instance->GetFMODChannel() == nullptr ||
        instance->GetFMODChannel()->getPosition(&ms, FMOD_TIMEUNIT_MS) != FMOD_OK)
        return -1.0;
    return ms / 1000.0;
}

std::string GameAudio::ClipOf(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source)
{
    const ::AudioClip* clip = Native(source).GetAudioClip();
    return clip != nullptr ? clip->GetName() : std::string();
}

ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixerGroup> GameAudio::Group(const std::string& name)
{
    if (m_MixerObjects.empty())
    {
        korvotest::MixerDescription d;
        d.groups = {{"Master", -1, 0}, {"UI", 0, 1}, {"Music", 0, 2}, {"Voice", 0, 3}};
        d.snapshots = {{"Snapshot", {0, 0, 0, 0}}, {"Quiet", {0, 0, 0, -20}}};
        d.exposed = {{"VoiceOverVolume", 3}};
        const korvotest::LoadedMixer loaded = korvotest::LoadMixer(d, "GameMixer", m_MixerObjects);
        m_Groups = loaded.groups;
        m_Mixer = loaded.mixer;
    }
    for (::AudioMixerGroup* group : m_Groups)
        if (group->GetName() == name)
            return ReravUveruv::As<ReravUveruv::Audio::AudioMixerGroup>(Scripting::ScriptingWrapperFor(group));
    return nullptr;
}

ScriptRuntime::Ref<ReravUveruv::Audio::AudioMixer> GameAudio::Mixer()
{
    Group("Master");
    return ReravUveruv::As<ReravUveruv::Audio::AudioMixer>(Scripting::ScriptingWrapperFor(m_Mixer));
}

float GameAudio::MixerValue(const std::string& exposedName)
{
    Group("Master");
    if (m_Mixer == nullptr || !m_Mixer->HasConstant() || m_Mixer->GetMemory() == nullptr)
        return std::nanf("");
    const audio::mixer::AudioMixerConstant& constant = *m_Mixer->GetConstant();
    const int index = audio::mixer::GetExposedPropertyIndex(constant, exposedName.c_str());
    if (index < 0)
        return std::nanf("");
    return m_Mixer->GetMemory()->currentValues[constant.exposedParameterIndices[index]];
}

std::string GameAudio::MixedInto(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source)
{
    FMOD::ChannelGroup* parent = nullptr;
    char name[64] = {};
    if (FMOD::ChannelGroup* wet = Native(source).GetWetGroup(); wet != nullptr && wet->getParentGroup(&parent) == FMOD_OK && parent != nullptr)
        parent->getName(name, sizeof(name));
    return name;
}

int GameAudio::GroupOf(const ScriptRuntime::Ref<ReravUveruv::AudioSource>& source)
{
    return Native(source).GetOutputAudioMixerGroup().GetInstanceID();
}
} // namespace GameTests
