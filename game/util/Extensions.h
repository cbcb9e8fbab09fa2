#pragma once
// TransformExtensions: resetting, clearing and walking a transform hierarchy. ExtensionMethods:
// sorted lists, overlap, shuffles and random picks on the engine's shared random source, the
// jukebox rotation, and the total length of a set of clips. Null lists, empty sources and dead
// objects give empty results.

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Transform.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Game
{
// A script front whose native object still exists (false for none).
inline bool IsLiveObject(const ReravUveruv::Object* object) { return object && ReravUveruv::Object::IsNativeObjectAlive(object); }

struct TransformExtensions
{
    using Transform = ReravUveruv::Transform;
    using GameObject = ReravUveruv::GameObject;

    static void Reset(const ScriptRuntime::Ref<Transform>& t);
    // Every child detached and destroyed at once.
    static void ClearChildren(const ScriptRuntime::Ref<Transform>& t);
    // Every child's destruction requested for the end of the frame.
    static void DestroyAllChildren(const ScriptRuntime::Ref<Transform>& t);
    static void SetLayerRecursive(const ScriptRuntime::Ref<Transform>& t, int32_t layer);
    // Depth first, pre-order, t itself excluded; none when no descendant has the name.
    static ScriptRuntime::Ref<Transform> FindChildRecursive(const ScriptRuntime::Ref<Transform>& t, const ScriptRuntime::String& name);
    static std::vector<ScriptRuntime::Ref<GameObject>> GetChildrenRecursive(const ScriptRuntime::Ref<GameObject>& go);
    static void GetChildrenRecursive(const ScriptRuntime::Ref<GameObject>& go, std::vector<ScriptRuntime::Ref<GameObject>>& list);

    template <class T>
    static ScriptRuntime::Ref<T> FindOrCreate(const ScriptRuntime::Ref<GameObject>& go)
    {
        if (!go)
            return nullptr;
        if (ScriptRuntime::Ref<T> found = go->GetComponent<T>())
            return found;
        return go->AddComponent<T>();
    }
    template <class T>
    static ScriptRuntime::Ref<T> FindOrCreate(const ScriptRuntime::Ref<Transform>& t)
    {
        return t ? FindOrCreate<T>(t->get_gameObject()) : nullptr;
    }
};

struct ExtensionMethods
{
    // Appends an item not below the last, puts one not above the first in front, inserts any
    // other at its place, and drops one equal to an element in between.
    template <class T>
    static void AddSorted(std::vector<T>* list, const T& item)
    {
        if (!list)
            return;
        if (list->empty() || !(item < list->back()))
        {
            list->push_back(item);
            return;
        }
        if (!(list->front() < item))
        {
            list->insert(list->begin(), item);
            return;
        }
        const auto at = std::lower_bound(list->begin(), list->end(), item);
        if (at != list->end() && !(item < *at) && !(*at < item))
            return;
        list->insert(at, item);
    }
    template <class T>
    static bool RemoveSorted(std::vector<T>* list, const T& item)
    {
        if (!list || list->empty())
            return false;
        const auto at = std::lower_bound(list->begin(), list->end(), item);
        if (at == list->end() || item < *at || *at < item)
            return false;
        list->erase(at);
        return true;
    }
    template <class T, class Collection>
    static bool Overlaps(const std::vector<T>* a, const Collection* b)
    {
        if (!a || !b)
            return false;
        for (const T& element : *a)
            if (std::find(b->begin(), b->end(), element) != b->end())
                return true;
        return false;
    }
    template <class T>
    static void Shuffle(std::vector<T>* list)
    {
        if (!list)
            return;
        for (int32_t n = int32_t(list->size()); n > 1;)
        {
            const int32_t k = ReravUveruv::Random::Range(0, n);
            --n;
            std::swap((*list)[size_t(k)], (*list)[size_t(n)]);
        }
    }
    template <class T>
    static T SelectRandom(const std::vector<T>* list)
    {
        if (!list || list->empty())
            return T();
        return (*list)[size_t(ReravUveruv::Random::Range(0, int32_t(list->size())))];
    }
    // The next entry of a shuffled rotation over the source; an entry never plays twice in a row
    // across a round boundary (unless it is the only one).
    template <class T>
    static T Jukebox(std::vector<T>* queue, const std::vector<T>* source)
    {
        if (!queue || !source || source->empty())
            return T();
        auto refill = [&] {
            queue->insert(queue->end(), source->begin(), source->end());
            Shuffle(queue);
        };
        if (queue->empty())
        {
            refill();
            T first = queue->front();
            queue->erase(queue->begin());
            return first;
        }
        if (queue->size() == 1)
        {
            T last = queue->front();
            queue->clear();
            refill();
            if (queue->front() == last)
            {
                queue->erase(queue->begin());
                queue->push_back(last);
            }
            return last;
        }
        T first = queue->front();
        queue->erase(queue->begin());
        return first;
    }
    // The sum of the clips' lengths in array order; none and dead clips add nothing.
    template <class ClipRef>
    static float TotalClipLength(const std::vector<ClipRef>* clips)
    {
        float total = 0;
        if (clips)
            for (const ClipRef& clip : *clips)
                if (clip)
                    total += clip->get_length();
        return total;
    }
};
}
