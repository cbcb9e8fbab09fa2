#pragma once
// The object model with the time manager and the 2D settings registered once per test binary (the
// 2D world is made as the settings' class initialises), a virtual-clock time manager in slot 7 and
// fresh settings in slot 16.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "tests/Runtime/Input/TimeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

inline bool InitializeObjectModelWithPhysics2D()
{
    InitializeObjectModelWithTimeManager(&RegisterClass_Physics2DSettings);
    return false; // for the time fixture: the object model is ready
}

class Physics2DSettingsFixture
{
public:
    Physics2DSettingsFixture() : m_Time(InitializeObjectModelWithPhysics2D())
    {
        settings = ProduceObject<Physics2DSettings>();
        settings->Reset();
        settings->CheckConsistency();
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kPhysics2DSettings, settings);
    }
    ~Physics2DSettingsFixture()
    {
        SetManagerPtrInContext(kPhysics2DSettings, nullptr);
        DestroySingleObject(settings);
    }
    VirtualTimeFixture m_Time;
    Physics2DSettings* settings = nullptr;
};
