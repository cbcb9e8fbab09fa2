// The bloom's bright pass: 0 keeps the light above _Threshold.x by luminance, 1 the light above
// _Threshold per channel.
Shader "Hidden/Game/BloomBrightPass" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
}
SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off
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
uniform highp vec4 _Threshold;
varying highp vec2 v_uv;
void main() {
  highp vec4 c = texture2D(_MainTex, v_uv);
  highp float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragData[0] = vec4(c.rgb * (max(luma - _Threshold.x, 0.0) / max(luma, 0.0001)), c.a);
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
uniform highp vec4 _Threshold;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec4 c = texture(_MainTex, v_uv);
  highp float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  _glesFragData = vec4(c.rgb * (max(luma - _Threshold.x, 0.0) / max(luma, 0.0001)), c.a);
}
#endif
"
      }
    }
  }
  Pass {
    ZTest Always Cull Off ZWrite Off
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
uniform highp vec4 _Threshold;
varying highp vec2 v_uv;
void main() {
  highp vec4 c = texture2D(_MainTex, v_uv);
  gl_FragData[0] = vec4(max(c.rgb - _Threshold.rgb, vec3(0.0)), c.a);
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
uniform highp vec4 _Threshold;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec4 c = texture(_MainTex, v_uv);
  _glesFragData = vec4(max(c.rgb - _Threshold.rgb, vec3(0.0)), c.a);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
