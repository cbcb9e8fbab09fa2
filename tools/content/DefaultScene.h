#pragma once
// The bundled first scene of the content build: "level0" with its shared assets
// "sharedassets0.assets".
//
// level0: the scripts' assets, then one root "World" holding the "Main Camera" (tag MainCamera,
// skybox clear), the directional light "Sun" with hard shadows, the "Ground" plane (layer Props),
// the turning, textured cube "Player" (tag Player) with its child "Pickup" (tag Pickup, layer
// Props), the overlay "Canvas" (scaled with the screen from 375 x 667) with its "Title" text and a
// "Button" whose click calls the cube's SpinAndReport, and the "EventSystem" with a standalone
// input module; the scene's render settings (trilight ambient, the gradient sky).
// sharedassets0.assets: the preload data (path ID 1) listing the cube and ground meshes, their
// textures computed here and their materials over the built-in "Legacy Shaders/Diffuse", and the
// sky's shader and material.
//
// Objects are made with the engine's classes (the script components through the script API) and
// written through their own Transfer. The script runtime must be up with the UI library's and the
// samples' images and a script manager naming them.

#include "Runtime/BaseClasses/TagManager.h"

#include <string>

// The scene's user tag "Pickup" and user layer "Props", which the settings register.
constexpr unsigned kDefaultScenePickupTag = TagManager::kFirstUserTag;
constexpr int kDefaultScenePropsLayer = TagManager::kFirstUserLayer;

// Points of the default screen (375 x 667) where the button's middle is, y from the top.
constexpr float kDefaultSceneButtonX = 187.5f;
constexpr float kDefaultSceneButtonY = 587.0f;

bool WriteDefaultScene(const std::string& dataFolder);
