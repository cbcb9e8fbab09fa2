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
        entry.second.live.append(entry.second.incoming);
}

namespace
{
// How many turns ahead a walk prefetches: far enough to hide a miss behind the calls between.
constexpr size_t kPrefetchTurns = 12;
}

template <void (Behaviour::*Method)()>
void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    for (auto& entry : m_Lists)
    {
        // A callback may add keys (the map keeps this entry) or walk the list again (a nested walk
        // rewrites the turns): every read of the turns checks their size again.
        Lists& lists = entry.second;
        std::vector<Turn>& turns = lists.turns;
        InPlaceIterator<Behaviour> it(lists.live);
        size_t turn = 0;
        while (ListNode<Behaviour>* node = it.Next())
        {
            Behaviour* behaviour = node->GetData();
            if (turn + kPrefetchTurns < turns.size())
            {
                const Turn& ahead = turns[turn + kPrefetchTurns];
                __builtin_prefetch(ahead.behaviour);
                __builtin_prefetch(ahead.node);
                // A behaviour without a script instance notes null: a prefetch of it would still walk the page table.
                if (ahead.instance != nullptr)
                    __builtin_prefetch(ahead.instance);
            }
            if (turn >= turns.size())
                turns.resize(turn + 1);
            // Written only when it changed: a steady list leaves the turns' lines clean.
            Turn& now = turns[turn];
            const void* instance = behaviour->GetCachedScriptingObject();
            if (now.behaviour != behaviour || now.node != node || now.instance != instance)
            {
                now.behaviour = behaviour;
                now.node = node;
                now.instance = instance;
            }
            ++turn;
            (behaviour->*Method)();
        }
        if (turn < turns.size())
            turns.resize(turn);
    }
}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}
void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}
void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}
void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}
