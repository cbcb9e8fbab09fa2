#pragma once
// AudioBehaviour (class 180, abstract): the base of the audio components. AudioListener (class 81):
// the component whose transform is the kit's listener 0. While active and enabled it is in the
// audio manager's listener list; every update gives the kit its position, velocity, forward and up
// and keeps its world-to-local matrix for spatializers. The first listener of the manager's list is
// the one sources measure their distance to. Its filters sit at the head of "FX_IgnoreVol".
// AudioReverbZoneFMOD: the kit side of a reverb zone (a kit reverb with 3D attributes and the
// preset or user property record). Main thread only.

#include "Platform/FMOD/fmod.hpp"
#include "Runtime/Audio/sound/AudioList.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <vector>

class Transform;

class AudioBehaviour : public Behaviour
{
    KORVO_DECLARE_OBJECT(AudioBehaviour, Behaviour, 180)
    KORVO_DECLARE_SERIALIZE
public:
    AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~AudioBehaviour() override = default;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    bool IsActiveAndEnabled() const;
    Transform* GetTransformPtr() const;
    // The script filters' DSPs of the game object in component order (created on demand with `create`).
    bool GetFilterComponents(std::vector<FMOD::DSP*>& dsps, bool create) const;
};

class AudioListener : public AudioBehaviour
{
    KORVO_DECLARE_OBJECT(AudioListener, AudioBehaviour, 81)
    KORVO_DECLARE_SERIALIZE
public:
    AudioListener(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioListener() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void DoUpdate();
    void ApplyFilters();
    void Cleanup();

    const Vector3f& GetPosition() const { return m_LastPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }

    static void InitializeClass();
    static void CleanupClass() {}

    AudioListNode<AudioListener> m_Node{this};

private:
    Vector3f m_LastPosition = Vector3f(0, 0, 0);
    int m_VelocityUpdateMode = 0;
    Matrix4x4f m_WorldToLocal;
};

// The kit side of one reverb zone: its distances, a preset index (27 and above: the user values
// over "off") and the user values.
class AudioReverbZoneFMOD
{
public:
    ~AudioReverbZoneFMOD() { Cleanup(); }
    void Init();
    void SetFMODValues();
    void Cleanup();
    FMOD_REVERB_PROPERTIES GetReverbProperty(int preset) const;

    FMOD::Reverb* m_FMODReverb = nullptr;
    Vector3f m_Position = Vector3f(0, 0, 0);
    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int m_ReverbPreset = 1;
    int room = -1000, roomHF = -100, roomLF = 0;
    float decayTime = 1.49f, decayHFRatio = 0.83f;
    int reflections = -2602;
    float reflectionsDelay = 0.007f;
    int reverb = 200;
    float reverbDelay = 0.011f, hfReference = 5000.0f, lfReference = 250.0f, diffusion = 100.0f, density = 100.0f;
};

// The kit's 27 published presets in its order (off, generic, ... psychotic).
extern const FMOD_REVERB_PROPERTIES ReverbPresets[27];

void RegisterClass_AudioBehaviour();
void RegisterClass_AudioListener();
