#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"

namespace
{
const int kHideInHierarchy = 1;
}

Object* UserAuthorizationManager::GetAuthorizationDialog()
{
    Korvo::GameObject* dialog = m_Dialog.Resolve();
    if (m_PendingRequest == 0)
    {
        if (dialog != nullptr)
            DestroyObjectHighLevel(dialog);
        m_Dialog = PPtr<Korvo::GameObject>();
        return nullptr;
    }
    if (dialog == nullptr)
    {
        dialog = CreateGameObjectWithHideFlags("", true, kHideInHierarchy, "Transform", "UserAuthorizationDialog",
                                               nullptr);
        m_Dialog = PPtr<Korvo::GameObject>(dialog);
        if (dialog == nullptr)
            return nullptr;
    }
    return dialog->QueryComponentImplementation(kScriptBehaviourClassID);
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager s_Manager;
    return s_Manager;
}
