#pragma once
// A fixed list of at most kMaxCallback function pointers, called in registration order. The logging,
// when linked, installs the report of a refused registration (a failed check); without it, nothing.
inline void (*g_CallbackArrayReportError)(const char* message, int line) = [](const char*, int) {};

enum
{
    kMaxCallback = 64
};

template <typename Fn>
class CallbackArrayBase
{
public:
    // Appends fn; a full list refuses it with a failed-check error.
    bool Register(Fn fn)
    {
        if (m_NumRegistered >= kMaxCallback)
        {
            g_CallbackArrayReportError("Callback registration failed. Increase kMaxCallback.", __LINE__);
            return false;
        }
        m_Callbacks[m_NumRegistered++] = fn;
        return true;
    }

    // Removes the first entry equal to fn, keeping the order of the others.
    void Unregister(Fn fn)
    {
        for (unsigned i = 0; i < m_NumRegistered; ++i)
        {
            if (m_Callbacks[i] != fn)
                continue;
            for (unsigned j = i + 1; j < m_NumRegistered; ++j)
                m_Callbacks[j - 1] = m_Callbacks[j];
            m_Callbacks[--m_NumRegistered] = nullptr;
            return;
        }
    }

    // Calls every entry first to last; the count is re-read after each call, so a callback may
    // register or unregister others.
    template <typename... Args>
    void Invoke(Args&&... args) const
    {
        for (unsigned i = 0; i < m_NumRegistered; ++i)
            m_Callbacks[i](args...);
    }

    unsigned Count() const { return m_NumRegistered; }
    Fn operator[](unsigned i) const { return m_Callbacks[i]; }
    void Clear()
    {
        for (unsigned i = 0; i < m_NumRegistered; ++i)
            m_Callbacks[i] = nullptr;
        m_NumRegistered = 0;
    }

private:
    Fn m_Callbacks[kMaxCallback] = {};
    unsigned m_NumRegistered = 0;
};
