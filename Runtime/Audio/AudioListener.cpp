#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilterOwner.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Zamo/ViroZizuvadez.h"

KORVO_IMPLEMENT_CLASS(AudioBehaviour, true)
KORVO_IMPLEMENT_SERIALIZE(AudioBehaviour)
KORVO_IMPLEMENT_CLASS_INIT(AudioListener, false, &AudioListener::InitializeClass, nullptr, &AudioListener::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(AudioListener)

namespace
{
const char* const kAudioListenerSource = "Runtime/Audio/AudioListener";

FMOD_VECTOR ListenerVector(const Vector3f& v)
{
    return FMOD_VECTOR{v.x, v.y, v.z};
}

Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
}

void OnListenerDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(static_cast<Object*>(receiver))->ApplyFilters();
}
}

// --- AudioBehaviour

bool AudioBehaviour::IsActiveAndEnabled() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive() && GetEnabled();
}

Transform* AudioBehaviour::GetTransformPtr() const
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Transform*>(go->QueryComponentTransform()) : nullptr;
}

bool AudioBehaviour::GetFilterComponents(std::vector<FMOD::DSP*>& dsps, bool create) const
{
    // Filter components come with the audio filters; script filters answer through their behaviour.
    const Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return false;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Korvo::Component* component = go->GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(ViroZizuvadez::GetClassIDStatic()))
            continue;
        ViroZizuvadez* behaviour = static_cast<ViroZizuvadez*>(component);
        if (void* dsp = create ? behaviour->GetOrCreateDSP() : behaviour->GetDSP())
            dsps.push_back(static_cast<FMOD::DSP*>(dsp));
    }
    return !dsps.empty();
}

// --- AudioListener

AudioListener::AudioListener(MemLabelIdentifier label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

AudioListener::~AudioListener() = default;

void AudioListener::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnListenerDidAddComponent,
                                              Korvo::Component::GetClassIDStatic());
}

void AudioListener::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

void AudioListener::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    if (Transform* transform = GetTransformPtr())
        m_LastPosition = transform->GetPosition();
    manager->AddAudioListener(this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
    else
        m_Node.Unlink();
}

void AudioListener::Update()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 1)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    Transform* transform = GetTransformPtr();
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManagerPtr();
    const Vector3f velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    const Vector3f up = UnitOrZero(transform->TransformDirection(Vector3f(0, 1, 0)));
    const Vector3f forward = UnitOrZero(transform->TransformDirection(Vector3f(0, 0, 1)));
    manager->UpdateListener(ListenerVector(position), ListenerVector(velocity), ListenerVector(up), ListenerVector(forward));
    m_LastPosition = position;
    // A low-pass filter on the object re-applies its cutoff here once filter components exist.
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    std::vector<FMOD::DSP*> dsps;
    GetFilterComponents(dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        // A script filter already played by a source stays with it.
        AudioFilterOwner* owners = AudioFilterOwner::FromDSP(dsp);
        if (owners != nullptr)
        {
            if (owners->source != nullptr)
            {
                WarningStringObjectID(kFilterOwnedWarning, GetInstanceID());
                continue;
            }
            owners->listener = this;
        }
        FMOD_CHECK(kAudioListenerSource, dsp->remove());
        FMOD_CHECK(kAudioListenerSource, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr));
    }
}

void AudioListener::Cleanup()
{
    // Filter components and script filters clean up their DSPs with the audio filters.
}

// --- Reverb zones, kit side

void AudioReverbZoneFMOD::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    if (m_FMODReverb == nullptr &&
        !FMOD_CHECK(kAudioListenerSource, manager->GetFMODSystem()->createReverb(&m_FMODReverb)))
        m_FMODReverb = nullptr;
    if (m_FMODReverb == nullptr)
        return;
    FMOD_CHECK(kAudioListenerSource, m_FMODReverb->setActive(true));
    manager->FixMasterGroupRouting();
    SetFMODValues();
    FMOD_CHECK(kAudioListenerSource, manager->GetFMODSystem()->update());
}

void AudioReverbZoneFMOD::SetFMODValues()
{
    if (m_FMODReverb == nullptr)
        return;
    const FMOD_VECTOR position = {m_Position.x, m_Position.y, m_Position.z};
    FMOD_CHECK(kAudioListenerSource, m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance));
    const FMOD_REVERB_PROPERTIES properties = GetReverbProperty(m_ReverbPreset);
    FMOD_CHECK(kAudioListenerSource, m_FMODReverb->setProperties(&properties));
}

void AudioReverbZoneFMOD::Cleanup()
{
    if (m_FMODReverb != nullptr)
        FMOD_CHECK(kAudioListenerSource, m_FMODReverb->release());
    m_FMODReverb = nullptr;
}

FMOD_REVERB_PROPERTIES AudioReverbZoneFMOD::GetReverbProperty(int preset) const
{
    if (preset >= 0 && preset <= 26)
        return ReverbPresets[preset];
    FMOD_REVERB_PROPERTIES p = ReverbPresets[0];
    p.Room = room;
    p.RoomHF = roomHF;
    p.RoomLF = roomLF;
    p.DecayTime = decayTime;
    p.DecayHFRatio = decayHFRatio;
    p.Reflections = reflections;
    p.ReflectionsDelay = reflectionsDelay;
    p.Reverb = reverb;
    p.ReverbDelay = reverbDelay;
    p.HFReference = hfReference;
    p.LFReference = lfReference;
    p.Diffusion = diffusion;
    p.Density = density;
    return p;
}

