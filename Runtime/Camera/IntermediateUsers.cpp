#include "Runtime/Camera/IntermediateUsers.h"

void IntermediateUsers::Notify(int notice)
{
    if (notice != kDeleted && notice != kBoundsChanged)
        return;
    SafeIterator<IntermediateUser> it(m_Users);
    while (ListNode<IntermediateUser>* node = it.Next())
    {
        if (notice == kDeleted)
            (*node)->OnAssetDeleted();
        else
            (*node)->OnAssetBoundsChanged();
    }
}

void IntermediateUsers::NotifyAndClear(int notice)
{
    Notify(notice);
    m_Users.clear();
}
