#pragma once
// Concrete classes of the class table that the live-scene tests use: a recording behaviour, two
// components with requirement and conflict rules, an abstract audio base with a concrete source
// and a filter that requires the base, and a component holding references (for cloning).

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <functional>
#include <string>
#include <vector>

std::vector<std::string>& BehaviourCalls();

// Joins the three managers with its execution order; each call records "<name>.<pass>" and runs
// the optional hook.
class Light : public Behaviour
{
    KORVO_DECLARE_OBJECT(Light, Behaviour, 108)
public:
    Light(MemLabelIdentifier label, ObjectCreationMode mode);
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    int m_ExecutionOrder = 0;
    // Benchmarks: LateUpdate only counts.
    bool m_CountOnly = false;
    int m_Counter = 0;
    int m_AddCalls = 0;
    int m_RemoveCalls = 0;
    std::function<void()> m_OnUpdate;
    std::function<void()> m_OnRemove;
    ListNode<Behaviour> m_UpdateNode;
    ListNode<Behaviour> m_FixedNode;
    ListNode<Behaviour> m_LateNode;
};

class MeshRenderer : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(MeshRenderer, Korvo::Component, 23)
public:
    MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
};

// Requires Transform and MeshRenderer; conflicts with MeshFilter.
class TextMesh : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(TextMesh, Korvo::Component, 102)
public:
    TextMesh(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
};

class AudioBehaviour : public Behaviour
{
    KORVO_DECLARE_OBJECT(AudioBehaviour, Behaviour, 180)
public:
    AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

class AudioSource : public AudioBehaviour
{
    KORVO_DECLARE_OBJECT(AudioSource, AudioBehaviour, 82)
public:
    AudioSource(MemLabelIdentifier label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}
};

// Requires the abstract AudioBehaviour.
class AudioLowPassFilter : public Behaviour
{
    KORVO_DECLARE_OBJECT(AudioLowPassFilter, Behaviour, 164)
public:
    AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

struct ScriptingClass;
// The script behaviour, with the class the test script layer gives it.
class ViroZizuvadez : public Behaviour
{
    KORVO_DECLARE_OBJECT(ViroZizuvadez, Behaviour, 114)
public:
    ViroZizuvadez(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ScriptingClass* m_Class = nullptr;
};

// A component with an object reference and a value, both copied by cloning.
class LODGroup : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(LODGroup, Korvo::Component, 205)
    KORVO_DECLARE_SERIALIZE
public:
    LODGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Target, "m_Target");
        transfer.Transfer(m_Value, "m_Value");
    }
    PPtr<Object> m_Target;
    int m_Value = 0;
};
