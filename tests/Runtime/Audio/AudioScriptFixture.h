#pragma once
// The audio scene with the engine's script classes: native sources and clips get wrappers of the
// script AudioSource and AudioClip, and the audio internal calls are registered.

#include "tests/Runtime/Audio/AudioSceneFixture.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

class AudioScriptTest : public AudioSceneTest
{
protected:
    void SetUp() override
    {
        AudioSceneTest::SetUp();
        ReravUveruv::RegisterScriptApiClasses();
        ResetModuleScriptingClassesForTests();
        Scripting::SetClassIDToScriptingClassLookup(&FrontClass);
#define KORVO_REGISTER_AUDIO_ROW(Id, className, methodName, parameters, thunk) Register_##Id();
        KORVO_ICALLS_AUDIO(KORVO_REGISTER_AUDIO_ROW)
#undef KORVO_REGISTER_AUDIO_ROW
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

private:
    static ScriptingClass* FrontClass(int classID)
    {
        switch (classID)
        {
        case 82: return ScriptRuntime::ClassOf<ReravUveruv::AudioSource>();
        case 83: return ScriptRuntime::ClassOf<ReravUveruv::AudioClip>();
        default: return nullptr;
        }
    }
};
