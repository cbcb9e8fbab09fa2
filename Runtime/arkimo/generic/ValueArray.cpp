#include "Runtime/arkimo/generic/ValueArray.h"

#include "Runtime/arkimo/math/Xform.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace arkimo
{
using math::float4;

namespace
{
struct BlockCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

BlockCounts CountBlocks(const ValueArrayConstant* constant)
{
    BlockCounts c;
    if (constant == nullptr)
        return c;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; i++)
    {
        switch (values[i].m_Type)
        {
            case kValueBool:
            case kValueTrigger: c.bools++; break;
            case kValueInt: c.ints++; break;
            case kValueFloat: c.floats++; break;
            case kValuePosition: c.positions++; break;
            case kValueQuaternion: c.quaternions++; break;
            case kValueScale: c.scales++; break;
            default: break;
        }
    }
    return c;
}

template <class T>
void FillBlock(uint32_t count, const OffsetPtr<T>& ptr, const T& value)
{
    T* p = ptr.Get();
    for (uint32_t i = 0; i < count; i++)
        p[i] = value;
}

// Sets made here are one block: the header, then each array aligned in turn, so that their 32-bit
// relative pointers always reach (separate heap blocks may lie further apart than that).
template <class Set>
struct SetShape;
template <>
struct SetShape<ValueArray>
{
    static constexpr size_t kElement[6] = {1, 4, 4, 16, 16, 16};
};
template <>
struct SetShape<ValueArrayMask>
{
    static constexpr size_t kElement[6] = {1, 1, 1, 1, 1, 1};
};
template <>
struct SetShape<ValueArrayWeight>
{
    static constexpr size_t kElement[6] = {4, 4, 4, 4, 4, 4};
};

template <class Set>
void GetCounts(const Set& s, uint32_t counts[6])
{
    const uint32_t c[6] = {s.m_BoolCount, s.m_IntCount, s.m_FloatCount, s.m_PositionCount, s.m_QuaternionCount,
                           s.m_ScaleCount};
    std::memcpy(counts, c, sizeof(c));
}

template <class Set>
void* GetBlock(const Set& s, int i)
{
    switch (i)
    {
        case 0: return s.m_BoolValues.Get();
        case 1: return s.m_IntValues.Get();
        case 2: return s.m_FloatValues.Get();
        case 3: return s.m_PositionValues.Get();
        case 4: return s.m_QuaternionValues.Get();
        default: return s.m_ScaleValues.Get();
    }
}

template <class Set>
void SetBlock(Set& s, int i, uint32_t count, uint8_t* p)
{
    typedef typename std::remove_pointer<decltype(s.m_IntValues.Get())>::type Int;
    typedef typename std::remove_pointer<decltype(s.m_PositionValues.Get())>::type Vec;
    switch (i)
    {
        case 0: s.m_BoolCount = count, s.m_BoolValues.Reset(reinterpret_cast<decltype(s.m_BoolValues.Get())>(p)); break;
        case 1: s.m_IntCount = count, s.m_IntValues.Reset(reinterpret_cast<Int*>(p)); break;
        case 2: s.m_FloatCount = count, s.m_FloatValues.Reset(reinterpret_cast<decltype(s.m_FloatValues.Get())>(p)); break;
        case 3: s.m_PositionCount = count, s.m_PositionValues.Reset(reinterpret_cast<Vec*>(p)); break;
        case 4: s.m_QuaternionCount = count, s.m_QuaternionValues.Reset(reinterpret_cast<Vec*>(p)); break;
        default: s.m_ScaleCount = count, s.m_ScaleValues.Reset(reinterpret_cast<Vec*>(p)); break;
    }
}

// Each block's offset from the header (0 for an empty one) and the whole size.
template <class Set>
size_t LayOut(const uint32_t counts[6], size_t offsets[6])
{
    size_t at = sizeof(Set);
    for (int i = 0; i < 6; i++)
    {
        offsets[i] = 0;
        if (counts[i] == 0)
            continue;
        const size_t align = SetShape<Set>::kElement[i];
        at = (at + align - 1) & ~(align - 1);
        offsets[i] = at;
        at += SetShape<Set>::kElement[i] * counts[i];
    }
    return at;
}

template <class Set>
Set* CreateSetBlock(const uint32_t counts[6], memory::Allocator& alloc)
{
    size_t offsets[6];
    const size_t size = LayOut<Set>(counts, offsets);
    uint8_t* base = static_cast<uint8_t*>(alloc.Allocate(size, 16));
    if (base == nullptr)
        return nullptr;
    Set* set = new (base) Set();
    for (int i = 0; i < 6; i++)
        if (counts[i] > 0)
            SetBlock(*set, i, counts[i], base + offsets[i]);
    return set;
}

// The five masked blocks of a mask or weight set, sized from the constant.
template <class Set, class T>
Set* CreateMaskedSet(const ValueArrayConstant* constant, memory::Allocator& alloc, T initial)
{
    const BlockCounts c = CountBlocks(constant);
    const uint32_t counts[6] = {0, c.ints, c.floats, c.positions, c.quaternions, c.scales};
    Set* set = CreateSetBlock<Set>(counts, alloc);
    if (set == nullptr)
        return nullptr;
    FillBlock(set->m_IntCount, set->m_IntValues, initial);
    FillBlock(set->m_FloatCount, set->m_FloatValues, initial);
    FillBlock(set->m_PositionCount, set->m_PositionValues, initial);
    FillBlock(set->m_QuaternionCount, set->m_QuaternionValues, initial);
    FillBlock(set->m_ScaleCount, set->m_ScaleValues, initial);
    return set;
}

// Frees the arrays that do not lie in the set's own block, then the block.
template <class Set>
void DestroySet(Set* set, memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    uint32_t counts[6];
    GetCounts(*set, counts);
    size_t offsets[6];
    const uint8_t* base = reinterpret_cast<const uint8_t*>(set);
    const uint8_t* end = base + LayOut<Set>(counts, offsets);
    for (int i = 0; i < 6; i++)
    {
        const uint8_t* p = static_cast<const uint8_t*>(GetBlock(*set, i));
        if (p != nullptr && (p < base || p >= end))
            alloc.Deallocate(const_cast<uint8_t*>(p));
    }
    alloc.Deallocate(set);
}

// f(count, slots) for the int, float, position, quaternion and scale blocks, in that order.
template <class Set, class F>
void ForEachMaskBlock(Set* set, F f)
{
    f(set->m_IntCount, set->m_IntValues.Get());
    f(set->m_FloatCount, set->m_FloatValues.Get());
    f(set->m_PositionCount, set->m_PositionValues.Get());
    f(set->m_QuaternionCount, set->m_QuaternionValues.Get());
    f(set->m_ScaleCount, set->m_ScaleValues.Get());
}

template <class T>
void CopyBlock(uint32_t sourceCount, const OffsetPtr<T>& source, uint32_t destinationCount, const OffsetPtr<T>& destination)
{
    const uint32_t n = sourceCount < destinationCount ? sourceCount : destinationCount;
    if (n > 0)
        std::memcpy(destination.Get(), source.Get(), sizeof(T) * n);
}

// Copies the value that source constant j describes to the slot destination constant i describes.
void CopyMappedValue(const ValueConstant& s, const ValueArray* source, const ValueConstant& d, ValueArray* destination)
{
    switch (d.m_Type)
    {
        case kValueFloat: destination->m_FloatValues[d.m_Index] = source->m_FloatValues[s.m_Index]; break;
        case kValueInt: destination->m_IntValues[d.m_Index] = source->m_IntValues[s.m_Index]; break;
        case kValueBool:
        case kValueTrigger: destination->m_BoolValues[d.m_Index] = source->m_BoolValues[s.m_Index]; break;
        case kValuePosition: destination->m_PositionValues[d.m_Index] = source->m_PositionValues[s.m_Index]; break;
        case kValueQuaternion:
            destination->m_QuaternionValues[d.m_Index] = source->m_QuaternionValues[s.m_Index];
            break;
        case kValueScale: destination->m_ScaleValues[d.m_Index] = source->m_ScaleValues[s.m_Index]; break;
        default: break;
    }
}

float4 SignAligned(const float4& accumulated, const float4& q)
{
    return math::dot(accumulated, q) < 0.0f ? -q : q;
}
}

