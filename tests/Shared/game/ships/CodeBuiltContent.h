#pragma once
// Ship content built in code behind the ship content source, as the content server would deliver
// it: prefabs under bundle names, each with its file count; loads that finish after a number of
// polls (the loaders poll once a frame); a download-finished event; and reference counts per
// bundle for loads and releases. Installed for its lifetime.
//
//   CodeBuiltContent content;
//   content.Add("battlesetup", [] { return BuildSetup(); });  // the prefab, and every instance
//   content.framesToLoad = 3;
//
// The build runs once for the prefab (its hierarchy made an asset) and once for every instance, as
// a loaded prefab's instance brings all its data.
//   ... content.RefCount("battlesetup") == 0 after the unload
//
// Clip(name, seconds) makes a legacy camera clip of that length (a position curve of two keys).
#include "game/features/ships/ShipContent.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameTests
{
class CodeBuiltContent final : public Game::ContentSource
{
public:
    using Finished = std::function<void(const std::string& bundle)>;

    CodeBuiltContent() { Game::ShipContent::Install(this); }
    ~CodeBuiltContent() override
    {
        Game::ShipContent::Install(nullptr);
        for (int id : m_Owned)
            if (::Object* prefab = ::Object::IDToPointer(id))
                DestroyObjectHighLevel(prefab);
    }
    CodeBuiltContent(const CodeBuiltContent&) = delete;
    CodeBuiltContent& operator=(const CodeBuiltContent&) = delete;

    using Build = std::function<ScriptRuntime::Ref<ReravUveruv::GameObject>()>;
    void Add(const std::string& bundle, Build build, int files = 1)
    {
        const ScriptRuntime::Ref<ReravUveruv::GameObject> root = build();
        MakePersistent(root->get_transform());
        m_Prefabs[bundle] = ScriptRuntime::Ref<ReravUveruv::Object>(root.Get());
        m_Builds[root->GetInstanceID()] = std::move(build);
        m_Files[bundle] = files;
        m_Owned.push_back(root->GetInstanceID());
    }
    ScriptRuntime::Ref<ReravUveruv::GameObject> Instantiate(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab) override
    {
        const auto found = prefab ? m_Builds.find(prefab->GetInstanceID()) : m_Builds.end();
        if (found == m_Builds.end())
            return Game::ContentSource::Instantiate(prefab);
        ++m_Instances;
        return found->second();
    }
    int Instances() const { return m_Instances; }
    int RefCount(const std::string& bundle) const { return Find(m_Refs, bundle); }
    int Loads(const std::string& bundle) const { return Find(m_Loads, bundle); }
    int Files(const std::string& bundle) const { return Find(m_Files, bundle); }
    // Releases of a bundle nothing held.
    int UnbalancedReleases() const { return m_Unbalanced; }
    int TotalRefs() const
    {
        int total = 0;
        for (const auto& [name, count] : m_Refs)
            total += count;
        return total;
    }

    // Loads of the bundle take this many polls in place of framesToLoad.
    void Delay(const std::string& bundle, int frames) { m_Delays[bundle] = frames; }
    int framesToLoad = 2;
    Finished onDownloadFinished;
    std::vector<std::string> finished; // bundles in the order their loads finished

    std::shared_ptr<Game::ContentLoad> Load(const ScriptRuntime::String& bundle, const ScriptRuntime::String&) override
    {
        const std::string name = bundle.IsNull() ? std::string() : bundle.ToUTF8();
        ++m_Refs[name];
        ++m_Loads[name];
        const auto found = m_Prefabs.find(name);
        const auto delay = m_Delays.find(name);
        return std::make_shared<PolledLoad>(*this, name, found == m_Prefabs.end() ? nullptr : found->second,
                                            delay == m_Delays.end() ? framesToLoad : delay->second);
    }
    void Unload(const ScriptRuntime::String& bundle) override
    {
        const std::string name = bundle.IsNull() ? std::string() : bundle.ToUTF8();
        if (m_Refs[name] <= 0)
            ++m_Unbalanced;
        else
            --m_Refs[name];
    }

    static ScriptRuntime::Ref<ReravUveruv::AnimationClip> Clip(const char* name, float seconds)
    {
        ::AnimationClip* clip = ProduceObject<::AnimationClip>();
        clip->SetName(name);
        clip->SetLegacy(true);
        Vector3Curve curve;
        curve.path = "";
        curve.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
        curve.curve.AddKey(AnimationCurveVec3::Keyframe(seconds, Vector3f(0, 0, 1)));
        clip->GetPositionCurves().push_back(curve);
        clip->ClipWasModified();
        return ReravUveruv::As<ReravUveruv::AnimationClip>(Scripting::ScriptingWrapperFor(clip));
    }

private:
    class PolledLoad final : public Game::ContentLoad
    {
    public:
        PolledLoad(CodeBuiltContent& owner, std::string bundle, ScriptRuntime::Ref<ReravUveruv::Object> asset, int frames)
            : m_Owner(owner), m_Bundle(std::move(bundle)), m_Asset(std::move(asset)), m_Left(frames)
        {
        }
        bool IsDone() override
        {
            if (m_Left > 0 && --m_Left == 0)
            {
                m_Owner.finished.push_back(m_Bundle);
                if (m_Owner.onDownloadFinished)
                    m_Owner.onDownloadFinished(m_Bundle);
            }
            return m_Left <= 0;
        }
        ScriptRuntime::Ref<ReravUveruv::Object> GetAsset() override { return m_Left <= 0 ? m_Asset : nullptr; }

    private:
        CodeBuiltContent& m_Owner;
        std::string m_Bundle;
        ScriptRuntime::Ref<ReravUveruv::Object> m_Asset;
        int m_Left;
    };

    static int Find(const std::map<std::string, int>& table, const std::string& key)
    {
        const auto found = table.find(key);
        return found == table.end() ? 0 : found->second;
    }
    static void MakePersistent(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform)
    {
        Korvo::GameObject* go = static_cast<Korvo::GameObject*>(transform->get_gameObject()->GetCachedPtr());
        go->SetIsPersistent(true);
        for (int i = 0; i < go->GetComponentCount(); ++i)
            go->GetComponentPtrAtIndex(i)->SetIsPersistent(true);
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            MakePersistent(transform->GetChild(i));
    }

    std::map<std::string, ScriptRuntime::Ref<ReravUveruv::Object>> m_Prefabs;
    std::map<std::string, int> m_Files, m_Refs, m_Loads, m_Delays;
    std::vector<int> m_Owned;
    std::map<int, Build> m_Builds;
    int m_Instances = 0;
    int m_Unbalanced = 0;
};
}
