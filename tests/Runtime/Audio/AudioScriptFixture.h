#pragma once
// The audio scene with the engine's script classes (AudioScriptClasses.h), reset after each test.

#include "tests/Runtime/Audio/AudioSceneFixture.h"
#include "tests/Runtime/Audio/AudioScriptClasses.h"

#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

class AudioScriptTest : public AudioSceneTest
{
protected:
    void SetUp() override
    {
        AudioSceneTest::SetUp();
        ResetModuleScriptingClassesForTests();
        InstallAudioScriptClasses();
    }
    void TearDown() override
    {
        AudioSceneTest::TearDown();
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
        ResetModuleScriptingClassesForTests();
        ScriptRuntime::ResetForTests();
    }
    static ScriptingObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }
    static ReravUveruv::AudioClip& ScriptClip(AudioClip* clip)
    {
        return *static_cast<ReravUveruv::AudioClip*>(Wrap(clip));
    }

    // The type name of the script exception the call raises, or "nothing".
    template <class F>
    static std::string RaisedType(F&& call)
    {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException& e)
        {
            return e.GetTypeName();
        }
        return "nothing";
    }
};