void SetupValueArrayConstant(ValueArrayConstant* constant, ValueType type, uint32_t count, memory::Allocator& alloc)
{
    constant->m_Count = count;
    constant->m_ValueArray.Reset(nullptr);
    if (count == 0)
        return;
    ValueConstant* values = alloc.ConstructArray<ValueConstant>(count, 4);
    if (values == nullptr)
    {
        constant->m_Count = 0;
        return;
    }
    for (uint32_t i = 0; i < count; i++)
    {
        values[i].m_Type = type;
        values[i].m_Index = i;
    }
    // A list out of the relative pointer's reach is not kept.
    if (!constant->m_ValueArray.Reset(values))
    {
        alloc.Deallocate(values);
        constant->m_Count = 0;
    }
}

namespace
{
// A constant and its list in one block (see CreateSetBlock).
ValueArrayConstant* CreateConstantBlock(uint32_t count, memory::Allocator& alloc)
{
    static_assert(sizeof(ValueArrayConstant) % alignof(ValueConstant) == 0, "the list follows the header");
    void* p = alloc.Allocate(sizeof(ValueArrayConstant) + sizeof(ValueConstant) * count, 16);
    if (p == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (p) ValueArrayConstant();
    ValueConstant* values = reinterpret_cast<ValueConstant*>(constant + 1);
    for (uint32_t i = 0; i < count; i++)
        new (values + i) ValueConstant();
    constant->m_Count = count;
    if (count > 0)
        constant->m_ValueArray.Reset(values);
    return constant;
}
}

ValueArrayConstant* CreateValueArrayConstant(ValueType type, uint32_t count, memory::Allocator& alloc)
{
    ValueArrayConstant* constant = CreateConstantBlock(count, alloc);
    if (constant == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < count; i++)
    {
        constant->m_ValueArray[i].m_Type = type;
        constant->m_ValueArray[i].m_Index = i;
    }
    return constant;
}

ValueArrayConstant* CreateValueArrayConstantCopy(const ValueArrayConstant* source, uint32_t count,
                                                 memory::Allocator& alloc)
{
    if (count > source->m_Count)
        count = source->m_Count;
    ValueArrayConstant* constant = CreateConstantBlock(count, alloc);
    if (constant != nullptr && count > 0)
        std::memcpy(constant->m_ValueArray.Get(), source->m_ValueArray.Get(), sizeof(ValueConstant) * count);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    // A list set up in place (SetupValueArrayConstant) is a block of its own.
    if (constant->m_ValueArray.Get() != reinterpret_cast<ValueConstant*>(constant + 1))
        alloc.Deallocate(constant->m_ValueArray.Get());
    alloc.Deallocate(constant);
}

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    const BlockCounts c = CountBlocks(constant);
    const uint32_t counts[6] = {c.bools, c.ints, c.floats, c.positions, c.quaternions, c.scales};
    ValueArray* values = CreateSetBlock<ValueArray>(counts, alloc);
    if (values == nullptr)
        return nullptr;
    FillBlock<uint8_t>(values->m_BoolCount, values->m_BoolValues, 0);
    FillBlock<int32_t>(values->m_IntCount, values->m_IntValues, 0);
    FillBlock<float>(values->m_FloatCount, values->m_FloatValues, 0.0f);
    FillBlock(values->m_PositionCount, values->m_PositionValues, float4(0.0f));
    FillBlock(values->m_QuaternionCount, values->m_QuaternionValues, math::quatIdentity());
    FillBlock(values->m_ScaleCount, values->m_ScaleValues, float4(1.0f));
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& alloc)
{
    DestroySet(values, alloc);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    return CreateMaskedSet<ValueArrayMask, uint8_t>(constant, alloc, uint8_t(0));
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& alloc)
{
    DestroySet(mask, alloc);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, memory::Allocator& alloc)
{
    return CreateMaskedSet<ValueArrayWeight, float>(constant, alloc, 0.0f);
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& alloc)
{
    DestroySet(weights, alloc);
}

