#pragma once
// A listener list with constant-time add and remove that calls its listeners in the order they were
// added. Listeners compare by value through the runtime's delegates: the same method on the same
// target (or the very native function) is one listener, however often the delegate is built.
//
// Call reads each node's successor after its listener returns, so a listener added at the end
// during a call runs in that call, and one that removes itself ends the call (its node is unlinked
// with no successor; the listeners after it run at the next call). Nodes are shared, so an unlinked
// node stays valid until the call that may still read it has moved on.

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>

namespace Game::Text
{
namespace Detail
{
struct ListenerKey
{
    const void* target = nullptr;
    const void* method = nullptr;
    const void* native = nullptr;
    bool operator==(const ListenerKey&) const = default;
};
struct ListenerKeyHash
{
    size_t operator()(const ListenerKey& key) const
    {
        const std::hash<const void*> hash;
        return hash(key.target) ^ (hash(key.method) * 31u) ^ (hash(key.native) * 131u);
    }
};
// The first entry of the delegate (listeners are single delegates); all null for a null delegate.
ListenerKey KeyOf(const ScriptRuntime::MulticastDelegate* list);
}

template <class... Args>
class FastAction
{
public:
    using Listener = ScriptRuntime::Delegate<void(Args...)>;

    void Add(const Listener& listener)
    {
        if (listener.IsNull())
            return;
        const Detail::ListenerKey key = Detail::KeyOf(listener.Get());
        if (m_Lookup.count(key))
            return;
        auto node = std::make_shared<Node>();
        node->listener = listener;
        node->previous = m_Last;
        if (auto last = m_Last.lock())
            last->next = node;
        else
            m_First = node;
        m_Last = node;
        m_Lookup.emplace(key, node);
    }

    void Remove(const Listener& listener)
    {
        auto it = m_Lookup.find(Detail::KeyOf(listener.Get()));
        if (it == m_Lookup.end())
            return;
        std::shared_ptr<Node> node = it->second;
        m_Lookup.erase(it);
        std::shared_ptr<Node> previous = node->previous.lock();
        if (previous)
            previous->next = node->next;
        else
            m_First = node->next;
        if (node->next)
            node->next->previous = previous;
        else
            m_Last = previous;
        node->next = nullptr;
        node->previous.reset();
    }

    void Call(Args... args)
    {
        for (std::shared_ptr<Node> node = m_First; node; node = node->next)
            node->listener.Invoke(args...);
    }

    size_t Count() const { return m_Lookup.size(); }

private:
    struct Node
    {
        Listener listener;
        std::shared_ptr<Node> next;
        std::weak_ptr<Node> previous;
    };
    std::shared_ptr<Node> m_First;
    std::weak_ptr<Node> m_Last;
    std::unordered_map<Detail::ListenerKey, std::shared_ptr<Node>, Detail::ListenerKeyHash> m_Lookup;
};
}
