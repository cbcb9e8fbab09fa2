// The GUI's user-authorization dialog hook: no dialog without a pending request, one hidden dialog
// object while a request is pending, removed once it is answered.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/UserAuthorizationManager.h"

#include <gtest/gtest.h>

namespace
{
int CountGameObjects()
{
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), objects, true);
    return int(objects.size());
}
}

TEST(UserAuthorization, DialogExistsOnlyWhileARequestIsPending)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    const int before = CountGameObjects();
    EXPECT_EQ(manager.GetPendingRequest(), 0);
    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr);
    EXPECT_EQ(CountGameObjects(), before);

    // The dialog's script class is not part of this build: the object is made hidden with its
    // Transform, the missing class is logged once, and no script behaviour is returned.
    LogCapture log;
    manager.SetPendingRequestForTests(1);
    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr);
    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr);
    EXPECT_EQ(CountGameObjects(), before + 1);
    EXPECT_TRUE(log.Contains("Can't add component because class 'UserAuthorizationDialog' doesn't exist!"));
    EXPECT_EQ(log.Messages().size(), 1u);
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Korvo::GameObject::GetClassIDStatic(), objects, true);
    Korvo::GameObject* dialog = nullptr;
    for (Object* object : objects)
        if (object->GetHideFlags() == 1)
            dialog = static_cast<Korvo::GameObject*>(object);
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->GetName(), "");
    EXPECT_NE(dialog->QueryComponentTransform(), nullptr);

    manager.SetPendingRequestForTests(0);
    EXPECT_EQ(manager.GetAuthorizationDialog(), nullptr);
    EXPECT_EQ(CountGameObjects(), before);
}
