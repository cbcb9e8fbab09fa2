#pragma once
// A component with one animatable float field (m_Speed, bound through the type tree) that counts
// the awakes which apply written values. Include it in one file of a program and register it with
// RegisterClass_AnimatorFloatProbe.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/SerializeObject.h"

class AnimatorFloatProbe : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(AnimatorFloatProbe, Korvo::Component, 325)
    KORVO_DECLARE_SERIALIZE
public:
    AnimatorFloatProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override { awakes += mode == 16; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
    }
    float m_Speed = 1.0f;
    int awakes = 0;
};
KORVO_IMPLEMENT_CLASS(AnimatorFloatProbe, false)
KORVO_IMPLEMENT_SERIALIZE(AnimatorFloatProbe)
