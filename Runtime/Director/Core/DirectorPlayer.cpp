#include "Runtime/Director/Core/DirectorPlayer.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
// The manager exists once the class does, whatever the order of the runtime's start-up.
void InitializeDirectorPlayerClass()
{
    GetDirectorManager();
}
}

KORVO_IMPLEMENT_CLASS_INIT(DirectorPlayer, true, &InitializeDirectorPlayerClass, nullptr, nullptr)
KORVO_IMPLEMENT_SERIALIZE(DirectorPlayer)

DirectorPlayer::~DirectorPlayer() = default;

void DirectorPlayer::MainThreadCleanup()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->RemoveFromManager(this);
    if (m_Controller != nullptr)
    {
        m_Controller->Destroy();
        m_Controller = nullptr;
    }
    Super::MainThreadCleanup();
}

void DirectorPlayer::GetStages(dynamic_array<StageDesc>& stages)
{
    stages.push_back({&DirectorPlayer::OnProcessStage, kDirectorStageUpdate});
}

void DirectorPlayer::SetTime(double time)
{
    if (m_Controller != nullptr)
        m_Controller->SetTime(time);
}

double DirectorPlayer::GetTime() const
{
    return m_Controller != nullptr ? m_Controller->GetTime() : 0.0;
}

void DirectorPlayer::Play(Playable* root, ScriptingObject* data)
{
    Stop();
    m_Controller = KORVO_NEW(PlayableController, kMemDirector)();
    m_Controller->SetTimeUpdateMode(GetTimeUpdateMode());
    SetPrepareStage();
    m_Controller->Bind(root, this, -1, data);
    m_Controller->Play();
}

void DirectorPlayer::Stop()
{
    if (m_Controller == nullptr)
        return;
    m_Controller->Destroy();
    m_Controller = nullptr;
}

void DirectorPlayer::SetPrepareStage()
{
    if (m_Controller != nullptr)
        m_Controller->SetPrepareStage(kDirectorStageUpdate);
}

void DirectorPlayer::OnProcessStage(const dynamic_array<DirectorJob>& jobs)
{
    // By index: a process method may take a player's jobs out of the array.
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        const DirectorJob job = jobs[i];
        RecursivePlayableTraverser traverser(&Playable::ProcessVisitor, false);
        traverser.Traverse(job.controller->GetFrameData(), job.root, nullptr, job.player, job.port, nullptr, 1.0f);
    }
}
