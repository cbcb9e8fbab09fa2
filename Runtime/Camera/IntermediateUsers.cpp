#include "Runtime/Camera/IntermediateUsers.h"

void IntermediateUsers::Notify(Notice notice)
{
    SafeIterator<IntermediateUser> it(m_Users);
    while (ListNode<IntermediateUser>* node = it.Next())
    {
        if (notice == kDeleted)
            (*node)->OnAssetDeleted();
        else
            (*node)->OnAssetBoundsChanged();
    }
}

void IntermediateUsers::NotifyAndClear(Notice notice)
{
    Notify(notice);
    m_Users.clear();
}
