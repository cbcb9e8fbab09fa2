#pragma once
// A load stream that notes every key its object asks for (each Serialize, each HasKey), in order, and otherwise loads exactly
// as the load stream does. Nested records load through the inner stream, so only the object's own
// keys are noted.

#include "game/core/serialize/Streams.h"

#include <string>
#include <vector>

namespace GameTests
{
class KeyRecordingStream final : public Game::IStreamSerializer
{
public:
    KeyRecordingStream(const Game::Json::Value& dictionary, int32_t mode) : m_Inner(dictionary, mode) {}

    const std::vector<std::string>& Keys() const { return m_Keys; }
    // The keys in order, a key asked again at once noted once (a HasKey, then its visit).
    std::vector<std::string> DistinctKeys() const
    {
        std::vector<std::string> keys;
        for (const std::string& key : m_Keys)
            if (keys.empty() || keys.back() != key)
                keys.push_back(key);
        return keys;
    }

    bool isSaving() const override { return m_Inner.isSaving(); }
    bool isLoading() const override { return m_Inner.isLoading(); }
    Game::Json::Value GetValue(std::string_view key) const override { return m_Inner.GetValue(key); }
    void SetValue(std::string_view key, const Game::Json::Value& value) override { m_Inner.SetValue(key, value); }
    // The timestamp helper asks HasKey, then GetValue: noted here.
    bool HasKey(std::string_view key) const override { return Note(key), m_Inner.HasKey(key); }
    int32_t Mode() const override { return m_Inner.Mode(); }
    bool Serialize(std::string_view key, Game::Json::Value& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, bool& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, int32_t& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, int64_t& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, float& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ScriptRuntime::String& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ScriptRuntime::DateTime& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ReravUveruv::Rect& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ReravUveruv::Vector2& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ReravUveruv::Vector3& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ReravUveruv::Vector4& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ReravUveruv::Color& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ReravUveruv::Quaternion& value) override { return Note(key), m_Inner.Serialize(key, value); }
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::Gradient>& value) override
    {
        return Note(key), m_Inner.Serialize(key, value);
    }
    bool Serialize(std::string_view key, ScriptRuntime::Ref<ReravUveruv::AnimationCurve>& value) override
    {
        return Note(key), m_Inner.Serialize(key, value);
    }
    using IStreamSerializer::Serialize;
    bool VisitRecord(std::string_view key, Game::RecordSlot& slot, bool polymorphic) override
    {
        return Note(key), m_Inner.VisitRecord(key, slot, polymorphic);
    }
    bool VisitInline(std::string_view key, Game::RecordSlot& slot) override { return Note(key), m_Inner.VisitInline(key, slot); }
    bool VisitList(std::string_view key, Game::ListSlot& slot) override { return Note(key), m_Inner.VisitList(key, slot); }
    bool VisitArray(std::string_view key, Game::ListSlot& slot) override { return Note(key), m_Inner.VisitArray(key, slot); }
    bool VisitDictionary(std::string_view key, Game::DictSlot& slot) override { return Note(key), m_Inner.VisitDictionary(key, slot); }
    void SerializeWith(Game::ISerializable& object, const Game::Json::Value& dictionary) override { m_Inner.SerializeWith(object, dictionary); }
    Game::Json::Value SerializeNested(Game::ISerializable& object) override { return m_Inner.SerializeNested(object); }

private:
    void Note(std::string_view key) const { m_Keys.emplace_back(key); }
    Game::LoadStream m_Inner;
    mutable std::vector<std::string> m_Keys;
};

// The distinct keys the record asks for while it loads the dictionary in mode 1.
inline std::vector<std::string> DistinctKeysOf(Game::ISerializable& record, const Game::Json::Value& dictionary)
{
    KeyRecordingStream stream(dictionary, 1);
    record.Serialize(stream);
    return stream.DistinctKeys();
}
}
