#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/Logging/LogAssert.h"

KORVO_IMPLEMENT_CLASS_INIT(Behaviour, true, &Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Behaviour)

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;
}

void Behaviour::InitializeClass()
{
    s_BehaviourManager = new BehaviourManager();
    s_FixedBehaviourManager = new FixedBehaviourManager();
    s_LateBehaviourManager = new LateBehaviourManager();
    s_UpdateManager = new UpdateManager();
}

void Behaviour::CleanupClass()
{
    delete s_BehaviourManager;
    delete s_FixedBehaviourManager;
    delete s_LateBehaviourManager;
    delete s_UpdateManager;
    s_BehaviourManager = nullptr;
    s_FixedBehaviourManager = nullptr;
    s_LateBehaviourManager = nullptr;
    s_UpdateManager = nullptr;
}

BehaviourManager& GetBehaviourManager()
{
    AssertMsg(s_BehaviourManager != nullptr, "The Behaviour class is not initialised.");
    return *s_BehaviourManager;
}
FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}
LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}
UpdateManager& GetUpdateManager()
{
    return *s_UpdateManager;
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    m_Enabled = enabled ? 1 : 0;
    Korvo::GameObject* go = GetGameObjectPtr();
    UpdateEnabledState(go != nullptr && go->IsActive());
}

void Behaviour::UpdateEnabledState(bool gameObjectActive)
{
    const bool enabled = GetEnabled();
    if (gameObjectActive)
    {
        if (m_AddedToManager == enabled)
            return;
        m_AddedToManager = enabled;
        if (enabled)
            AddToManager();
        else
            RemoveFromManager();
    }
    else if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Korvo::GameObject* go = GetGameObjectPtr();
    UpdateEnabledState(go != nullptr && go->IsActive());
}

void Behaviour::Deactivate(DeactivateOperation)
{
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

BaseBehaviourManager::~BaseBehaviourManager() = default;

void BaseBehaviourManager::AddBehaviour(ListNode<Behaviour>& node, int executionOrder)
{
    m_Lists[executionOrder].incoming.push_back(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
    {
        List<Behaviour>& incoming = entry.second.incoming;
        Slots& live = entry.second.live;
        while (!incoming.empty())
            live.emplace_back(incoming.front());
    }
}

void BaseBehaviourManager::CloseUp(Slots& live)
{
    size_t kept = 0;
    for (size_t i = 0; i < live.size(); ++i)
        if (!live[i].empty())
        {
            if (kept != i)
                live[kept] = std::move(live[i]);
            ++kept;
        }
    live.resize(kept);
}
