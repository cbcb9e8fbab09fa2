#pragma once
// The objects of the instance-ID table filed by their exact class ID, so that a search by type
// visits only the live objects of the classes derived from the one asked for, never the table's
// empty and deleted slots.
//
// Each class keeps two runs of (instance ID, object) entries: run-time IDs (negative, handed out
// downwards) in descending order and loaded IDs (zero and up) in ascending order, so the usual
// filing is an append. A removal leaves a hole that keeps the order; trailing holes are dropped at
// once and a run is compacted when holes pass a quarter of it, so a walk visits at most about a
// third more entries than are live. The index is changed exactly where the table is, under the same lock.

#include "Runtime/BaseClasses/BaseObject.h"

#include <cstddef>
#include <vector>

class ObjectClassIndex
{
public:
    ObjectClassIndex();

    // Files `object` under its current class ID and the table key `instanceID`.
    void Insert(Object* object, int instanceID);
    // Takes the entry (instanceID, object) out; nothing when it is not filed.
    void Remove(Object* object, int instanceID);

    // Appends the table keys (or objects) of every filed object whose class derives from
    // `classID`, in ascending instance-ID order.
    void CollectSorted(ClassIDType classID, dynamic_array<int>& out);
    void CollectSorted(ClassIDType classID, dynamic_array<Object*>& out);
    // How many filed objects derive from `classID`.
    size_t CountOfType(ClassIDType classID);

    // The derivation matrix changed (classes initialised or torn down).
    void ForgetDerivedClasses();

private:
    struct Entry
    {
        int id;
        Object* object; // null: a hole left by a removal
    };
    struct Run
    {
        std::vector<Entry> entries;
        size_t holes = 0;
        size_t Live() const { return entries.size() - holes; }
    };
    struct ClassRuns
    {
        Run runtime; // IDs below zero, descending
        Run loaded;  // IDs from zero, ascending
    };

    static const size_t kClassSlots = size_t(1) << (32 - Object::kClassIDShift);

    const std::vector<ClassIDType>& DerivedClasses(ClassIDType base);
    template <class T, class Key>
    void Collect(ClassIDType classID, dynamic_array<T>& out, Key key);

    std::vector<ClassRuns> m_Classes;
    // Per base class, the class IDs deriving from it that are filed or may be; built on first use.
    std::vector<std::vector<ClassIDType>> m_Derived;
    std::vector<bool> m_DerivedKnown;
};