bool ValidateValueArrayConstant(const ValueArrayConstant& constant, const memory::BlobExtent& extent)
{
    const ValueConstant* values = constant.m_ValueArray.Get();
    if (!extent.HoldsArray(values, constant.m_Count, 4))
    {
        ErrorString("Value array constant: its value list lies outside its data");
        return false;
    }
    const BlockCounts c = CountBlocks(&constant);
    for (uint32_t i = 0; i < constant.m_Count; i++)
    {
        uint32_t blockCount;
        switch (values[i].m_Type)
        {
            case kValueBool:
            case kValueTrigger: blockCount = c.bools; break;
            case kValueInt: blockCount = c.ints; break;
            case kValueFloat: blockCount = c.floats; break;
            case kValuePosition: blockCount = c.positions; break;
            case kValueQuaternion: blockCount = c.quaternions; break;
            case kValueScale: blockCount = c.scales; break;
            default: continue;
        }
        if (values[i].m_Index >= blockCount)
        {
            ErrorString("Value array constant: a value's index lies outside its block");
            return false;
        }
    }
    return true;
}

void SetValueMask(ValueArrayMask* mask, bool value)
{
    ForEachMaskBlock(mask, [&](uint32_t count, uint8_t* flags) {
        for (uint32_t i = 0; i < count; i++)
            flags[i] = value ? 1 : 0;
    });
}

void CopyValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    const uint8_t* blocks[] = {source->m_IntValues.Get(), source->m_FloatValues.Get(), source->m_PositionValues.Get(),
                               source->m_QuaternionValues.Get(), source->m_ScaleValues.Get()};
    int b = 0;
    ForEachMaskBlock(destination, [&](uint32_t count, uint8_t* flags) {
        const uint8_t* from = blocks[b++];
        for (uint32_t i = 0; i < count; i++)
            flags[i] = from[i];
    });
}

void AndValueMask(ValueArrayMask* destination, const ValueArrayMask* source)
{
    const uint8_t* blocks[] = {source->m_IntValues.Get(), source->m_FloatValues.Get(), source->m_PositionValues.Get(),
                               source->m_QuaternionValues.Get(), source->m_ScaleValues.Get()};
    int b = 0;
    ForEachMaskBlock(destination, [&](uint32_t count, uint8_t* flags) {
        const uint8_t* from = blocks[b++];
        for (uint32_t i = 0; i < count; i++)
            flags[i] = flags[i] && from[i] ? 1 : 0;
    });
}

void InvertValueMask(ValueArrayMask* mask)
{
    ForEachMaskBlock(mask, [&](uint32_t count, uint8_t* flags) {
        for (uint32_t i = 0; i < count; i++)
            flags[i] = uint8_t(1 - flags[i]);
    });
}

void SetValueWeight(ValueArrayWeight* weights, float value)
{
    ForEachMaskBlock(weights, [&](uint32_t count, float* w) {
        for (uint32_t i = 0; i < count; i++)
            w[i] = value;
    });
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
{
    CopyBlock(source->m_BoolCount, source->m_BoolValues, destination->m_BoolCount, destination->m_BoolValues);
    CopyBlock(source->m_IntCount, source->m_IntValues, destination->m_IntCount, destination->m_IntValues);
    CopyBlock(source->m_FloatCount, source->m_FloatValues, destination->m_FloatCount, destination->m_FloatValues);
    CopyBlock(source->m_PositionCount, source->m_PositionValues, destination->m_PositionCount,
              destination->m_PositionValues);
    CopyBlock(source->m_QuaternionCount, source->m_QuaternionValues, destination->m_QuaternionCount,
              destination->m_QuaternionValues);
    CopyBlock(source->m_ScaleCount, source->m_ScaleValues, destination->m_ScaleCount, destination->m_ScaleValues);
}

void ValueArrayCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                    const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* indexMap)
{
    const ValueConstant* s = sourceConstant->m_ValueArray.Get();
    const ValueConstant* d = destinationConstant->m_ValueArray.Get();
    for (uint32_t i = 0; i < destinationConstant->m_Count; i++)
    {
        const int32_t j = indexMap[i];
        if (j == -1 || s[j].m_Type != d[i].m_Type)
            continue;
        CopyMappedValue(s[j], source, d[i], destination);
    }
}

