#include "Runtime/BaseClasses/ObjectClassIndex.h"

#include <algorithm>

namespace
{
// Descending for the run-time run, ascending for the loaded one.
template <class Entry>
bool Before(const Entry& a, int id, bool descending)
{
    return descending ? a.id > id : a.id < id;
}

int SortKey(int id)
{
    return id;
}

int SortKey(const Object* object)
{
    return object->GetInstanceID();
}

template <class Run, class Entry>
typename std::vector<Entry>::iterator Find(Run& run, int id, bool descending)
{
    return std::lower_bound(run.entries.begin(), run.entries.end(), id,
                            [descending](const Entry& e, int key) { return Before(e, key, descending); });
}
} // namespace

ObjectClassIndex::ObjectClassIndex() : m_Classes(kClassSlots)
{
}

void ObjectClassIndex::Insert(Object* object, int instanceID)
{
    ClassRuns& runs = m_Classes[size_t(object->GetClassID()) & (kClassSlots - 1)];
    const bool descending = instanceID < 0;
    Run& run = descending ? runs.runtime : runs.loaded;
    if (run.entries.empty() || Before(run.entries.back(), instanceID, descending))
    {
        run.entries.push_back(Entry{instanceID, object});
        return;
    }
    auto it = Find<Run, Entry>(run, instanceID, descending);
    if (it != run.entries.end() && it->id == instanceID)
    {
        // An ID filed again (a reloaded object) takes its old hole.
        if (it->object == nullptr)
            --run.holes;
        it->object = object;
        return;
    }
    run.entries.insert(it, Entry{instanceID, object});
}

void ObjectClassIndex::Remove(Object* object, int instanceID)
{
    ClassRuns& runs = m_Classes[size_t(object->GetClassID()) & (kClassSlots - 1)];
    const bool descending = instanceID < 0;
    Run& run = descending ? runs.runtime : runs.loaded;
    auto it = Find<Run, Entry>(run, instanceID, descending);
    if (it == run.entries.end() || it->id != instanceID || it->object != object)
        return;
    it->object = nullptr;
    ++run.holes;
    while (!run.entries.empty() && run.entries.back().object == nullptr)
    {
        run.entries.pop_back();
        --run.holes;
    }
    if (run.holes > 16 && run.holes * 4 > run.entries.size())
    {
        run.entries.erase(std::remove_if(run.entries.begin(), run.entries.end(),
                                         [](const Entry& e) { return e.object == nullptr; }),
                          run.entries.end());
        run.holes = 0;
    }
}

void ObjectClassIndex::ForgetDerivedClasses()
{
    m_Derived.clear();
    m_DerivedKnown.clear();
}

const std::vector<ClassIDType>& ObjectClassIndex::DerivedClasses(ClassIDType base)
{
    static const std::vector<ClassIDType> s_None;
    const int maxClassID = Object::GetMaxClassID();
    if (base < 0 || base >= maxClassID)
        return s_None;
    if (m_DerivedKnown.size() != size_t(maxClassID))
    {
        m_Derived.assign(size_t(maxClassID), std::vector<ClassIDType>());
        m_DerivedKnown.assign(size_t(maxClassID), false);
    }
    std::vector<ClassIDType>& derived = m_Derived[size_t(base)];
    if (!m_DerivedKnown[size_t(base)])
    {
        for (ClassIDType id = 0; id < maxClassID; ++id)
            if (Object::IsDerivedFromClassID(id, base))
                derived.push_back(id);
        m_DerivedKnown[size_t(base)] = true;
    }
    return derived;
}

size_t ObjectClassIndex::CountOfType(ClassIDType classID)
{
    size_t count = 0;
    for (ClassIDType id : DerivedClasses(classID))
        count += m_Classes[size_t(id)].runtime.Live() + m_Classes[size_t(id)].loaded.Live();
    return count;
}

template <class T, class Key>
void ObjectClassIndex::Collect(ClassIDType classID, dynamic_array<T>& out, Key key)
{
    const size_t first = out.size();
    const size_t count = CountOfType(classID);
    if (count == 0)
        return;
    out.resize_uninitialized(first + count);
    if (out.size() != first + count)
        return; // no memory for the result
    T* next = out.data() + first;
    // Each class gives one ascending sequence; they are merged pairwise below. Derived classes
    // are below the class-ID bound, so the bounds fit.
    size_t bounds[Object::kMaxClassID + 1];
    size_t sequences = 0;
    bounds[0] = first;
    for (ClassIDType id : DerivedClasses(classID))
    {
        const ClassRuns& runs = m_Classes[size_t(id)];
        for (auto it = runs.runtime.entries.rbegin(); it != runs.runtime.entries.rend(); ++it)
            if (it->object != nullptr)
                *next++ = key(*it);
        for (const Entry& e : runs.loaded.entries)
            if (e.object != nullptr)
                *next++ = key(e);
        const size_t end = size_t(next - out.data());
        if (end != bounds[sequences] && sequences < size_t(Object::kMaxClassID))
            bounds[++sequences] = end;
    }
    auto less = [](const T& a, const T& b) { return SortKey(a) < SortKey(b); };
    for (size_t step = 1; step < sequences; step *= 2)
        for (size_t i = 0; i + step < sequences; i += 2 * step)
            std::inplace_merge(out.begin() + bounds[i], out.begin() + bounds[i + step],
                               out.begin() + bounds[std::min(i + 2 * step, sequences)], less);
}

void ObjectClassIndex::CollectSorted(ClassIDType classID, dynamic_array<int>& out)
{
    Collect(classID, out, [](const Entry& e) { return e.id; });
}

void ObjectClassIndex::CollectSorted(ClassIDType classID, dynamic_array<Object*>& out)
{
    Collect(classID, out, [](const Entry& e) { return e.object; });
}
