#include "Runtime/Export/InternalCallRegistration.h"

#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/TextAsset.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace
{
// The calls per class of the complete list; most bodies come with the subsystems they serve.
struct ClassCallCount
{
    const char* className;
    int count;
};
const ClassCallCount kFullListCounts[] = {
    {"ReravUveruv.Animation", 15},
    {"ReravUveruv.AnimationClip", 2},
    {"ReravUveruv.AnimationCurve", 9},
    {"ReravUveruv.AnimationState", 2},
    {"ReravUveruv.Animator", 133},
    {"ReravUveruv.Application", 17},
    {"ReravUveruv.AssetBundle", 6},
    {"ReravUveruv.AssetBundleCreateRequest", 2},
    {"ReravUveruv.AssetBundleManifest", 4},
    {"ReravUveruv.AssetBundleRequest", 2},
    {"ReravUveruv.AsyncOperation", 7},
    {"ReravUveruv.Audio.AudioMixer", 3},
    {"ReravUveruv.Audio.AudioMixerSnapshot", 1},
    {"ReravUveruv.AudioClip", 1},
    {"ReravUveruv.AudioListener", 2},
    {"ReravUveruv.AudioSource", 14},
    {"ReravUveruv.Avatar", 10},
    {"ReravUveruv.Behaviour", 3},
    {"ReravUveruv.BitStream", 11},
    {"ReravUveruv.BoxCollider", 4},
    {"ReravUveruv.Caching", 3},
    {"ReravUveruv.Camera", 45},
    {"ReravUveruv.Canvas", 18},
    {"ReravUveruv.CanvasGroup", 7},
    {"ReravUveruv.CanvasRenderer", 23},
    {"ReravUveruv.CapsuleCollider", 1},
    {"ReravUveruv.Collider", 3},
    {"ReravUveruv.Collider2D", 1},
    {"ReravUveruv.Component", 9},
    {"ReravUveruv.Coroutine", 1},
    {"ReravUveruv.CullingGroup", 2},
    {"ReravUveruv.Cursor", 4},
    {"ReravUveruv.Debug", 1},
    {"ReravUveruv.DebugLogHandler", 2},
    {"ReravUveruv.Event", 21},
    {"ReravUveruv.Experimental.Director.Playable", 21},
    {"ReravUveruv.Font", 4},
    {"ReravUveruv.GameObject", 21},
    {"ReravUveruv.GeometryUtility", 2},
    {"ReravUveruv.Gizmos", 2},
    {"ReravUveruv.GL", 17},
    {"ReravUveruv.Gradient", 8},
    {"ReravUveruv.Graphics", 6},
    {"ReravUveruv.GUI", 17},
    {"ReravUveruv.GUIClip", 2},
    {"ReravUveruv.GUILayer", 1},
    {"ReravUveruv.GUILayoutUtility", 2},
    {"ReravUveruv.GUISettings", 1},
    {"ReravUveruv.GUIStyle", 53},
    {"ReravUveruv.GUIStyleState", 6},
    {"ReravUveruv.GUIUtility", 15},
    {"ReravUveruv.Hash128", 1},
    {"ReravUveruv.Input", 18},
    {"ReravUveruv.iOS.ADBannerView", 1},
    {"ReravUveruv.iOS.ADInterstitialAd", 1},
    {"ReravUveruv.iOS.Device", 2},
    {"ReravUveruv.iOS.LocalNotification", 25},
    {"ReravUveruv.iOS.NotificationServices", 11},
    {"ReravUveruv.iOS.RemoteNotification", 6},
    {"ReravUveruv.LayerMask", 1},
    {"ReravUveruv.Light", 8},
    {"ReravUveruv.LineRenderer", 1},
    {"ReravUveruv.Material", 21},
    {"ReravUveruv.Mathf", 4},
    {"ReravUveruv.Matrix4x4", 2},
    {"ReravUveruv.Mesh", 37},
    {"ReravUveruv.MeshCollider", 1},
    {"ReravUveruv.MeshFilter", 3},
    {"ReravUveruv.MeshRenderer", 2},
    {"ReravUveruv.ViroZizuvadez", 14},
    {"ReravUveruv.NetworkMessageInfo", 1},
    {"ReravUveruv.NetworkPlayer", 9},
    {"ReravUveruv.NetworkView", 1},
    {"ReravUveruv.NetworkViewID", 5},
    {"ReravUveruv.Object", 15},
    {"ReravUveruv.ParticleSystem", 12},
    {"ReravUveruv.ParticleSystem/EmissionModule", 2},
    {"ReravUveruv.ParticleSystemRenderer", 24},
    {"ReravUveruv.Physics", 2},
    {"ReravUveruv.Physics2D", 2},
    {"ReravUveruv.Ping", 3},
    {"ReravUveruv.PlayerPrefs", 8},
    {"ReravUveruv.Profiler", 1},
    {"ReravUveruv.QualitySettings", 5},
    {"ReravUveruv.Quaternion", 8},
    {"ReravUveruv.Random", 6},
    {"ReravUveruv.RaycastHit", 1},
    {"ReravUveruv.RectOffset", 16},
    {"ReravUveruv.RectTransform", 11},
    {"ReravUveruv.RectTransformUtility", 3},
    {"ReravUveruv.ReflectionProbe", 12},
    {"ReravUveruv.Renderer", 23},
    {"ReravUveruv.Rendering.CommandBuffer", 4}, // the handle of an engine command buffer
    {"ReravUveruv.RenderSettings", 11}, // with the eight fog members the space scene sets
    {"ReravUveruv.RenderTexture", 20},
    {"ReravUveruv.Resources", 4},
    {"ReravUveruv.Rigidbody", 5},
    {"ReravUveruv.RuntimeAnimatorController", 1},
    {"ReravUveruv.SceneManagement.Scene", 5},
    {"ReravUveruv.SceneManagement.SceneManager", 3},
    {"ReravUveruv.Screen", 7},
    {"ReravUveruv.ScriptableObject", 3},
    {"ReravUveruv.Shader", 7},
    {"ReravUveruv.ShaderVariantCollection", 1},
    {"ReravUveruv.SkinnedMeshRenderer", 15},
    {"ReravUveruv.SocialPlatforms.GameCenter.GameCenterPlatform", 18},
    {"ReravUveruv.SocialPlatforms.GameCenter.GcLeaderboard", 4},
    {"ReravUveruv.SortingLayer", 1},
    {"ReravUveruv.SphereCollider", 4},
    {"ReravUveruv.Sprite", 6},
    {"ReravUveruv.SpriteRenderer", 2},
    {"ReravUveruv.Sprites.DataUtility", 4},
    {"ReravUveruv.StaticBatchingUtility", 2},
    {"ReravUveruv.SystemInfo", 21},
    {"ReravUveruv.TextAsset", 1},
    {"ReravUveruv.TextGenerator", 10},
    {"ReravUveruv.TextMesh", 5},
    {"ReravUveruv.Texture", 6},
    {"ReravUveruv.Texture2D", 14},
    {"ReravUveruv.Time", 13},
    {"ReravUveruv.TouchScreenKeyboard", 9},
    {"ReravUveruv.Transform", 31},
    {"ReravUveruv.UnhandledExceptionHandler", 1},
    {"ReravUveruv.Vector3", 1},
    {"ReravUveruv.WebCamTexture", 5},
    {"ReravUveruv.WWW", 14}, // with the blocking send
};

std::string ClassOfCall(const char* name)
{
    const std::string full = name;
    return full.substr(0, full.find("::"));
}

int FakeIsPlaying(ScriptingObject*, ScriptingString*) { return 1; }

class InternalCallListTest : public ::testing::Test
{
protected:
    void SetUp() override { ReravUveruv::RegisterScriptApiClasses(); }
    void TearDown() override { ScriptRuntime::ResetForTests(); }
};
} // namespace

