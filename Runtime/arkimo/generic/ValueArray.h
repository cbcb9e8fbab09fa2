#pragma once
// Value arrays: six typed blocks of animated or controller-driven values (bools, ints, floats,
// positions, quaternions, scales), described by an immutable ValueArrayConstant. Masks (one flag a
// slot) and weights (one float a slot) cover every block but the bools. The algebra below copies,
// blends, layers and corrects whole arrays; it trusts that arrays, masks and weights were created
// from the same constant (ValidateValueArrayConstant checks a loaded constant once).

#include "Runtime/arkimo/math/Float4.h"
#include "Runtime/arkimo/memory/Allocator.h"
#include "Runtime/arkimo/memory/BlobExtent.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

#include <cstdint>

namespace arkimo
{
enum ValueType : uint32_t
{
    kValueFloat = 1,
    kValueInt = 3,
    kValueBool = 4,
    kValuePosition = 6,
    kValueQuaternion = 7,
    kValueScale = 8,
    kValueTrigger = 9,
    kValueNone = 10,
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kValueNone;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
};

struct ValueArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float4> m_ScaleValues;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The same six blocks with one flag (0 or 1) a slot; the bool block is always empty.
struct ValueArrayMask
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
};

// The same six blocks with one weight a slot; the bool block is always empty.
struct ValueArrayWeight
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<float> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
};

template <class TransferFunction>
void ValueArray::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_BoolCount, "m_BoolCount");
    OffsetPtrArrayTransfer<uint8_t> bools(m_BoolValues, m_BoolCount);
    transfer.Transfer(bools, "m_BoolValues");
    transfer.Transfer(m_IntCount, "m_IntCount");
    OffsetPtrArrayTransfer<int32_t> ints(m_IntValues, m_IntCount);
    transfer.Transfer(ints, "m_IntValues");
    transfer.Transfer(m_FloatCount, "m_FloatCount");
    OffsetPtrArrayTransfer<float> floats(m_FloatValues, m_FloatCount);
    transfer.Transfer(floats, "m_FloatValues");
    transfer.Transfer(m_PositionCount, "m_PositionCount");
    OffsetPtrArrayTransfer<math::float4> positions(m_PositionValues, m_PositionCount);
    transfer.Transfer(positions, "m_PositionValues");
    transfer.Transfer(m_QuaternionCount, "m_QuaternionCount");
    OffsetPtrArrayTransfer<math::float4> quaternions(m_QuaternionValues, m_QuaternionCount);
    transfer.Transfer(quaternions, "m_QuaternionValues");
    transfer.Transfer(m_ScaleCount, "m_ScaleCount");
    OffsetPtrArrayTransfer<math::float4> scales(m_ScaleValues, m_ScaleCount);
    transfer.Transfer(scales, "m_ScaleValues");
}

// Construction and destruction; every destroy function accepts null.
void SetupValueArrayConstant(ValueArrayConstant* constant, ValueType type, uint32_t count,
                             memory::Allocator& alloc);
ValueArrayConstant* CreateValueArrayConstant(ValueType type, uint32_t count, memory::Allocator& alloc);
// The first count value constants of source (count at most the source's).
ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant* source, uint32_t count,
                                                 memory::Allocator& alloc);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc);
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArray(ValueArray* values, memory::Allocator& alloc);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& alloc);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& alloc);

// A loaded constant's check, done once: its list lies in the extent and every value's m_Index lies
// inside the block its kind selects. Logs the reason and returns false otherwise.
bool ValidateValueArrayConstant(const ValueArrayConstant& constant, const memory::BlobExtent& extent);

// Masks and weights (int, float, position, quaternion and scale blocks, over the first argument's counts).
void SetValueMask(ValueArrayMask* mask, bool value);
void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source);
void InvertValueMask(ValueArrayMask* mask);
void SetValueWeight(ValueArrayWeight* weights, float value);

// Copies.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination);
void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* indexMap);
void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                           const ValueArrayConstant* destinationConstant, ValueArray* destination,
                           const int32_t* indexMap);
void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);

// The weighted blend: Begin once, Node once per input, End once.
void ValueArrayBlendBegin(ValueArrayMask* mask);
void ValueArrayBlendNode(ValueArray* output, ValueArrayWeight* weights, ValueArrayMask* outputMask,
                         const ValueArray* input, const ValueArrayMask* inputMask, float weight);
void ValueArrayBlendEnd(ValueArray* output, const ValueArrayMask* outputMask, const ValueArrayWeight* weights,
                        const ValueArray* defaultValues);
// Layering: override (additive false) or additive.
void ValueArrayAdd(const ValueArray* base, const ValueArray* input, const ValueArrayMask* inputMask, float weight,
                   bool additive, ValueArray* output, ValueArrayMask* outputMask);
void ValueArraySub(const ValueArray* reference, ValueArray* values, const ValueArrayMask* mask);
void ValueArrayLoop(const ValueArray* start, const ValueArray* stop, ValueArray* values, float normalizedTime,
                    const ValueArrayMask* mask);

// The index of the first value constant with m_ID id; -1 (all ones) when there is none.
uint32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);
}
