#pragma once
// The three streams of the visitor (docs/serializer.md). Each works on one current dictionary,
// which moves down into nested payloads and is restored on every path.

#include "game/core/serialize/StreamSerializer.h"

namespace Game
{
// Shared by the three: the current dictionary and its nesting.
class DictionaryStream : public IStreamSerializer
{
public:
    void SerializeWith(ISerializable& object, const Json::Value& dictionary) override;

protected:
    explicit DictionaryStream(Json::Value dictionary) : m_Current(std::move(dictionary)) {}
    const Json::ArrayDict* Current() const { return m_Current.AsDict(); }
    const Json::Value* Find(std::string_view key) const;
    Json::Value m_Current;
};

// Reads a dictionary tree into existing objects (mode 0 merge, 1 replace). A load never fails as a
// whole: an absent key leaves its field and gives false; a value that cannot be converted logs the
// key, the wanted and the found type, leaves the field and gives false.
class LoadStream final : public DictionaryStream
{
public:
    LoadStream(const Json::Value& dictionary, int32_t mode) : DictionaryStream(dictionary), m_Mode(mode) {}

    bool isSaving() const override { return false; }
    bool isLoading() const override { return true; }
    Json::Value GetValue(std::string_view key) const override;
    void SetValue(std::string_view key, const Json::Value& value) override; // logs; stores nothing
    bool HasKey(std::string_view key) const override { return Find(key) != nullptr; }
    int32_t Mode() const override { return m_Mode; }
    bool Serialize(std::string_view key, Json::Value& dictionary) override;
    bool Serialize(std::string_view key, bool& value) override;
    bool Serialize(std::string_view key, int32_t& value) override;
    bool Serialize(std::string_view key, int64_t& value) override;
    bool Serialize(std::string_view key, float& value) override;
    bool Serialize(std::string_view key, ScriptRuntime::String& value) override;
    bool Serialize(std::string_view key, ScriptRuntime::DateTime& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Rect& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Vector2& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Vector3& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Vector4& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Color& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Quaternion& value) override;
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::Gradient>& value) override;
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& value) override;
    using IStreamSerializer::Serialize;

    bool VisitRecord(std::string_view key, RecordSlot& slot, bool polymorphic) override;
    bool VisitInline(std::string_view key, RecordSlot& slot) override;
    bool VisitList(std::string_view key, ListSlot& slot) override;
    bool VisitArray(std::string_view key, ListSlot& slot) override;
    bool VisitDictionary(std::string_view key, DictSlot& slot) override;
    Json::Value SerializeNested(ISerializable& object) override;

private:
    // The value under the key when it is a list in any of the tree's forms; null (and an error
    // line for another kind) otherwise.
    const Json::Value* ExtractList(std::string_view key, const std::string& wanted) const;
    bool InternalSerialize(std::string_view key, const Json::Value& value, ISerializable& object, const std::string& wanted);
    void InternalSerializeList(const Json::Value& payload, ListSlot& slot);
    // A list of exactly n numbers.
    bool Floats(std::string_view key, size_t n, float* out) const;
    void WrongKind(std::string_view key, const std::string& wanted, const Json::Value& found) const;

    int32_t m_Mode;
};

// Writes an object into a new dictionary tree (mode 2). Values are boxed as their own kinds; lists
// of plain values and arrays are stored by reference. Nothing is logged.
class SaveStream final : public DictionaryStream
{
public:
    explicit SaveStream(const Json::Value& dictionary) : DictionaryStream(dictionary) {}

