#include "Runtime/Animation/AvatarHierarchy.h"

#include "Runtime/Graphics/Transform/Transform.h"

#include <cstring>

namespace Korvo
{
namespace Animation
{
arkimo::crc32 AppendPathToHash(const arkimo::crc32& parent, const char* name)
{
    arkimo::crc32 result = parent;
    if (result.m_State != 0xFFFFFFFFu)
    {
        const char slash = '/';
        result.process_block(&slash, &slash + 1);
    }
    result.process_block(name, name + std::strlen(name));
    return result;
}

Transform* FindChildWithID(Transform* parent, const arkimo::crc32& parentHash, uint32_t id, arkimo::crc32& outHash,
                           int firstOrdinal)
{
    const int n = parent->GetChildrenCount();
    if (n == 0)
        return nullptr;
    const int start = firstOrdinal >= 0 ? firstOrdinal % n : 0;
    for (int i = 0; i < n; i++)
    {
        Transform& child = parent->GetChild((start + i) % n);
        const arkimo::crc32 hash = AppendPathToHash(parentHash, child.GetName());
        if (hash.checksum() == id)
        {
            outHash = hash;
            return &child;
        }
    }
    return nullptr;
}

int HiearchyMatches(Transform* transform, const arkimo::skeleton::Skeleton* skeleton, int parentNode,
                    const arkimo::crc32& hash)
{
    int result = 0, ordinal = 0;
    for (uint32_t j = uint32_t(parentNode); j < skeleton->m_Count; j++)
    {
        if (skeleton->m_Node[j].m_ParentId != parentNode)
            continue;
        arkimo::crc32 childHash;
        if (Transform* child = FindChildWithID(transform, hash, skeleton->m_ID[j], childHash, ordinal))
        {
            result += 1 + HiearchyMatches(child, skeleton, int(j), childHash);
            ordinal++;
        }
    }
    return result;
}

int HiearchyMatchesOpt(Transform* transform, const arkimo::skeleton::Skeleton* skeleton, const uint32_t* nameIDs)
{
    if (nameIDs == nullptr)
        return 0;
    int result = 0;
    for (int c = 0; c < transform->GetChildrenCount(); c++)
    {
        const char* name = transform->GetChild(c).GetName();
        arkimo::crc32 hash;
        hash.process_block(name, name + std::strlen(name));
        for (uint32_t i = 0; i < skeleton->m_Count; i++)
            result += nameIDs[i] == hash.checksum();
    }
    return result;
}

namespace
{
void AppendSubtree(Transform& transform, std::vector<Transform*>& list)
{
    list.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); i++)
        AppendSubtree(transform.GetChild(i), list);
}
}

void BuildTransformList(Transform& root, std::vector<Transform*>& list)
{
    AppendSubtree(root, list);
}

Transform* FindAvatarRoot(const arkimo::skeleton::Skeleton* skeleton, const uint32_t* nameIDs, Transform& root,
                          bool hasTransformHierarchy)
{
    if (skeleton == nullptr)
        return nullptr;
    std::vector<Transform*> list;
    list.reserve(size_t(skeleton->m_Count) * 2);
    BuildTransformList(root, list);
    Transform* best = nullptr;
    int bestScore = 0;
    const int count = int(list.size());
    for (int i = 0; i < count; i++)
    {
        const int score = hasTransformHierarchy ? HiearchyMatches(list[i], skeleton, 0, arkimo::crc32())
                                                : HiearchyMatchesOpt(list[i], skeleton, nameIDs);
        if (score > bestScore)
        {
            best = list[i];
            bestScore = score;
        }
        // No later transform has more descendants than there are transforms left.
        if (bestScore >= count - i - 1)
            break;
    }
    return best;
}
}
}