void ValueArrayReverseCopy(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                           const ValueArrayConstant* destinationConstant, ValueArray* destination,
                           const int32_t* indexMap)
{
    const ValueConstant* s = sourceConstant->m_ValueArray.Get();
    const ValueConstant* d = destinationConstant->m_ValueArray.Get();
    for (uint32_t i = 0; i < sourceConstant->m_Count; i++)
    {
        const int32_t j = indexMap[i];
        if (j == -1 || s[i].m_Type != d[j].m_Type)
            continue;
        CopyMappedValue(s[i], source, d[j], destination);
    }
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    for (uint32_t i = 0; i < destination->m_IntCount; i++)
        if (mask->m_IntValues[i])
            destination->m_IntValues[i] = source->m_IntValues[i];
    for (uint32_t i = 0; i < destination->m_FloatCount; i++)
        if (mask->m_FloatValues[i])
            destination->m_FloatValues[i] = source->m_FloatValues[i];
    for (uint32_t i = 0; i < destination->m_PositionCount; i++)
        if (mask->m_PositionValues[i])
            destination->m_PositionValues[i] = source->m_PositionValues[i];
    for (uint32_t i = 0; i < destination->m_QuaternionCount; i++)
        if (mask->m_QuaternionValues[i])
            destination->m_QuaternionValues[i] = source->m_QuaternionValues[i];
    for (uint32_t i = 0; i < destination->m_ScaleCount; i++)
        if (mask->m_ScaleValues[i])
            destination->m_ScaleValues[i] = source->m_ScaleValues[i];
}

void ValueArrayBlendBegin(ValueArrayMask* mask)
{
    SetValueMask(mask, false);
}

void ValueArrayBlendNode(ValueArray* output, ValueArrayWeight* weights, ValueArrayMask* outputMask,
                         const ValueArray* input, const ValueArrayMask* inputMask, float w)
{
    // Vectors: positions and scales accumulate w × input; quaternions hemisphere-aligned.
    auto blendVectors = [&](uint32_t count, float4* out, float* weight, uint8_t* touched, const float4* in,
                            const uint8_t* use, bool rotation) {
        for (uint32_t i = 0; i < count; i++)
        {
            if (!use[i])
                continue;
            if (!touched[i])
            {
                weight[i] = 0.0f;
                out[i] = float4(0.0f);
                touched[i] = 1;
            }
            weight[i] += w;
            const float4 value = rotation ? SignAligned(out[i], in[i]) : in[i];
            out[i] += w * value;
        }
    };
    blendVectors(output->m_PositionCount, output->m_PositionValues.Get(), weights->m_PositionValues.Get(),
                 outputMask->m_PositionValues.Get(), input->m_PositionValues.Get(), inputMask->m_PositionValues.Get(),
                 false);
    blendVectors(output->m_QuaternionCount, output->m_QuaternionValues.Get(), weights->m_QuaternionValues.Get(),
                 outputMask->m_QuaternionValues.Get(), input->m_QuaternionValues.Get(),
                 inputMask->m_QuaternionValues.Get(), true);
    blendVectors(output->m_ScaleCount, output->m_ScaleValues.Get(), weights->m_ScaleValues.Get(),
                 outputMask->m_ScaleValues.Get(), input->m_ScaleValues.Get(), inputMask->m_ScaleValues.Get(), false);

    for (uint32_t i = 0; i < output->m_FloatCount; i++)
    {
        if (!inputMask->m_FloatValues[i])
            continue;
        if (!outputMask->m_FloatValues[i])
        {
            weights->m_FloatValues[i] = 0.0f;
            output->m_FloatValues[i] = 0.0f;
            outputMask->m_FloatValues[i] = 1;
        }
        weights->m_FloatValues[i] += w;
        output->m_FloatValues[i] += w * input->m_FloatValues[i];
    }
    // Ints take the heaviest input: the slot's weight holds the best weight so far.
    for (uint32_t i = 0; i < output->m_IntCount; i++)
    {
        if (!inputMask->m_IntValues[i])
            continue;
        if (!outputMask->m_IntValues[i])
        {
            weights->m_IntValues[i] = -1.0f;
            output->m_IntValues[i] = 0;
            outputMask->m_IntValues[i] = 1;
        }
        if (w > weights->m_IntValues[i])
        {
            weights->m_IntValues[i] = w;
            output->m_IntValues[i] = input->m_IntValues[i];
        }
    }
}