    bool isSaving() const override { return true; }
    bool isLoading() const override { return false; }
    Json::Value GetValue(std::string_view key) const override;
    void SetValue(std::string_view key, const Json::Value& value) override;
    bool HasKey(std::string_view key) const override { return Find(key) != nullptr; }
    int32_t Mode() const override { return 2; }
    bool Serialize(std::string_view key, Json::Value& dictionary) override;
    bool Serialize(std::string_view key, bool& value) override;
    bool Serialize(std::string_view key, int32_t& value) override;
    bool Serialize(std::string_view key, int64_t& value) override;
    bool Serialize(std::string_view key, float& value) override;
    bool Serialize(std::string_view key, ScriptRuntime::String& value) override;
    bool Serialize(std::string_view key, ScriptRuntime::DateTime& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Rect& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Vector2& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Vector3& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Vector4& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Color& value) override;
    bool Serialize(std::string_view key, ReravUveruv::Quaternion& value) override;
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::Gradient>& value) override;
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& value) override;
    using IStreamSerializer::Serialize;

    bool VisitRecord(std::string_view key, RecordSlot& slot, bool polymorphic) override;
    bool VisitInline(std::string_view key, RecordSlot& slot) override;
    bool VisitList(std::string_view key, ListSlot& slot) override;
    bool VisitArray(std::string_view key, ListSlot& slot) override;
    bool VisitDictionary(std::string_view key, DictSlot& slot) override;
    Json::Value SerializeNested(ISerializable& object) override;

private:
    bool Put(std::string_view key, const Json::Value& value);
};

// Applies a server delete payload (mode 3): list elements and dictionary entries named by id or
// key go, leaf record payloads clear their field; each removed object hears AfterDelete first.
class DeleteStream final : public DictionaryStream
{
public:
    explicit DeleteStream(const Json::Value& payload) : DictionaryStream(payload) {}

    // Empty, or exactly one entry under the id key: the whole element or record goes.
    static bool IsLeafDictionary(const Json::ArrayDict& dictionary);
    static void NotifyOfDelete(IDeletable* object);

    bool isSaving() const override { return false; }
    bool isLoading() const override { return false; }
    [[noreturn]] Json::Value GetValue(std::string_view key) const override;
    [[noreturn]] void SetValue(std::string_view key, const Json::Value& value) override;
    bool HasKey(std::string_view) const override { return false; }
    int32_t Mode() const override { return 3; }
    bool Serialize(std::string_view, Json::Value&) override { return false; }
    bool Serialize(std::string_view, bool&) override { return false; }
    bool Serialize(std::string_view, int32_t&) override { return false; }
    bool Serialize(std::string_view, int64_t&) override { return false; }
    bool Serialize(std::string_view, float&) override { return false; }
    bool Serialize(std::string_view, ScriptRuntime::String&) override { return false; }
    bool Serialize(std::string_view, ScriptRuntime::DateTime&) override { return false; }
    bool Serialize(std::string_view, ReravUveruv::Rect&) override { return false; }
    bool Serialize(std::string_view, ReravUveruv::Vector2&) override { return false; }
    bool Serialize(std::string_view, ReravUveruv::Vector3&) override { return false; }
    bool Serialize(std::string_view, ReravUveruv::Vector4&) override { return false; }
    bool Serialize(std::string_view, ReravUveruv::Color&) override { return false; }
    bool Serialize(std::string_view, ReravUveruv::Quaternion&) override { return false; }
    bool Serialize(std::string_view, ScriptRuntime::Ref<ReravUveruv::Gradient>&) override { return false; }
    bool Serialize(std::string_view, ScriptRuntime::Ref<ReravUveruv::AnimationCurve>&) override { return false; }
    using IStreamSerializer::Serialize;

    bool VisitRecord(std::string_view key, RecordSlot& slot, bool polymorphic) override;
    bool VisitInline(std::string_view key, RecordSlot& slot) override;
    bool VisitList(std::string_view key, ListSlot& slot) override;
    bool VisitArray(std::string_view, ListSlot&) override { return false; }
    bool VisitDictionary(std::string_view key, DictSlot& slot) override;
    Json::Value SerializeNested(ISerializable&) override { return Json::Value(); }

private:
    bool InternalSerialize(std::string_view key, RecordSlot& slot);
    bool DeleteFromList(std::string_view key, ListSlot& slot);
};

// The fixed date-time text "yyyy-MM-ddTHH:mm:ss" in the invariant culture, with ".fffffff" when
// the time has a fraction of a second, then the kind: nothing for universal time (the form stored
// files already hold), "L" for local and "U" for an unspecified kind; "Z" also reads as universal.
// Ticks and kind come back exactly.
std::string DateTimeText(ScriptRuntime::DateTime value);
bool ParseDateTime(std::string_view text, ScriptRuntime::DateTime& value, std::string& error);
}
