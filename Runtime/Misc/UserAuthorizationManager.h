#pragma once
// The hook of the immediate-mode GUI for the user-authorization dialog. While a request is pending
// a hidden game object carries the dialog's script component; otherwise there is none. On this
// platform capture permissions go through the platform's own requests, so nothing sets a request.

#include "Runtime/BaseClasses/PPtr.h"

namespace Korvo
{
class GameObject;
}

class UserAuthorizationManager
{
public:
    // Called for every GUI event. With no pending request: destroys the dialog's game object if
    // there is one and returns null. With one: creates the dialog's hidden game object ("Transform"
    // and "UserAuthorizationDialog") when needed and returns its script behaviour, or null.
    Object* GetAuthorizationDialog();

    int GetPendingRequest() const { return m_PendingRequest; }
    void SetPendingRequestForTests(int request) { m_PendingRequest = request; }

private:
    int m_PendingRequest = 0;
    PPtr<Korvo::GameObject> m_Dialog;
};

UserAuthorizationManager& GetUserAuthorizationManager();
