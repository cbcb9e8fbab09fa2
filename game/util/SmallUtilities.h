#pragma once
// Small helpers of the game layer: counting set bits, parsing an enumeration member by name, the
// editor marker of flag enumerations, and a minimal directed graph of values.

#include "game/core/serialize/SerializedEnum.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game
{
class BitUtils
{
public:
    // The number of 1 bits, by the parallel bit count.
    static int32_t BitCount(uint32_t x)
    {
        x -= (x >> 1) & 0x55555555u;
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        return int32_t((((x + (x >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
    }
};

namespace Detail
{
[[noreturn]] void ThrowNotAnEnumName(const std::string& text);
}

class EnumExtensions
{
public:
    // The member of e's enumeration named exactly text (letter case included); an ArgumentException
    // naming text otherwise.
    template <class E>
    static E FromString(E, const ScriptRuntime::String& text)
    {
        const std::string name = text.ToUTF8();
        if (!text.IsNull())
            for (const auto& [member, value] : EnumTableOf<E>().members)
                if (member == name)
                    return static_cast<E>(value);
        Detail::ThrowNotAnEnumName(name);
    }
};

// Marks a field as a flag enumeration for the editor's inspector; nothing reads it in the game.
struct EnumFlagFieldAttribute
{
    explicit EnumFlagFieldAttribute(int32_t value) : value(value) {}
    int32_t value;
};

template <class T>
class GraphNode
{
public:
    using NodeRef = std::shared_ptr<GraphNode<T>>;
    using NodeList = std::vector<NodeRef>;

    GraphNode() = default;
    explicit GraphNode(T value) : m_Value(std::move(value)) {}
    // Uses the given list as the node's outgoing edges.
    GraphNode(T value, std::shared_ptr<NodeList> neighbours) : m_Value(std::move(value)), m_Adjacent(std::move(neighbours)) {}

    const T& get_Value() const { return m_Value; }
    // The targets of the node's edges; an empty list is made on first access when there is none.
    NodeList& get_AdjacentNodes()
    {
        if (!m_Adjacent)
            m_Adjacent = std::make_shared<NodeList>();
        return *m_Adjacent;
    }

private:
    T m_Value{};
    std::shared_ptr<NodeList> m_Adjacent;
};

// The graph is the list of its nodes. Edges hold their targets, so a cycle of edges keeps its nodes
// until one of its lists is cleared.
template <class T>
class Graph : public std::vector<std::shared_ptr<GraphNode<T>>>
{
public:
    using NodeRef = std::shared_ptr<GraphNode<T>>;

    // A directed edge; adding it twice lists it twice.
    static void AddEdge(const NodeRef& from, const NodeRef& to)
    {
        if (from)
            from->get_AdjacentNodes().push_back(to);
    }
    // The first node, in list order, whose value equals value; null when none.
    NodeRef FindByValue(const T& value) const
    {
        for (const NodeRef& node : *this)
            if (node && node->get_Value() == value)
                return node;
        return nullptr;
    }
};
}