// Instance, environment, env. diffusion, room, room HF, room LF, decay time, decay HF and LF ratio,
// reflections, reflections delay, reverb, reverb delay, modulation time and depth, HF and LF
// reference, diffusion, density, flags.
const FMOD_REVERB_PROPERTIES ReverbPresets[27] = {
    {0, -1, 1.00f, -10000, -10000, 0, 1.00f, 1.00f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.000f, 5000.0f, 250.0f, 0.0f, 0.0f, 0x33f},
    {0, 0, 1.00f, -1000, -100, 0, 1.49f, 0.83f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 1, 1.00f, -1000, -6000, 0, 0.17f, 0.10f, 1.0f, -1204, 0.001f, 207, 0.002f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 2, 1.00f, -1000, -454, 0, 0.40f, 0.83f, 1.0f, -1646, 0.002f, 53, 0.003f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 3, 1.00f, -1000, -1200, 0, 1.49f, 0.54f, 1.0f, -370, 0.007f, 1030, 0.011f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 60.0f, 0x3f},
    {0, 4, 1.00f, -1000, -6000, 0, 0.50f, 0.10f, 1.0f, -1376, 0.003f, -1104, 0.004f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 5, 1.00f, -1000, -300, 0, 2.31f, 0.64f, 1.0f, -711, 0.012f, 83, 0.017f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 6, 1.00f, -1000, -476, 0, 4.32f, 0.59f, 1.0f, -789, 0.020f, -289, 0.030f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 7, 1.00f, -1000, -500, 0, 3.92f, 0.70f, 1.0f, -1230, 0.020f, -2, 0.029f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 8, 1.00f, -1000, 0, 0, 2.91f, 1.30f, 1.0f, -602, 0.015f, -302, 0.022f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},
    {0, 9, 1.00f, -1000, -698, 0, 7.24f, 0.33f, 1.0f, -1166, 0.020f, 16, 0.030f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 10, 1.00f, -1000, -1000, 0, 10.05f, 0.23f, 1.0f, -602, 0.020f, 198, 0.030f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 11, 1.00f, -1000, -4000, 0, 0.30f, 0.10f, 1.0f, -1831, 0.002f, -1630, 0.030f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 12, 1.00f, -1000, -300, 0, 1.49f, 0.59f, 1.0f, -1219, 0.007f, 441, 0.011f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 13, 1.00f, -1000, -237, 0, 2.70f, 0.79f, 1.0f, -1214, 0.013f, 395, 0.020f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 14, 0.30f, -1000, -270, 0, 1.49f, 0.86f, 1.0f, -1204, 0.007f, -4, 0.011f, 0.125f, 0.950f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 15, 0.30f, -1000, -3300, 0, 1.49f, 0.54f, 1.0f, -2560, 0.162f, -229, 0.088f, 0.125f, 1.000f, 5000.0f, 250.0f, 79.0f, 100.0f, 0x3f},
    {0, 16, 0.50f, -1000, -800, 0, 1.49f, 0.67f, 1.0f, -2273, 0.007f, -1691, 0.011f, 0.25f, 0.000f, 5000.0f, 250.0f, 50.0f, 100.0f, 0x3f},
    {0, 17, 0.27f, -1000, -2500, 0, 1.49f, 0.21f, 1.0f, -2780, 0.300f, -1434, 0.100f, 0.25f, 0.000f, 5000.0f, 250.0f, 27.0f, 100.0f, 0x1f},
    {0, 18, 1.00f, -1000, -1000, 0, 1.49f, 0.83f, 1.0f, -10000, 0.061f, 500, 0.025f, 0.125f, 0.700f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 19, 0.21f, -1000, -2000, 0, 1.49f, 0.50f, 1.0f, -2466, 0.179f, -1926, 0.100f, 0.25f, 0.000f, 5000.0f, 250.0f, 21.0f, 100.0f, 0x3f},
    {0, 20, 1.00f, -1000, 0, 0, 1.65f, 1.50f, 1.0f, -1363, 0.008f, -1153, 0.012f, 0.25f, 0.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},
    {0, 21, 0.80f, -1000, -1000, 0, 2.81f, 0.14f, 1.0f, 429, 0.014f, 1023, 0.021f, 0.25f, 0.000f, 5000.0f, 250.0f, 80.0f, 60.0f, 0x3f},
    {0, 22, 1.00f, -1000, -4000, 0, 1.49f, 0.10f, 1.0f, -449, 0.007f, 1700, 0.011f, 1.18f, 0.348f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f},
    {0, 23, 0.50f, -1000, 0, 0, 8.39f, 1.39f, 1.0f, -115, 0.002f, 985, 0.030f, 0.25f, 1.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},
    {0, 24, 0.60f, -1000, -400, 0, 17.23f, 0.56f, 1.0f, -1713, 0.020f, -613, 0.030f, 1.00f, 0.810f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},
    {0, 25, 0.50f, -1000, -151, 0, 7.56f, 0.91f, 1.0f, -626, 0.020f, 774, 0.030f, 4.00f, 1.000f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x1f},
};