void ValueArrayBlendEnd(ValueArray* output, const ValueArrayMask* outputMask, const ValueArrayWeight* weights,
                        const ValueArray* defaults)
{
    if (defaults != nullptr)
    {
        for (uint32_t i = 0; i < output->m_PositionCount; i++)
            if (outputMask->m_PositionValues[i] && weights->m_PositionValues[i] < 1.0f)
                output->m_PositionValues[i] += (1.0f - weights->m_PositionValues[i]) * defaults->m_PositionValues[i];
        for (uint32_t i = 0; i < output->m_QuaternionCount; i++)
            if (outputMask->m_QuaternionValues[i] && weights->m_QuaternionValues[i] < 1.0f)
            {
                const float4 d = SignAligned(output->m_QuaternionValues[i], defaults->m_QuaternionValues[i]);
                output->m_QuaternionValues[i] += (1.0f - weights->m_QuaternionValues[i]) * d;
            }
        for (uint32_t i = 0; i < output->m_ScaleCount; i++)
            if (outputMask->m_ScaleValues[i] && weights->m_ScaleValues[i] < 1.0f)
                output->m_ScaleValues[i] += (1.0f - weights->m_ScaleValues[i]) * defaults->m_ScaleValues[i];
        for (uint32_t i = 0; i < output->m_FloatCount; i++)
            if (outputMask->m_FloatValues[i] && weights->m_FloatValues[i] < 1.0f)
                output->m_FloatValues[i] += (1.0f - weights->m_FloatValues[i]) * defaults->m_FloatValues[i];
    }
    for (uint32_t i = 0; i < output->m_QuaternionCount; i++)
        if (outputMask->m_QuaternionValues[i])
            output->m_QuaternionValues[i] = math::quatNormalize(output->m_QuaternionValues[i]);
}

