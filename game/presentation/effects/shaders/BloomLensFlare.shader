// The bloom's ghosting flares: four mirrored, scaled copies of the bright image about the centre,
// tinted by _FlareColorA to _FlareColorD, added to the target.
Shader "Hidden/Game/BloomLensFlare" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
}
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off Blend One One
    Program "vp" {
      SubProgram "gles " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
    }
    Program "fp" {
      SubProgram "gles " {
"#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _FlareColorA;
uniform highp vec4 _FlareColorB;
uniform highp vec4 _FlareColorC;
uniform highp vec4 _FlareColorD;
varying highp vec2 v_uv;
void main() {
  highp vec2 c = v_uv - 0.5;
  gl_FragData[0] = texture2D(_MainTex, 0.5 - c * 0.5) * _FlareColorA + texture2D(_MainTex, 0.5 - c * 0.8) * _FlareColorB +
        texture2D(_MainTex, 0.5 + c * 1.6) * _FlareColorC + texture2D(_MainTex, 0.5 - c * 2.4) * _FlareColorD;
}
#endif
"
      }
      SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _FlareColorA;
uniform highp vec4 _FlareColorB;
uniform highp vec4 _FlareColorC;
uniform highp vec4 _FlareColorD;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 c = v_uv - 0.5;
  _glesFragData = texture(_MainTex, 0.5 - c * 0.5) * _FlareColorA + texture(_MainTex, 0.5 - c * 0.8) * _FlareColorB +
        texture(_MainTex, 0.5 + c * 1.6) * _FlareColorC + texture(_MainTex, 0.5 - c * 2.4) * _FlareColorD;
}
#endif
"
      }
    }
  }
}
Fallback Off
}
