#pragma once
// The built-in resources file "korvo default resources" of the content build: the shaders of
// Runtime/Shaders/BuiltinShaders (each platform's code baked into a typed binary entry) under the
// names, class IDs and file IDs of the engine's built-in table, the spot cookie "Soft.psd"
// computed here, the built-in font "Arial.ttf" with its atlas and material, the sprites'
// material and the GUI skin "GameSkin/GameSkin.guiskin" with its textures (tools/content/BuiltinSkin.h). The shaders found only by their shader names take file IDs of their own.
//
//   WriteBuiltinResources("build/release/bin/Data");

#include <cstdint>
#include <string>
#include <vector>

class Texture2D;

const char* const kDefaultResourcesPathName = "library/korvo default resources";

struct BuiltinShaderFile
{
    const char* file;         // in Runtime/Shaders/BuiltinShaders, without ".shader"
    const char* resourceName; // the built-in table's name; null for a shader found only by its name
    int64_t ownFileID;        // the file ID of a shader without a table row
    const char* shaderName = nullptr; // the name it is given in place of its text's own; null keeps that
};

// Every shader the resources file holds, in writing order.
const std::vector<BuiltinShaderFile>& BuiltinShaderFiles();
// Its file ID in the resources file (the table's, or its own).
int64_t BuiltinShaderFileID(const BuiltinShaderFile& shader);
// The text of a built-in shader file; empty (logged) when it cannot be read.
std::string ReadBuiltinShaderText(const std::string& file);
// The text a built-in shader is baked from: its file's, under its own name when it has one.
std::string BuiltinShaderText(const BuiltinShaderFile& shader);
// The name a shader text gives itself (Shader "..."); empty when it gives none.
std::string ShaderNameOfText(const std::string& text);

// The built-in spot cookie: a 128 x 128 one-channel disc, opaque in its middle and fading out
// softly to nothing at its rim, clamped, with its mipmaps.
Texture2D* MakeSoftSpotCookie();

// Writes the file into the data folder; false (logged) when a source is missing or a write fails.
bool WriteBuiltinResources(const std::string& dataFolder);
