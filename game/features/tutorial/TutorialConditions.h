#pragma once
// Tutorial conditions: the enter conditions of tutorial states, made from a state's enter object by
// the event type under its event-type key. A condition only answers Poll (whether it already holds,
// at once or frames later); events are matched against a state's enter parameters instead.
//
// The condition table holds the twelve types in a fixed order; each slot makes its class once the
// class's library has filled it (RegisterClass), and a stand-in that answers false until then.

#include "game/core/json/JsonValue.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstddef>
#include <string_view>

namespace Game
{
class TutorialCondition : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(TutorialCondition, ScriptingObject)
public:
    using Answer = ScriptRuntime::Delegate<void(bool)>;

    // Reads the condition's parameters from the enter object.
    void Serialize(IStreamSerializer&) override {}
    // Calls the answer once with whether the condition holds, at once or later.
    virtual void Poll(Answer answer) = 0;
};

// A condition type whose class has not filled its slot: it never holds.
class UnbuiltTutorialCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(UnbuiltTutorialCondition, TutorialCondition)
public:
    ScriptRuntime::String type;
    void Poll(Answer answer) override;
};

// Holds when the captain's saved state of its tutorial is the skipped marker.
class TutorialSkippedCondition final : public TutorialCondition
{
    KORVO_SCRIPT_CLASS(TutorialSkippedCondition, TutorialCondition)
public:
    ScriptRuntime::String tutorial;
    void Serialize(IStreamSerializer& stream) override;
    void Poll(Answer answer) override;
};

class TutorialConditions
{
public:
    using Maker = ScriptRuntime::Ref<TutorialCondition> (*)();

    // A new condition of the type's class; none, silently, for null or a type without a class.
    static ScriptRuntime::Ref<TutorialCondition> ConditionForType(std::string_view type);
    static ScriptRuntime::Ref<TutorialCondition> ConditionForType(const ScriptRuntime::String& type);
    // The condition of an enter object, loaded from it; none for a type without a class. An object
    // without a text under the event-type key is malformed: an error, and none.
    static ScriptRuntime::Ref<TutorialCondition> Process(const Json::Value& dictionary);
    // Makes the element of a polymorphic field (the stream loads it).
    static ScriptRuntime::Ref<TutorialCondition> Create(const Json::ArrayDict& payload);

    // The table index of a type text, or -1.
    static int32_t IndexOf(std::string_view type);
    // Fills the slot of a table index with its class.
    static void RegisterClass(size_t index, Maker maker);
    // How many times the type dictionary was built (once, until a reset).
    static int32_t TableBuilds();
};

void RegisterTutorialConditionClasses(ScriptRuntime::ImageBuilder& image);
}
