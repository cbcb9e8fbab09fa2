#pragma once
// DirectorPlayer (class 320, abstract): the behaviour players derive from. Play binds a root playable
// to a new controller of its own; the base player processes its graph at the Update stage. Players
// are not kept in a behaviour manager; destroying one takes its controllers out of the director.

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/SerializeObject.h"

class DirectorPlayer : public Behaviour
{
    KORVO_DECLARE_OBJECT(DirectorPlayer, Behaviour, 320)
    KORVO_DECLARE_SERIALIZE
public:
    DirectorPlayer(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~DirectorPlayer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override { Behaviour::AwakeFromLoad(mode); }
    void AddToManager() override {}
    void RemoveFromManager() override {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
    }

    virtual void GetStages(dynamic_array<StageDesc>& stages);
    virtual void PostProcessTopologyChangeMultithreaded(const FrameData&, Playable*, int) {}
    virtual void SetTimeUpdateMode(DirectorUpdateMode) {}
    virtual DirectorUpdateMode GetTimeUpdateMode() const { return kDirectorUpdateModeDeltaTime; }
    virtual void SetTime(double time);
    virtual double GetTime() const;
    virtual void Play(Playable* root, ScriptingObject* data);
    virtual void Stop();
    virtual void OnShutdown() {}
    virtual void SetPrepareStage();

    // The process walk of every job's root, with its controller's frame data.
    static void OnProcessStage(const dynamic_array<DirectorJob>& jobs);

    PlayableController* GetController() const { return m_Controller; }

protected:
    PlayableController* m_Controller = nullptr;
};

void RegisterClass_DirectorPlayer();
