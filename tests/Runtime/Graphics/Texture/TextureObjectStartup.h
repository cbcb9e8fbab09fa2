#pragma once
// Starts the object system once per process with the texture base, render textures, the camera and whatever
// registerExtra adds (the first caller's hook wins).

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/SceneManager/StartupManagers.h"

namespace texturetest
{
inline void StartTextureObjectsOnce(void (*registerExtra)())
{
    static bool s_Started = [registerExtra] {
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_Texture();
        RegisterClass_RenderTexture();
        RegisterClass_Camera();
        registerExtra();
        RegisterStartupManagerClasses();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)s_Started;
}
} // namespace texturetest
