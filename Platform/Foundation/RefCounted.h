#pragma once
// The reference counting of the platform objects (contexts, layers, devices, buffers): created with
// a count of one, freed by the Release that ends it. Single-threaded, as the objects' owners are.

class RefCounted
{
public:
    void Retain() { ++m_RefCount; }
    void Release()
    {
        if (--m_RefCount == 0)
            delete this;
    }
    int RefCount() const { return m_RefCount; }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

private:
    int m_RefCount = 1;
};

// Retains a possibly null object and returns it.
template <class T> T* RetainObject(T* object)
{
    if (object)
        object->Retain();
    return object;
}

// Releases a possibly null object and clears the pointer.
template <class T> void ReleaseObject(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
