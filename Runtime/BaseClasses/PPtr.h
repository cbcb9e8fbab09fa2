#pragma once
// Object references: PPtr holds an instance ID and resolves it on use; ImmediatePtr holds the
// resolved pointer. Both are stored as ("m_FileID" int, "m_PathID" SInt64).
//
// Resolving checks the class of the object found: a reference whose ID names an object of another
// class (a crafted or corrupted file) resolves to null with an error rather than being read as the
// wrong type.

#include "Runtime/BaseClasses/BaseObject.h"

#include <cstdint>

// Instruction flag of a transfer that reads or writes a serialized file.
const int kTransferReadWriteFromSerializedFile = 0x1;
// Instruction flag of a transfer that runs on the loading thread.
const int kTransferThreadedSerialization = 0x800000;

// The object of an instance ID if it is of class `classID` (or derives from it); null otherwise,
// logging the mismatch.
Object* ResolveInstanceIDChecked(int instanceID, ClassIDType classID);
Object* CheckResolvedClass(Object* object, ClassIDType classID);

template <class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    static PPtr FromInstanceID(int instanceID)
    {
        PPtr p;
        p.m_InstanceID = instanceID;
        return p;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    T* Resolve() const { return static_cast<T*>(ResolveInstanceIDChecked(m_InstanceID, T::GetClassIDStatic())); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        LocalSerializedObjectIdentifier local;
        const bool inFile = (transfer.GetFlags() & kTransferReadWriteFromSerializedFile) != 0;
        if (transfer.IsWriting())
        {
            if (inFile)
                InstanceIDToLocalSerializedObjectIdentifier(m_InstanceID, local);
            else
                local.localSerializedFileIndex = m_InstanceID;
        }
        transfer.Transfer(local.localSerializedFileIndex, "m_FileID");
        transfer.Transfer(local.localIdentifierInFile, "m_PathID");
        if (transfer.IsReading())
        {
            if (inFile)
                LocalSerializedObjectIdentifierToInstanceID(local, m_InstanceID);
            else
                m_InstanceID = local.localSerializedFileIndex;
        }
    }

private:
    int m_InstanceID;
};

template <class T>
class ImmediatePtr
{
public:
    ImmediatePtr() : m_Target(nullptr) {}
    ImmediatePtr(T* target) : m_Target(target) {}
    ImmediatePtr& operator=(T* target)
    {
        m_Target = target;
        return *this;
    }

    T* GetPtr() const { return m_Target; }
    operator T*() const { return m_Target; }
    T* operator->() const { return m_Target; }
    T& operator*() const { return *m_Target; }
    int GetInstanceID() const { return m_Target != nullptr ? m_Target->GetInstanceID() : 0; }

    // Re-resolves the pointer from an instance ID (the reference-remapping transfer uses it).
    void SetInstanceID(int instanceID, bool threaded = false)
    {
        m_Target = static_cast<T*>(CheckResolvedClass(PreallocateObjectFromPersistentManager(instanceID, threaded),
                                                      T::GetClassIDStatic()));
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        LocalSerializedObjectIdentifier local;
        const int flags = transfer.GetFlags();
        const bool inFile = (flags & kTransferReadWriteFromSerializedFile) != 0;
        if (transfer.IsWriting())
        {
            if (inFile)
                InstanceIDToLocalSerializedObjectIdentifier(GetInstanceID(), local);
            else
                local.localSerializedFileIndex = GetInstanceID();
        }
        transfer.Transfer(local.localSerializedFileIndex, "m_FileID");
        transfer.Transfer(local.localIdentifierInFile, "m_PathID");
        if (transfer.IsReading())
        {
            int instanceID = local.localSerializedFileIndex;
            if (inFile)
                LocalSerializedObjectIdentifierToInstanceID(local, instanceID);
            SetInstanceID(instanceID, inFile && (flags & kTransferThreadedSerialization) != 0);
        }
    }

private:
    T* m_Target;
};
