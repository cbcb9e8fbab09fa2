#pragma once
// WeakPtrSharedData: the control block shared by an engine weak pointer and its target. Thread-
// shared and reference counted (1 at construction); it remembers the label it was allocated with
// and frees itself there when the last reference goes.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/ThreadSharedObject.h"

class WeakPtrSharedData : public ThreadSharedObject
{
public:
    static WeakPtrSharedData* Create(MemLabelIdentifier label)
    {
        return KORVO_NEW(WeakPtrSharedData, label)(label);
    }

    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }
    void Release() const { ThreadSharedObject::Release(m_Label); }

private:
    explicit WeakPtrSharedData(MemLabelIdentifier label) : m_Label(label) {}
    ~WeakPtrSharedData() override = default;
    MemLabelIdentifier m_Label;
};
