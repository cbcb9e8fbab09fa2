// The GI meta pass of the albedo and emission rendering: each vertex goes to its lightmap
// coordinates in the atlas (korvo_MetaVertexControl x: the static ones from texcoord1 with
// korvo_LightmapST, y: the realtime ones from texcoord2 with korvo_DynamicLightmapST); the
// fragment writes "_Color" for albedo (korvo_MetaFragmentControl x) and "_EmissionColor" for
// emission (y), albedo scaled by korvo_OneOverOutputBoost and clamped to korvo_MaxOutputValue,
// emission turned to linear values when korvo_UseLinearSpace is 0.
Shader "Test/GIMeta" {
Properties {
  _Color ("Color", Color) = (1, 1, 1, 1)
  _EmissionColor ("Emission", Color) = (0, 0, 0, 1)
}
SubShader {
  Pass {
    Tags { "LightMode" = "ForwardBase" }
    Cull Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
layout(location = 0) out lowp vec4 _glesFragData;
void main() { _glesFragData = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
"
      }
    }
  }
  Pass {
    Tags { "LightMode" = "Meta" }
    Cull Off ZTest Always ZWrite Off
    Program "vp" {
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord1" texcoord1 Bind "texcoord2" texcoord2 "" }
    }
    Program "fp" {
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 korvo_LightmapST;
uniform highp vec4 korvo_DynamicLightmapST;
uniform highp vec4 korvo_MetaVertexControl;
void main() {
  highp vec2 uv = korvo_MetaVertexControl.x > 0.0
      ? _glesMultiTexCoord1.xy * korvo_LightmapST.xy + korvo_LightmapST.zw
      : _glesMultiTexCoord2.xy * korvo_DynamicLightmapST.xy + korvo_DynamicLightmapST.zw;
  gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform lowp vec4 _EmissionColor;
uniform highp vec4 korvo_MetaFragmentControl;
uniform highp float korvo_OneOverOutputBoost;
uniform highp float korvo_MaxOutputValue;
uniform highp float korvo_UseLinearSpace;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  if (korvo_MetaFragmentControl.x > 0.0) {
    highp vec3 albedo = pow(_Color.rgb, vec3(korvo_OneOverOutputBoost));
    _glesFragData = vec4(clamp(albedo, vec3(0.0), vec3(korvo_MaxOutputValue)), 1.0);
  } else if (korvo_MetaFragmentControl.y > 0.0) {
    highp vec3 emission = korvo_UseLinearSpace > 0.0 ? _EmissionColor.rgb : pow(_EmissionColor.rgb, vec3(2.2));
    _glesFragData = vec4(emission, 1.0);
  } else {
    _glesFragData = vec4(0.0);
  }
}
#endif
"
      }
    }
  }
}
Fallback Off
}
