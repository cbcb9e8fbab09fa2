#pragma once
// Matching an avatar's skeleton against a transform hierarchy: path hashes built name by name, the
// search for a child by its path hash (wrapping round from a starting child, so children stored in
// the skeleton's order match at the first try), the count of skeleton nodes a hierarchy reproduces,
// and the search for the transform at which the avatar's skeleton begins.

#include "Runtime/arkimo/generic/CRC32.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"

#include <vector>

class Transform;

namespace Korvo
{
namespace Animation
{
// The parent's running state extended by "/" (unless the parent is the empty path) and the name.
arkimo::crc32 AppendPathToHash(const arkimo::crc32& parent, const char* name);

// The child of parent whose path hash is id, trying children from firstOrdinal on (mod the child
// count); its running state goes to outHash. Null when none matches.
Transform* FindChildWithID(Transform* parent, const arkimo::crc32& parentHash, uint32_t id, arkimo::crc32& outHash,
                           int firstOrdinal);
// How many skeleton nodes below parentNode the hierarchy below transform reproduces by path.
int HiearchyMatches(Transform* transform, const arkimo::skeleton::Skeleton* skeleton, int parentNode,
                    const arkimo::crc32& hash);
// For a flattened hierarchy: per direct child, the skeleton nodes whose name id is the child's name.
int HiearchyMatchesOpt(Transform* transform, const arkimo::skeleton::Skeleton* skeleton, const uint32_t* nameIDs);
// The root, then each child's subtree in child order.
void BuildTransformList(Transform& root, std::vector<Transform*>& list);
// The first transform in the list with the highest score; null when none scores above 0.
Transform* FindAvatarRoot(const arkimo::skeleton::Skeleton* skeleton, const uint32_t* nameIDs, Transform& root,
                          bool hasTransformHierarchy);
}
}
