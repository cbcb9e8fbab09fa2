#pragma once
// RuntimeStatic<T>: a global object that takes part in the static initialisation registry.
//
//   static RuntimeStatic<Foo> s_Foo(kMemDefault);  // the instance is allocated under this label
//   ... in a static constructor or at namespace scope:
//   s_Foo.Setup("Area", "Foo", kInitializeWithRegistry, 0);
//
// Schemes (the enum's spelling is the engine's own):
//   kInitializeNow          create inside Setup; the registry only destroys it
//   kInitializeWithRegistry create when the registry runs its initialisers
//   kInitializeOnFirstUse   the owning unit's accessor calls Initialize() while the instance is null;
//                           the registry only destroys it
// Destroy() sets the instance back to null, so a later first use creates it anew.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstddef>
#include <cstring>
#include <new>

enum InitilizationScheme
{
    kInitializeNow = 0,
    kInitializeWithRegistry = 1,
    kInitializeOnFirstUse = 2,
};

template <class T>
class RuntimeStatic
{
public:
    explicit RuntimeStatic(MemLabelIdentifier label, int alignment = 16)
        : m_Instance(nullptr), m_Label(label), m_Alignment(alignment)
    {
        m_AreaName[0] = m_ObjectName[0] = '\0';
    }

    void Setup(const char* areaName, const char* objectName, InitilizationScheme scheme, int order)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
        if (scheme == kInitializeNow)
            Initialize();
        RegisterRuntimeInitializeAndCleanup::Register(scheme == kInitializeWithRegistry ? &StaticInitialize : nullptr,
                                                      &StaticDestroy, order, this);
    }

    void Initialize()
    {
        if (m_Instance)
            return;
        void* memory = malloc_internal(sizeof(T), (size_t)m_Alignment, m_Label, 0, __FILE__, __LINE__);
        m_Instance = new (memory) T();
    }

    void Destroy()
    {
        if (!m_Instance)
            return;
        m_Instance->~T();
        free_alloc_internal(m_Instance, m_Label);
        m_Instance = nullptr;
    }

    static void StaticInitialize(void* self) { static_cast<RuntimeStatic*>(self)->Initialize(); }
    static void StaticDestroy(void* self) { static_cast<RuntimeStatic*>(self)->Destroy(); }

    T* Get() const { return m_Instance; }
    T* operator->() const { return m_Instance; }
    T& operator*() const { return *m_Instance; }
    bool IsNull() const { return m_Instance == nullptr; }

    MemLabelIdentifier GetLabel() const { return m_Label; }
    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

private:
    enum
    {
        kNameSize = 32
    };
    static void CopyName(char (&dest)[kNameSize], const char* name)
    {
        if (!name)
            name = "";
        size_t n = strnlen(name, kNameSize - 1);
        memcpy(dest, name, n);
        dest[n] = '\0';
    }

    T* m_Instance;
    MemLabelIdentifier m_Label;
    int m_Alignment;
    char m_AreaName[kNameSize];
    char m_ObjectName[kNameSize];
};
