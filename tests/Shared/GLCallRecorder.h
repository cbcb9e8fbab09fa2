#pragma once
// A wrapper in front of ApiGLES's entry points: every call through a hooked slot is recorded (name
// and arguments as integers) and forwarded to the real function, or to a replacement a test sets.
// One recorder at a time; its destructor puts the real entry points back.
//
//   GLCallRecorder gl(api);                       // hooks every resolved slot
//   api.BindTexture(0, tex, kTexDim2D);
//   EXPECT_EQ(gl.Count("glBindTexture"), 1);
//   gl.Replace<&ApiGLES::glGetShaderiv>([](GLuint s, GLenum p, GLint* v) { ... });

#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

struct GLCall
{
    const char* name;
    std::vector<long long> args;
    std::string Text() const
    {
        std::string out = std::string(name) + "(";
        for (size_t i = 0; i < args.size(); ++i)
            out += (i ? ", " : "") + std::to_string(args[i]);
        return out + ")";
    }
};

// "name(a, b, ...)" as GLCall::Text writes it.
template <typename... Args>
std::string GLCallText(const char* name, Args... args)
{
    return GLCall{name, {(long long)args...}}.Text();
}

class GLCallRecorder;

namespace glrecord
{
inline GLCallRecorder*& Active()
{
    static GLCallRecorder* s_Active = nullptr;
    return s_Active;
}
void Record(GLCall call);

template <typename T>
long long AsInteger(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return (long long)(intptr_t)value;
    else
        return (long long)value;
}

template <auto Slot, typename T>
struct Hook;
template <auto Slot, typename R, typename... A>
struct Hook<Slot, R (*ApiGLES::*)(A...)>
{
    typedef R (*Function)(A...);
    static inline Function original = nullptr;
    static inline std::function<R(A...)> replacement;
    static inline const char* name = "";

    static R Call(A... args)
    {
        Record(GLCall{name, {AsInteger(args)...}});
        if (replacement)
            return replacement(args...);
        return original(args...);
    }
};
template <auto Slot>
using HookOf = Hook<Slot, decltype(Slot)>;
}

class GLCallRecorder
{
public:
    // Hooks every resolved slot (one instantiation per entry point, compiled once in the .cpp).
    explicit GLCallRecorder(ApiGLES& api);
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

    // Calls go to `replacement` instead of the driver (still recorded). The real function stays
    // reachable through Original<Slot>().
    template <auto Slot, typename F>
    void Replace(F replacement)
    {
        glrecord::HookOf<Slot>::replacement = replacement;
    }
    template <auto Slot>
    static auto Original()
    {
        return glrecord::HookOf<Slot>::original;
    }

    const std::vector<GLCall>& Calls() const { return m_Calls; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const GLCall& call : m_Calls)
            out.push_back(call.Text());
        return out;
    }
    int Count(const char* name) const
    {
        int n = 0;
        for (const GLCall& call : m_Calls)
            n += std::string(call.name) == name;
        return n;
    }
    // The position of the first call with this text at or after `from`; -1 when absent.
    int Find(const std::string& text, int from = 0) const
    {
        for (size_t i = (size_t)std::max(from, 0); i < m_Calls.size(); ++i)
            if (m_Calls[i].Text() == text)
                return (int)i;
        return -1;
    }
    // True when the texts occur in this order (not necessarily adjacent).
    bool InOrder(const std::vector<std::string>& texts) const
    {
        int at = 0;
        for (const std::string& text : texts)
        {
            at = Find(text, at);
            if (at < 0)
                return false;
            ++at;
        }
        return true;
    }
    void Clear() { m_Calls.clear(); }

    void Add(GLCall call) { m_Calls.push_back(std::move(call)); }

private:
    ApiGLES& m_Api;
    std::vector<GLCall> m_Calls;
    std::vector<std::function<void()>> m_Restores;
};