TEST_F(InternalCallListTest, RowsAreUniqueUnparameterisedAndGroupedByClass)
{
    std::set<std::string> names;
    std::set<std::string> finishedClasses;
    for (int i = 0; i < kInternalCallRowCount; ++i)
    {
        const InternalCallRow& row = kInternalCallRows[i];
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_EQ(strchr(row.name, '('), nullptr);
        EXPECT_NE(strstr(row.name, "::"), nullptr);
        EXPECT_NE(row.function, nullptr);
        // The rows of one class stand together.
        if (i > 0 && ClassOfCall(kInternalCallRows[i - 1].name) != ClassOfCall(row.name))
        {
            finishedClasses.insert(ClassOfCall(kInternalCallRows[i - 1].name));
            EXPECT_EQ(finishedClasses.count(ClassOfCall(row.name)), 0u);
        }
    }
    int total = 0;
    for (const ClassCallCount& entry : kFullListCounts)
        total += entry.count;
    EXPECT_EQ(total, 1154); // the 1,138 names of the list, RectOffset's Add and Remove, the eight fog members, the preferences file, the blocking web send and the command buffer handle's four
}

TEST_F(InternalCallListTest, CallsResolveByTheirParameterisedNameAfterRegistration)
{
    RegisterAllInternalCalls();
    EXPECT_EQ(scripting_internal_call_count(), kInternalCallRowCount + kInternalCallsOutsideTheTable);
    EXPECT_EQ(scripting_resolve_internal_call("ReravUveruv.TextAsset::get_text()"),
              (const void*)&TextAsset_Get_Custom_PropText);
    EXPECT_NE(scripting_resolve_internal_call("ReravUveruv.Mathf::GammaToLinearSpace(System.Single)"), nullptr);

    // A row registered the way every row is resolves when asked with its parameter list.
    scripting_add_internal_call("ReravUveruv.Animation::IsPlaying", (const void*)&FakeIsPlaying);
    EXPECT_EQ(scripting_resolve_internal_call("ReravUveruv.Animation::IsPlaying(System.String)"),
              (const void*)&FakeIsPlaying);
}

TEST_F(InternalCallListTest, AnUnlistedCallFailsOnItsFirstCallNotAtStartUp)
{
    static ReravUveruv::InternalCall<void (*)()> s_Unlisted("ReravUveruv.Animation::Stop()");
    ASSERT_NO_THROW(RegisterAllInternalCalls());
    try
    {
        s_Unlisted();
        FAIL() << "an unlisted call ran";
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        EXPECT_STREQ(scripting_class_get_name(scripting_object_get_class(thrown.GetException())), "MissingMethodException");
    }
}

// A progress report, not a gate: the rows present per class against the complete list.
TEST_F(InternalCallListTest, ReportsTheRowsPerClassAgainstTheCompleteList)
{
    const std::map<std::string, int> present = CountInternalCallsByClass();
    int listed = 0;
    for (const ClassCallCount& entry : kFullListCounts)
    {
        auto found = present.find(entry.className);
        const int have = found == present.end() ? 0 : found->second;
        listed += have;
        EXPECT_LE(have, entry.count) << entry.className;
        if (have > 0)
            printf("  %-45s %3d of %3d\n", entry.className, have, entry.count);
    }
    printf("  internal calls registered: %d of 1153\n", listed);
    EXPECT_EQ(listed, kInternalCallRowCount) << "every row belongs to a class of the list";
}