void ValueArrayAdd(const ValueArray* base, const ValueArray* input, const ValueArrayMask* inputMask, float w,
                   bool additive, ValueArray* output, ValueArrayMask* outputMask)
{
    // w ≥ 1, or not a number: the input replaces the source.
    const bool replace = !additive && !(w < 1.0f);
    auto layerVectors = [&](uint32_t count, const float4* from, const float4* in, const uint8_t* use, float4* out,
                            uint8_t* inBase, bool rotation) {
        for (uint32_t i = 0; i < count; i++)
        {
            if (!use[i])
                continue;
            const float4 src = inBase[i] ? from[i] : out[i];
            float4 result;
            if (replace)
                result = in[i];
            else if (additive)
                result = rotation ? math::quatMul(src, math::quatWeight(in[i], w)) : src + w * in[i];
            else if (rotation)
                result = math::quatNormalize(src + w * (SignAligned(src, in[i]) - src));
            else
                result = src + w * (in[i] - src);
            out[i] = result;
            inBase[i] = 0;
        }
    };
    layerVectors(output->m_PositionCount, base->m_PositionValues.Get(), input->m_PositionValues.Get(),
                 inputMask->m_PositionValues.Get(), output->m_PositionValues.Get(), outputMask->m_PositionValues.Get(),
                 false);
    layerVectors(output->m_QuaternionCount, base->m_QuaternionValues.Get(), input->m_QuaternionValues.Get(),
                 inputMask->m_QuaternionValues.Get(), output->m_QuaternionValues.Get(),
                 outputMask->m_QuaternionValues.Get(), true);
    layerVectors(output->m_ScaleCount, base->m_ScaleValues.Get(), input->m_ScaleValues.Get(),
                 inputMask->m_ScaleValues.Get(), output->m_ScaleValues.Get(), outputMask->m_ScaleValues.Get(), false);

    for (uint32_t i = 0; i < output->m_FloatCount; i++)
    {
        if (!inputMask->m_FloatValues[i])
            continue;
        const float src = outputMask->m_FloatValues[i] ? base->m_FloatValues[i] : output->m_FloatValues[i];
        const float in = input->m_FloatValues[i];
        float result;
        if (replace)
            result = in;
        else if (additive)
            result = src + w * in;
        else
            result = w * in + (1.0f - w) * src;
        output->m_FloatValues[i] = result;
        outputMask->m_FloatValues[i] = 0;
    }
    // Ints switch at a weight strictly above one half, whatever the additive flag.
    for (uint32_t i = 0; i < output->m_IntCount; i++)
    {
        if (!inputMask->m_IntValues[i])
            continue;
        const int32_t src = outputMask->m_IntValues[i] ? base->m_IntValues[i] : output->m_IntValues[i];
        output->m_IntValues[i] = w > 0.5f ? input->m_IntValues[i] : src;
        outputMask->m_IntValues[i] = 0;
    }
}

void ValueArraySub(const ValueArray* reference, ValueArray* values, const ValueArrayMask* mask)
{
    for (uint32_t i = 0; i < values->m_PositionCount; i++)
        if (mask->m_PositionValues[i])
            values->m_PositionValues[i] = values->m_PositionValues[i] - reference->m_PositionValues[i];
    for (uint32_t i = 0; i < values->m_QuaternionCount; i++)
        if (mask->m_QuaternionValues[i])
            values->m_QuaternionValues[i] = math::quatNormalize(
                math::quatMul(math::quatConj(reference->m_QuaternionValues[i]), values->m_QuaternionValues[i]));
    for (uint32_t i = 0; i < values->m_ScaleCount; i++)
        if (mask->m_ScaleValues[i])
            values->m_ScaleValues[i] = values->m_ScaleValues[i] - reference->m_ScaleValues[i];
    for (uint32_t i = 0; i < values->m_FloatCount; i++)
        if (mask->m_FloatValues[i])
            values->m_FloatValues[i] = values->m_FloatValues[i] - reference->m_FloatValues[i];
}

void ValueArrayLoop(const ValueArray* start, const ValueArray* stop, ValueArray* values, float t,
                    const ValueArrayMask* mask)
{
    for (uint32_t i = 0; i < values->m_PositionCount; i++)
        if (mask->m_PositionValues[i])
            values->m_PositionValues[i] += t * (start->m_PositionValues[i] - stop->m_PositionValues[i]);
    for (uint32_t i = 0; i < values->m_QuaternionCount; i++)
        if (mask->m_QuaternionValues[i])
        {
            const float4 d = math::quatMul(math::quatConj(stop->m_QuaternionValues[i]), start->m_QuaternionValues[i]);
            values->m_QuaternionValues[i] =
                math::quatNormalize(math::quatMul(values->m_QuaternionValues[i], math::quatWeight(d, t)));
        }
    for (uint32_t i = 0; i < values->m_ScaleCount; i++)
        if (mask->m_ScaleValues[i])
            values->m_ScaleValues[i] += t * (start->m_ScaleValues[i] - stop->m_ScaleValues[i]);
    for (uint32_t i = 0; i < values->m_FloatCount; i++)
        if (mask->m_FloatValues[i])
            values->m_FloatValues[i] += t * (start->m_FloatValues[i] - stop->m_FloatValues[i]);
}

uint32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return 0xFFFFFFFFu;
    const ValueConstant* values = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; i++)
        if (values[i].m_ID == id)
            return i;
    return 0xFFFFFFFFu;
}
}
