// Skin matrices from an animator's global-space skeleton pose, for skinned meshes under an
// optimized hierarchy. Runs as a job after the animator's pose fence, or on the calling thread.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatorMath.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/arkimo/skeleton/Skeleton.h"

#include <cmath>

namespace am = arkimo::animation;
namespace sk = arkimo::skeleton;
using namespace animatormath;

namespace
{
// The temporary poses of jobs (label 1).
arkimo::memory::ArkimoAllocator& TempPoseAllocator()
{
    static arkimo::memory::ArkimoAllocator s_Allocator(kMemTempAlloc);
    return s_Allocator;
}

void ToMatrix(const math::affineX& x, Matrix4x4f& m)
{
    const math::float4* columns[4] = {&x.c0, &x.c1, &x.c2, &x.t};
    for (int c = 0; c < 4; ++c)
    {
        m.m_Data[c * 4 + 0] = columns[c]->x;
        m.m_Data[c * 4 + 1] = columns[c]->y;
        m.m_Data[c * 4 + 2] = columns[c]->z;
        m.m_Data[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

// The inverse of the root's rotation and position only: its scale stays and a mirror is dropped; a
// degenerate root counts as unrotated.
math::affineX RootInverse(const math::affineX& root)
{
    const Vector3f x = V(root.c0), y = V(root.c1), z = V(root.c2);
    const float lx = Magnitude(x), ly = Magnitude(y);
    const float det = Dot(Cross(x, y), z);
    Vector3f ax(1, 0, 0), ay(0, 1, 0), az(0, 0, 1);
    if (std::fabs(det) >= 1e-06f && lx >= 1e-06f && ly >= 1e-06f)
    {
        ax = x / lx;
        az = Cross(ax, y / ly);
        const float lz = Magnitude(az);
        if (lz >= 1e-06f)
        {
            az = az / lz;
            ay = Cross(az, ax);
        }
        else
            ax = Vector3f(1, 0, 0);
    }
    // The transpose of the rotation, and the rotated negative position.
    const Vector3f p = V(root.t);
    math::affineX inv;
    inv.c0 = math::float4(ax.x, ay.x, az.x, 0.0f);
    inv.c1 = math::float4(ax.y, ay.y, az.y, 0.0f);
    inv.c2 = math::float4(ax.z, ay.z, az.z, 0.0f);
    inv.t = math::float4(-Dot(ax, p), -Dot(ay, p), -Dot(az, p), 0.0f);
    return inv;
}
}

const sk::SkeletonPoseAffine* Animator::GetGlobalSpaceSkeletonPose(sk::SkeletonPoseAffine*& owned) const
{
    owned = nullptr;
    const AvatarDataSet& set = m_AvatarDataSet;
    if (!set.m_IsInitialized || set.m_AvatarOutput == nullptr || set.m_AvatarOutput->m_LocalPoseMatrices == nullptr ||
        set.m_AvatarMemory == nullptr || set.m_AvatarConstant == nullptr)
        return nullptr;
    if (set.m_AvatarMemory->m_SkeletonPoseOutputReady)
        return set.m_AvatarOutput->m_LocalPoseMatrices;
    const sk::Skeleton* skeleton = set.m_AvatarConstant->m_AvatarSkeleton.Get();
    if (skeleton == nullptr)
        return nullptr;
    owned = sk::CreateSkeletonPose<math::affineX>(skeleton, TempPoseAllocator());
    if (owned == nullptr)
        return nullptr;
    if (const sk::SkeletonPose* defaults = set.m_AvatarConstant->m_DefaultPose.Get())
        sk::SkeletonPoseCopy(defaults, owned);
    if (owned->m_Count > 0)
        owned->m_X[0] = math::toAffine(set.m_AvatarMemory->m_AvatarX);
    sk::SkeletonPoseComputeGlobal(skeleton, owned, owned);
    return owned;
}

void Animator::FreeGlobalSpaceSkeletonPose(sk::SkeletonPoseAffine* pose)
{
    sk::DestroySkeletonPose(pose, TempPoseAllocator());
}

void DoCalculateAnimatorSkinMatrices(const CalculateSkinMatricesTask& task)
{
    if (task.outPoses == nullptr || task.count <= 0)
        return;
    Object* object = task.animator;
    const Animator* animator =
        object != nullptr && object->GetClassID() == Animator::GetClassIDStatic() ? static_cast<Animator*>(object) : nullptr;
    sk::SkeletonPoseAffine* owned = nullptr;
    const sk::SkeletonPoseAffine* pose = animator != nullptr ? animator->GetGlobalSpaceSkeletonPose(owned) : nullptr;
    if (pose == nullptr)
    {
        ErrorString("no animated pose. thread failure.");
        for (int i = 0; i < task.count; ++i)
            task.outPoses[i] = Matrix4x4f::identity;
        return;
    }
    const uint32_t nodes = pose->m_Count;
    const math::affineX* x = pose->m_X.Get();
    const math::affineX rootInverse =
        task.rootIndex >= 0 && uint32_t(task.rootIndex) < nodes ? RootInverse(x[task.rootIndex]) : math::affineX();
    const dynamic_array<Matrix4x4f>* bindPoses = task.mesh != nullptr ? &task.mesh->m_BindPose : nullptr;
    for (int i = 0; i < task.count; ++i)
    {
        const uint32_t node = task.boneIndices != nullptr ? task.boneIndices[i] : nodes;
        if (node >= nodes)
        {
            task.outPoses[i] = Matrix4x4f::identity;
            continue;
        }
        if (task.posesOnly)
        {
            ToMatrix(x[node], task.outPoses[i]);
            continue;
        }
        const math::affineX local = math::mul(rootInverse, x[node]);
        if (bindPoses == nullptr || size_t(i) >= bindPoses->size())
        {
            ToMatrix(local, task.outPoses[i]);
            continue;
        }
        Matrix4x4f m;
        ToMatrix(local, m);
        MultiplyMatrices4x4(&m, &(*bindPoses)[size_t(i)], &task.outPoses[i]);
    }
    Animator::FreeGlobalSpaceSkeletonPose(owned);
}
