#pragma once
// A loaded scene made active for one test and removed after it (the scene manager outlives tests).

#include "Runtime/SceneManager/SceneManager.h"

#include <gtest/gtest.h>

struct MadeScene
{
    explicit MadeScene(const char* name) : scene(GetSceneManager().CreateScene())
    {
        scene->SetName(name);
        EXPECT_TRUE(GetSceneManager().SetActiveScene(scene));
    }
    ~MadeScene() { GetSceneManager().RemoveScene(scene); }
    KorvoScene* scene;
};
