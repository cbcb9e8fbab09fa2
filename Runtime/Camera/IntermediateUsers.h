#pragma once
// IntermediateUsers: the one-frame renderers drawing an asset. The asset tells them when its
// bounds change or when it is deleted; a user unlinks itself when it lets the asset go.

#include "Runtime/Containers/List.h"

class IntermediateUser
{
public:
    IntermediateUser() : m_Node(this) {}
    virtual ~IntermediateUser() = default;
    IntermediateUser(const IntermediateUser&) = delete;
    IntermediateUser& operator=(const IntermediateUser&) = delete;

    virtual void OnAssetDeleted() = 0;
    virtual void OnAssetBoundsChanged() = 0;

    bool IsLinked() const { return m_Node.IsInList(); }
    void Unlink() { m_Node.RemoveFromList(); }

private:
    friend class IntermediateUsers;
    ListNode<IntermediateUser> m_Node;
};

class IntermediateUsers
{
public:
    enum Notice
    {
        kDeleted = 0,
        kBoundsChanged = 1,
    };

    ~IntermediateUsers() { m_Users.clear(); }

    void AddUser(IntermediateUser& user) { m_Users.push_back(user.m_Node); }
    // Calls OnAssetDeleted (kind 0) or OnAssetBoundsChanged (kind 1) of every user, in order; users
    // may unlink meanwhile. Other kinds do nothing.
    void Notify(int notice);
    // Notify, then unlink every user.
    void NotifyAndClear(int notice);
    size_t Count() const { return m_Users.size(); }

private:
    List<IntermediateUser> m_Users;
};
