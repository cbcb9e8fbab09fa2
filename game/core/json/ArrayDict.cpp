#include "game/core/json/ArrayDict.h"

#include "ReravUveruv.UI/UIExceptions.h"

#include <algorithm>

namespace Game::Json
{
ArrayDict::ArrayDict() { SetCapacity(4); }

ArrayDict::ArrayDict(const ArrayDict& other)
{
    SetCapacity(std::max(other.m_Count, 4));
    for (int32_t i = 0; i < other.m_Count; ++i)
    {
        m_Keys[i] = other.m_Keys[i];
        m_Values[i] = other.m_Values[i];
    }
    m_Count = other.m_Count;
}

ArrayDict& ArrayDict::operator=(const ArrayDict& other)
{
    if (this != &other)
    {
        ArrayDict copy(other);
        std::swap(m_Keys, copy.m_Keys);
        std::swap(m_Values, copy.m_Values);
        std::swap(m_Count, copy.m_Count);
        std::swap(m_Capacity, copy.m_Capacity);
    }
    return *this;
}

void ArrayDict::SetCapacity(int32_t capacity)
{
    std::unique_ptr<Text[]> keys(new Text[size_t(capacity)]);
    std::unique_ptr<Value[]> values(new Value[size_t(capacity)]);
    for (int32_t i = 0; i < m_Count; ++i)
    {
        keys[i] = std::move(m_Keys[i]);
        values[i] = std::move(m_Values[i]);
    }
    m_Keys = std::move(keys);
    m_Values = std::move(values);
    m_Capacity = capacity;
}

void ArrayDict::GrowIfNeeded(int32_t n)
{
    if (m_Capacity >= m_Count + n)
        return;
    SetCapacity(std::max({m_Capacity * 2, 4, m_Count + n}));
}

int32_t ArrayDict::IndexOf(std::string_view key) const
{
    for (int32_t i = 0; i < m_Count; ++i)
        if (*m_Keys[i] == key)
            return i;
    return -1;
}

void ArrayDict::Add(std::string_view key, const Value& value)
{
    const int32_t i = IndexOf(key);
    if (i >= 0)
        m_Values[i] = value;
    else
        AddUnchecked(MakeText(key), value);
}

void ArrayDict::AddUnchecked(Text key, Value value)
{
    GrowIfNeeded(1);
    m_Keys[m_Count] = key ? std::move(key) : MakeText("");
    m_Values[m_Count] = std::move(value);
    ++m_Count;
}

bool ArrayDict::TryGetValue(std::string_view key, Value& value) const
{
    const int32_t i = IndexOf(key);
    value = i >= 0 ? m_Values[i] : Value();
    return i >= 0;
}

Value ArrayDict::get_Item(std::string_view key) const
{
    const int32_t i = IndexOf(key);
    return i >= 0 ? m_Values[i] : Value();
}

const Value* ArrayDict::Find(std::string_view key) const
{
    const int32_t i = IndexOf(key);
    return i >= 0 ? &m_Values[i] : nullptr;
}

bool ArrayDict::Remove(std::string_view key)
{
    const int32_t i = IndexOf(key);
    if (i < 0)
        return false;
    --m_Count;
    if (i != m_Count)
    {
        m_Keys[i] = std::move(m_Keys[m_Count]);
        m_Values[i] = std::move(m_Values[m_Count]);
    }
    m_Keys[m_Count].reset();
    m_Values[m_Count] = Value();
    return true;
}

void ArrayDict::Clear()
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        m_Keys[i].reset();
        m_Values[i] = Value();
    }
    m_Count = 0;
}

void ArrayDict::get_Keys() const { ReravUveruv::UI::ThrowNotImplemented(); }
void ArrayDict::get_Values() const { ReravUveruv::UI::ThrowNotImplemented(); }
bool ArrayDict::Contains(const Pair&) const { ReravUveruv::UI::ThrowNotImplemented(); }
void ArrayDict::CopyTo(Pair*, int32_t) const { ReravUveruv::UI::ThrowNotImplemented(); }
bool ArrayDict::Remove(const Pair&) { ReravUveruv::UI::ThrowNotImplemented(); }

bool ArrayDict::Enumerator::MoveNext()
{
    if (index + 1 >= _dict->m_Count)
        return false;
    ++index;
    return true;
}
}
