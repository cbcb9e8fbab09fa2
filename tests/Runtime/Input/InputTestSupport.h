#pragma once
// Shared by the input tests: the object model with the time and input managers registered once per
// test binary, and a fresh input manager installed in manager slot 1 and as the touch layer's.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

inline void InitializeObjectModelWithInputManager()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TimeManager();
    RegisterClass_InputManager();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
}

class InputManagerFixture
{
public:
    InputManagerFixture()
    {
        InitializeObjectModelWithInputManager();
        input = ProduceObject<InputManager>();
        input->Reset();
        input->CheckConsistency();
        input->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kInputManager, input);
    }
    ~InputManagerFixture()
    {
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(input);
    }
    InputManager* input = nullptr;
};
