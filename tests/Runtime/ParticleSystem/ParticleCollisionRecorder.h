#pragma once
// A component that records the "OnParticleCollision" messages its game object gets, as
// "<receiver> <argument>" by game object name. It defines its class: include it in one source of a
// program, and register it (RegisterClass_ParticleCollisionRecorder) before the classes start.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <functional>
#include <string>
#include <vector>

// Records the "OnParticleCollision" messages its game object gets: "<receiver> <argument>".
class ParticleCollisionRecorder : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(ParticleCollisionRecorder, Korvo::Component, 324)
public:
    ParticleCollisionRecorder(MemLabelIdentifier label, ObjectCreationMode mode) : Korvo::Component(label, mode) {}
    static void InitializeClass()
    {
        Korvo::GameObject::RegisterMessageHandler(kClassID, kParticleCollisionEvent, &Record,
                                                  kParticleCollisionEvent.parameterClassID);
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    static std::function<void()>& OnMessage()
    {
        static std::function<void()> s_Hook;
        return s_Hook;
    }

private:
    static void Record(void* receiver, int, MessageData& data)
    {
        auto& self = *static_cast<ParticleCollisionRecorder*>(static_cast<Object*>(receiver));
        Korvo::GameObject* argument = data.GetObject<Korvo::GameObject>();
        Log().push_back(std::string(self.GetGameObject().GetName()) + " " +
                        (argument != nullptr ? argument->GetName() : "null"));
        if (OnMessage())
            OnMessage()();
    }
};
KORVO_IMPLEMENT_CLASS_INIT(ParticleCollisionRecorder, false, &ParticleCollisionRecorder::InitializeClass, nullptr,
                           nullptr)
