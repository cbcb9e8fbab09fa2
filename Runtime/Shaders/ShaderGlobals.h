#pragma once
// The global shader values the engine writes once a frame. Stand-in: the shader value code
// provides the refresh; until then it does nothing.

void UpdateGlobalShaderProperties(float time);
