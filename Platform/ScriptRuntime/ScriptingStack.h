#pragma once
// The shadow stack: what script code is running on this thread, for stack traces.
//
// Every thunk and invocation pushes a frame naming its method record; a game function deeper down
// marks itself with KORVO_SCRIPT_FRAME(), which names the function by its signature with the file
// and line. An exception copies the stack when it is made. A frame is one word naming an immutable
// record or a static site, so pushing one is a store.

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ScriptRuntime
{
// A frame as a captured stack holds it.
struct StackFrame
{
    const ScriptingMethodRecord* method = nullptr; // a thunk or invocation frame
    const char* function = nullptr; // a marked frame: the C++ signature
    const char* file = nullptr;
    int line = 0;
};

// Where a marked frame is: static text of the function, its file and line.
struct StackFrameSite
{
    const char* function;
    const char* file;
    int line;
};

// The calling thread's frames, outermost first, each one word: a method record, or a marked frame's
// site with its lowest bit set (records and sites are aligned). Frames past the capacity are
// counted, not kept.
struct ShadowStack
{
    static constexpr int kCapacity = 128;
    uintptr_t entries[kCapacity] = {};
    int depth = 0;
};
// Constant-initialised, so every access is a plain thread-local access (no initialisation check).
extern thread_local constinit ShadowStack t_ShadowStack;

class StackFrameScope
{
public:
    explicit StackFrameScope(const ScriptingMethodRecord* method) { Push(reinterpret_cast<uintptr_t>(method)); }
    explicit StackFrameScope(const StackFrameSite& site) { Push(reinterpret_cast<uintptr_t>(&site) | 1u); }
    // A site of this scope's own (the texts must outlive it).
    StackFrameScope(const char* function, const char* file, int line) : m_Site{function, file, line}
    {
        Push(reinterpret_cast<uintptr_t>(&m_Site) | 1u);
    }
    ~StackFrameScope() { --t_ShadowStack.depth; }
    StackFrameScope(const StackFrameScope&) = delete;
    StackFrameScope& operator=(const StackFrameScope&) = delete;

private:
    static void Push(uintptr_t entry)
    {
        ShadowStack& stack = t_ShadowStack;
        if (stack.depth < ShadowStack::kCapacity)
            stack.entries[stack.depth] = entry;
        ++stack.depth;
    }

    StackFrameSite m_Site{};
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
#define KORVO_SCRIPT_FRAME()                                                                                           \
    static const ::ScriptRuntime::StackFrameSite KORVO_SCRIPT_FRAME_CONCAT(korvoScriptFrameSite_, __LINE__){            \
        __PRETTY_FUNCTION__, __FILE__, __LINE__};                                                                      \
    ::ScriptRuntime::StackFrameScope KORVO_SCRIPT_FRAME_CONCAT(korvoScriptFrame_, __LINE__)(                            \
        KORVO_SCRIPT_FRAME_CONCAT(korvoScriptFrameSite_, __LINE__))
