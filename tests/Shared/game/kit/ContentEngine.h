#pragma once
// The engine's bundle loading beneath a test world, over a temporary home: the download cache, the
// path-name persistent manager, the loading queue and its workers and the shell's libcurl
// connection, for the bundle manager against the content-server double. The bundle classes
// (AssetBundle, AssetBundleManifest) must be registered with the world's classes.
//
//   Start(root)   before the world's first bundle request (after the world's set-up)
//   Stop(loop)    before the world's tear-down
//   Finish()      after it

#include <memory>
#include <string>

class HeadlessFrameLoop;

namespace GameTests
{
class ContentEngine
{
public:
    // False when the download cache does not become ready.
    bool Start(const std::string& root);
    // Drops the manager, the engine's loaded bundles, the loading queue and the cache.
    void Stop(HeadlessFrameLoop& loop);
    // The persistent manager, the cache and the file system the start made.
    void Finish();

private:
    struct State;
    std::shared_ptr<State> m_State;
};
}
