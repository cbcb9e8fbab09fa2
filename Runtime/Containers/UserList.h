#pragma once
// Links between objects that must be undone from either side.
//
// A UserListNode is a one-sided membership of its owner in another object's UserList. A UserList
// holds entries {other, index}: index -1 means other is a UserListNode; any other index means other
// is a UserList and index is the position of the reverse entry there (a mutual link). Both kinds
// start with their owner, so every entry's owner is reachable. Removal moves the last entry into
// the hole and repairs its back-reference. Clear both sides before an owner dies. Single-threaded.

#include "Runtime/Containers/dynamic_array.h"

class Object;
class UserList;
struct MessageIdentifier;
struct MessageData;

namespace Korvo
{
// The engine's direct message delivery, defined with the message dispatch.
void SendMessageDirect(Object& receiver, const MessageIdentifier& message, MessageData& data);
}

class UserListNode
{
public:
    explicit UserListNode(Object* owner) : m_Owner(owner) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // Leaves the list it is in, if any.
    void Clear();
    bool IsConnected() const { return m_List != nullptr; }
    Object* GetOwner() const { return m_Owner; }
    UserList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    friend class UserList;
    Object* m_Owner;
    UserList* m_List = nullptr;
    int m_Index = -1;
};

class UserList
{
public:
    struct Entry
    {
        void* other;
        int index;
    };

    explicit UserList(Object* owner) : m_Owner(owner), m_Entries(kMemDefault) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Moves node into this list.
    void AddUser(UserListNode& node);
    // Links this list and other both ways.
    void AddUser(UserList& other);
    // Removes entry i: the last entry moves into its slot and its back-reference follows.
    void RemoveIndex(int i);
    // Detaches every node, removes the reverse entries of linked lists, frees the entries.
    void Clear();

    size_t GetSize() const { return m_Entries.size(); }
    const Entry& GetEntry(int i) const { return m_Entries[i]; }
    Object* GetOwner() const { return m_Owner; }
    static Object* OwnerOf(const Entry& entry) { return *(Object* const*)entry.other; }

    // Sends message directly to the owner of every entry, last entry first. Receivers may remove
    // entries (or clear the list) meanwhile: the walk goes on from min(count, position) - 1, so it
    // never touches a removed slot. Engine messages go through Korvo::SendMessageDirect; other
    // message types find their SendMessageDirect by argument-dependent lookup.
    template <class MessageIdentifierT, class MessageDataT>
    void SendMessage(const MessageIdentifierT& message, MessageDataT& data)
    {
        using Korvo::SendMessageDirect;
        for (int i = (int)m_Entries.size() - 1; i >= 0;)
        {
            SendMessageDirect(*OwnerOf(m_Entries[i]), message, data);
            const int count = (int)m_Entries.size();
            i = (count < i ? count : i) - 1;
        }
    }
    // The same with empty message data.
    template <class MessageIdentifierT, class MessageDataT = MessageData>
    void SendMessage(const MessageIdentifierT& message)
    {
        MessageDataT data;
        SendMessage(message, data);
    }

private:
    Object* m_Owner; // first field: entries of other lists reach the owner through it
    dynamic_array<Entry> m_Entries;
};
