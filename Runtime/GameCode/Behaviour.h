#pragma once
// Behaviour: a component that can be switched on and off. Enabled and on an active game object it
// is "added" to whatever manager drives it. The four update managers call Update, FixedUpdate and
// LateUpdate on their members once per pass, in ascending execution order, with a walk that
// tolerates members being enabled, disabled or destroyed while it runs:
//   - a member removed before its turn is not called; one removed after its turn has left;
//   - a member added during the walk waits in the incoming list and is first called next pass;
//   - the live list keeps its order from pass to pass.
// Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/List.h"

#include <map>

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
    // Moves every incoming node, in order, to the end of its live list.
    void IntegrateLists();

protected:
    // Walks each live list in place (InPlaceIterator): the visits of a SafeIterator walk, without
    // relinking every node; behaviours added meanwhile wait in the incoming lists.
    template <void (Behaviour::*Method)()>
    void CommonUpdate()
    {
        IntegrateLists();
        for (auto& entry : m_Lists)
        {
            InPlaceIterator<Behaviour> it(entry.second.live);
            while (ListNode<Behaviour>* node = it.Next())
                (node->GetData()->*Method)();
        }
    }

private:
    struct Lists
    {
        List<Behaviour> live;
        List<Behaviour> incoming;
    };
    // Both lists of a key stay until the manager is destroyed.
    std::map<int, Lists> m_Lists;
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
