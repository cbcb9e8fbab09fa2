#include "Runtime/Containers/UserList.h"

void UserListNode::Clear()
{
    if (m_List)
        m_List->RemoveIndex(m_Index);
}

void UserList::AddUser(UserListNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = (int)m_Entries.size();
    m_Entries.push_back(Entry{&node, -1});
}

void UserList::AddUser(UserList& other)
{
    const int here = (int)m_Entries.size();
    m_Entries.push_back(Entry{&other, (int)other.m_Entries.size()});
    other.m_Entries.push_back(Entry{this, here});
}

void UserList::RemoveIndex(int i)
{
    Entry& removed = m_Entries[i];
    if (removed.index == -1)
    {
        UserListNode* node = (UserListNode*)removed.other;
        node->m_List = nullptr;
        node->m_Index = -1;
    }
    const int last = (int)m_Entries.size() - 1;
    if (i != last)
    {
        m_Entries[i] = m_Entries[last];
        const Entry& moved = m_Entries[i];
        if (moved.index == -1)
            ((UserListNode*)moved.other)->m_Index = i;
        else
            ((UserList*)moved.other)->m_Entries[moved.index].index = i;
    }
    m_Entries.pop_back();
}

void UserList::Clear()
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.index == -1)
        {
            UserListNode* node = (UserListNode*)entry.other;
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
            ((UserList*)entry.other)->RemoveIndex(entry.index);
    }
    m_Entries.clear();
}
