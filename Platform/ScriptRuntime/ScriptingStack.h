#pragma once
// The shadow stack: what script code is running on this thread, for stack traces.
//
// Every thunk and invocation pushes a frame naming its method record; a game function deeper down
// marks itself with KORVO_SCRIPT_FRAME(), which names the function by its signature with the file
// and line. An exception copies the stack when it is made. Frames are plain pointers to static
// text and immutable records, so pushing one is two stores.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <string>
#include <vector>

namespace ScriptRuntime
{
struct StackFrame
{
    const ScriptingMethodRecord* method = nullptr; // a thunk or invocation frame
    const char* function = nullptr; // a marked frame: the C++ signature
    const char* file = nullptr;
    int line = 0;
};

// The calling thread's frames, outermost first. Frames past the capacity are counted, not kept.
struct ShadowStack
{
    static constexpr int kCapacity = 128;
    StackFrame frames[kCapacity];
    int depth;
};
extern thread_local ShadowStack t_ShadowStack;

class StackFrameScope
{
public:
    explicit StackFrameScope(const ScriptingMethodRecord* method) { Push({method, nullptr, nullptr, 0}); }
    StackFrameScope(const char* function, const char* file, int line) { Push({nullptr, function, file, line}); }
    ~StackFrameScope() { --t_ShadowStack.depth; }
    StackFrameScope(const StackFrameScope&) = delete;
    StackFrameScope& operator=(const StackFrameScope&) = delete;

private:
    static void Push(const StackFrame& frame)
    {
        ShadowStack& stack = t_ShadowStack;
        if (stack.depth < ShadowStack::kCapacity)
            stack.frames[stack.depth] = frame;
        ++stack.depth;
    }
};

// The calling thread's frames, innermost first.
std::vector<StackFrame> CaptureStack();
int StackDepth();

// One line per frame, innermost first: "Game.Player:Hit(System.Int32)" for a method record,
// "void Game::Boss::Enrage(int) (at Boss.cpp:42)" for a marked frame.
std::string FormatStack(const std::vector<StackFrame>& frames);
}

#define KORVO_SCRIPT_FRAME_CONCAT2(a, b) a##b
#define KORVO_SCRIPT_FRAME_CONCAT(a, b) KORVO_SCRIPT_FRAME_CONCAT2(a, b)
// Marks the enclosing function as a frame of the shadow stack until it returns.
#define KORVO_SCRIPT_FRAME() \
    ::ScriptRuntime::StackFrameScope KORVO_SCRIPT_FRAME_CONCAT(korvoScriptFrame_, __LINE__)(__PRETTY_FUNCTION__, __FILE__, __LINE__)
