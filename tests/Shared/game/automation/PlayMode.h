#pragma once
// The application's play and editor flags as a test sets them, for its lifetime: the internal calls
// behind Application::get_isPlaying and get_isEditor answer from the scope, and the engine's own
// answers come back when it ends. Call sites cache their call until the runtime's reset, so make
// the scope before anything asks for either flag, and change the flags through it.

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Export/Application/ApplicationInternalCalls.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"

#include <string>

namespace GameTests
{
class PlayMode
{
public:
    explicit PlayMode(bool playing, bool editor = false)
    {
        Flags() = {playing, editor};
        Bind(KORVO_ICALL_SIGNATURE(ReravUveruv_Application_get_isPlaying), reinterpret_cast<const void*>(&Playing));
        Bind(KORVO_ICALL_SIGNATURE(ReravUveruv_Application_get_isEditor), reinterpret_cast<const void*>(&Editor));
    }
    ~PlayMode()
    {
        Bind(KORVO_ICALL_SIGNATURE(ReravUveruv_Application_get_isPlaying),
             reinterpret_cast<const void*>(&ReravUveruv::Application_Get_Custom_PropIsPlaying));
        Bind(KORVO_ICALL_SIGNATURE(ReravUveruv_Application_get_isEditor),
             reinterpret_cast<const void*>(&ReravUveruv::Application_Get_Custom_PropIsEditor));
    }
    void Set(bool playing, bool editor = false) { Flags() = {playing, editor}; }
    PlayMode(const PlayMode&) = delete;
    PlayMode& operator=(const PlayMode&) = delete;

private:
    struct State
    {
        bool playing, editor;
    };
    static State& Flags()
    {
        static State s_State{};
        return s_State;
    }
    static bool Playing() { return Flags().playing; }
    static bool Editor() { return Flags().editor; }
    static void Bind(const std::string& signature, const void* call)
    {
        scripting_add_internal_call(signature.substr(0, signature.find('(')).c_str(), call);
    }
};
}
