#pragma once
// Behaviour: a component that can be switched on and off. Enabled and on an active game object it
// is "added" to whatever manager drives it. The four update managers call Update, FixedUpdate and
// LateUpdate on their members once per pass, in ascending execution order, with a walk that
// tolerates members being enabled, disabled or destroyed while it runs:
//   - a member removed before its turn is not called; one removed after its turn has left;
//   - a member added during the walk waits in the incoming list and is first called next pass;
//   - the live members keep their order from pass to pass.
// The live members of an execution order sit in an array of slots (ListSlot), so the walk reads
// one array and the behaviours; the incoming ones wait in a list.
// Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/List.h"

#include <map>
#include <vector>

class Behaviour : public Korvo::Component
{
    KORVO_DECLARE_OBJECT(Behaviour, Korvo::Component, 8)
    KORVO_DECLARE_SERIALIZE
public:
    Behaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
    ~Behaviour() override = default;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void ThreadedCleanup() {}

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    // Concrete behaviours join and leave their managers here.
    virtual void AddToManager() {}
    virtual void RemoveFromManager() {}

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_AddedToManager; }
    void UpdateEnabledState(bool gameObjectActive);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
    }

    static void InitializeClass();
    static void CleanupClass();

private:
    uint8_t m_Enabled = 1;
    bool m_AddedToManager = false;
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual void Update() = 0;

    // Appends the node to the incoming list of its execution order (unlinking it first).
    void AddBehaviour(ListNode<Behaviour>& node, int executionOrder);
    static void RemoveBehaviour(ListNode<Behaviour>& node) { node.RemoveFromList(); }
    // Moves every incoming node, in order, to the end of its live array.
    void IntegrateLists();

protected:
    // Walks each live array in order; behaviours added meanwhile wait in the incoming lists. A
    // member that leaves empties its slot, which the walk skips; the slots of a finished walk close
    // up once a quarter of them are empty (never while a walk of this manager is under way, so a
    // nested pass keeps the outer walk's place).
    template <void (Behaviour::*Method)()>
    void CommonUpdate()
    {
        IntegrateLists();
        for (auto& entry : m_Lists)
        {
            Slots& live = entry.second.live;
            size_t empty = 0;
            {
                const WalkScope walk(m_Walks);
                // The size and the slots are read again after every call: a nested pass may
                // integrate members, which moves the slots.
                for (size_t i = 0; i < live.size(); ++i)
                {
                    PrefetchAhead(live, i);
                    if (Behaviour* behaviour = live[i].GetData())
                        (behaviour->*Method)();
                    else
                        ++empty;
                }
            }
            if (m_Walks == 0 && empty > live.size() / 4)
                CloseUp(live);
        }
    }

private:
    using Slots = std::vector<ListSlot<Behaviour>>;
    struct Lists
    {
        Slots live;
        List<Behaviour> incoming;
    };
    struct WalkScope
    {
        explicit WalkScope(int& walks) : walks(walks) { ++walks; }
        ~WalkScope() { --walks; }
        int& walks;
    };
    // The walk is bound by memory: the slots name the behaviours long before their turn, so the
    // behaviours a few turns ahead are fetched, and the script objects of the nearer ones.
    static void PrefetchAhead(const Slots& live, size_t i)
    {
        constexpr size_t kBehaviourAhead = 12;
        constexpr size_t kScriptObjectAhead = 6;
        if (i + kBehaviourAhead < live.size())
            __builtin_prefetch(live[i + kBehaviourAhead].GetData());
        if (i + kScriptObjectAhead < live.size())
            if (const Behaviour* ahead = live[i + kScriptObjectAhead].GetData())
                __builtin_prefetch(ahead->GetCachedScriptingObject());
    }
    // Drops the empty slots, keeping the order of the others.
    static void CloseUp(Slots& live);

    // Both lists of a key stay until the manager is destroyed.
    std::map<int, Lists> m_Lists;
    int m_Walks = 0;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate<&Behaviour::Update>(); }
};
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate<&Behaviour::FixedUpdate>(); }
};
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate<&Behaviour::LateUpdate>(); }
};
// Run near the end of the frame; nothing in this system adds members to it.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override { CommonUpdate<&Behaviour::Update>(); }
};

// Created when the Behaviour class initialises, destroyed when it is cleaned up.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

void RegisterClass_Behaviour();
