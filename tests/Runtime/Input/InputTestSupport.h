#pragma once
// Shared by the input tests: the object model with the time and input managers registered once per
// test binary, and a fresh input manager installed in manager slot 1 and as the touch layer's.

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "tests/Runtime/Input/TimeTestSupport.h"

inline void InitializeObjectModelWithInputManager()
{
    InitializeObjectModelWithTimeManager(&RegisterClass_InputManager);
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
