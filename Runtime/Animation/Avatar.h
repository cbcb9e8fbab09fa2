#pragma once
// Avatar (class 90): a character's skeleton for the animator. It holds one AvatarConstant in its
// own chained allocator and a table from path hashes back to transform paths (m_TOS). Animators
// register as users and get kDidModifyAvatar when the constant is loaded or goes away.
//
// Reading reserves the stored m_AvatarSize first, so a well-formed constant fits one block; a size
// beyond what the bytes left can make in memory (the constant plus twice those bytes), a stream
// that ends early or a constant that fails its consistency check fails the read and leaves the
// avatar without a constant. A second read into a loaded avatar
// reuses its constant.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Containers/UserList.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsMap.h"
#include "Runtime/arkimo/animation/AvatarConstant.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include <map>
#include <string>

class Avatar : public NamedObject
{
    KORVO_DECLARE_OBJECT(Avatar, NamedObject, 90)
    KORVO_DECLARE_SERIALIZE
public:
    typedef std::map<uint32_t, std::string> TOSMap;

    Avatar(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Avatar() override;

    // The human vocabulary and the constant's old field names.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // Rebuilds the human index array when it does not match the human skeleton.
    void CheckConsistency() override;

    const arkimo::animation::AvatarConstant* GetAsset() const { return m_Avatar; }
    arkimo::animation::AvatarConstant* GetAsset() { return m_Avatar; }
    uint32_t GetAssetSize() const { return m_AvatarSize; }
    bool IsValid() const { return m_Avatar != nullptr; }
    bool IsHuman() const { return m_Avatar != nullptr && arkimo::animation::IsHuman(*m_Avatar); }
    bool HasRootMotion() const { return m_Avatar != nullptr && m_Avatar->m_RootMotionBoneIndex != -1; }
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    // 0..6: arm twist, forearm twist, upper-leg twist, leg twist, arm stretch, leg stretch, feet
    // spacing of the human. Sends nothing.
    void SetParameter(int which, float value);

    // Per human bone (HumanTrait numbering): the joint axes' values, neutral without them.
    float GetAxisLength(int bone) const;
    Quaternionf GetPreRotation(int bone) const;
    Quaternionf GetPostRotation(int bone) const;
    Vector3f GetLimitSign(int bone) const;
    Quaternionf GetZYRoll(int bone, const Vector3f& uvw) const;
    Quaternionf GetZYPostQ(int bone, const Quaternionf& parentQ, const Quaternionf& q) const;

    const TOSMap& GetTOS() const { return m_TOS; }
    TOSMap& GetTOS() { return m_TOS; }
    // Installs a constant built in the avatar's own allocator (GetAllocator) and notifies users.
    void SetAsset(arkimo::animation::AvatarConstant* constant, uint32_t size);
    arkimo::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }

    void AddUser(UserListNode& node) { m_UserList.AddUser(node); }
    UserList& GetUserList() { return m_UserList; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void NotifyUsers();
    void DropConstant();
    const math::Axes* GetAxes(int bone) const;

    uint32_t m_AvatarSize = 0;
    arkimo::animation::AvatarConstant* m_Avatar = nullptr;
    TOSMap m_TOS;
    arkimo::memory::ChainedAllocator m_Allocator;
    UserList m_UserList;
};

void RegisterClass_Avatar();

// The tightest reservation a stream of bytesLeft bytes can justify.
bool AvatarSizeFitsStream(uint32_t size, size_t bytesLeft);

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        // The constant holds no references.
    }
    else if constexpr (!TransferFunction::IsReading() && !TransferFunction::IsWriting())
    {
        arkimo::animation::AvatarConstant layout;
        transfer.Transfer(layout, "m_Avatar");
    }
    else
    {
        bool ok = true;
        if constexpr (TransferFunction::IsReading())
        {
            CachedReader& reader = transfer.GetCachedReader();
            size_t left = reader.GetRemainingBytes();
            if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
                left = reader.GetMaximumPosition() - reader.GetMinimumPosition();
            if (!AvatarSizeFitsStream(m_AvatarSize, left))
            {
                ErrorString("Avatar: the stored constant size is larger than the data that holds it");
                reader.CheckElementCount(-1, 1);
                ok = false;
            }
        }
        if (ok && m_Avatar == nullptr)
        {
            if (m_Allocator.Reserve(m_AvatarSize))
                m_Avatar = m_Allocator.Construct<arkimo::animation::AvatarConstant>(16);
            ok = m_Avatar != nullptr;
            if constexpr (TransferFunction::IsReading())
                if (!ok)
                    transfer.GetCachedReader().CheckElementCount(-1, 1);
        }
        if (ok)
        {
            void* previous = transfer.GetUserData();
            arkimo::memory::SetTransferAllocator(transfer, &m_Allocator);
            transfer.Transfer(*m_Avatar, "m_Avatar");
            transfer.SetUserData(previous);
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            arkimo::animation::AvatarConstant empty;
            transfer.Transfer(empty, "m_Avatar");
        }
    }
    transfer.Transfer(m_TOS, "m_TOS");
    if constexpr (TransferFunction::IsReading() && !std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        bool ok = !transfer.HasError() && m_Avatar != nullptr;
        if (ok)
        {
            CheckConsistency();
            ok = arkimo::animation::CheckConsistency(*m_Avatar, arkimo::memory::BlobExtent());
        }
        if (!ok)
        {
            // Nothing half-built stays behind.
            DropConstant();
            transfer.GetCachedReader().CheckElementCount(-1, 1);
        }
    }
}
