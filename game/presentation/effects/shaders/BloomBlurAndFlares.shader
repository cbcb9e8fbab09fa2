// The bloom's blur and its anamorphic flares, by pass: 1 stretches along _Offsets scaled by
// _StretchWidth, 2 keeps the light above _Threshold.x (times _Threshold.y), desaturated by
// _Saturation and tinted by _TintColor, 3 softens along the direction in _Offsets by a texel, and 4
// blurs with five taps _Offsets apart; 0 copies.
Shader "Hidden/Game/BloomBlurAndFlares" {
Properties {
  _MainTex ("Image", 2D) = "black" {}
  _TintColor ("Tint", Color) = (1, 1, 1, 1)
  _Saturation ("Saturation", Float) = 1
  _StretchWidth ("Stretch", Float) = 1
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
varying highp vec2 v_uv;
void main() {
  gl_FragData[0] = texture2D(_MainTex, v_uv);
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
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  _glesFragData = texture(_MainTex, v_uv);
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
uniform highp vec4 _Offsets;
uniform highp float _StretchWidth;
varying highp vec2 v_uv;
void main() {
  highp vec4 sum = texture2D(_MainTex, v_uv);
  highp float weight = 1.0;
  for (int i = 1; i <= 4; ++i) {
    highp float w = 1.0 - float(i) * 0.2;
    highp vec2 d = _Offsets.xy * (float(i) * 0.25 * _StretchWidth);
    sum += w * (texture2D(_MainTex, v_uv + d) + texture2D(_MainTex, v_uv - d));
    weight += 2.0 * w;
  }
  gl_FragData[0] = sum / weight;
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
uniform highp vec4 _Offsets;
uniform highp float _StretchWidth;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec4 sum = texture(_MainTex, v_uv);
  highp float weight = 1.0;
  for (int i = 1; i <= 4; ++i) {
    highp float w = 1.0 - float(i) * 0.2;
    highp vec2 d = _Offsets.xy * (float(i) * 0.25 * _StretchWidth);
    sum += w * (texture(_MainTex, v_uv + d) + texture(_MainTex, v_uv - d));
    weight += 2.0 * w;
  }
  _glesFragData = sum / weight;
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
uniform highp vec4 _TintColor;
uniform highp float _Saturation;
varying highp vec2 v_uv;
void main() {
  highp vec4 c = texture2D(_MainTex, v_uv);
  highp vec3 light = max(c.rgb - _Threshold.x, vec3(0.0)) * _Threshold.y;
  highp float luma = dot(light, vec3(0.299, 0.587, 0.114));
  gl_FragData[0] = vec4(mix(vec3(luma), light, _Saturation) * _TintColor.rgb, c.a);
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
uniform highp vec4 _TintColor;
uniform highp float _Saturation;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec4 c = texture(_MainTex, v_uv);
  highp vec3 light = max(c.rgb - _Threshold.x, vec3(0.0)) * _Threshold.y;
  highp float luma = dot(light, vec3(0.299, 0.587, 0.114));
  _glesFragData = vec4(mix(vec3(luma), light, _Saturation) * _TintColor.rgb, c.a);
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
uniform highp vec4 _Offsets;
uniform highp vec4 _MainTex_TexelSize;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = _Offsets.xy * _MainTex_TexelSize.xy;
  gl_FragData[0] = 0.25 * (texture2D(_MainTex, v_uv + d) + texture2D(_MainTex, v_uv - d)) + 0.5 * texture2D(_MainTex, v_uv);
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
uniform highp vec4 _Offsets;
uniform highp vec4 _MainTex_TexelSize;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 d = _Offsets.xy * _MainTex_TexelSize.xy;
  _glesFragData = 0.25 * (texture(_MainTex, v_uv + d) + texture(_MainTex, v_uv - d)) + 0.5 * texture(_MainTex, v_uv);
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
uniform highp vec4 _Offsets;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = _Offsets.xy;
  gl_FragData[0] = 0.375 * texture2D(_MainTex, v_uv) + 0.25 * (texture2D(_MainTex, v_uv + d) + texture2D(_MainTex, v_uv - d)) +
        0.0625 * (texture2D(_MainTex, v_uv + 2.0 * d) + texture2D(_MainTex, v_uv - 2.0 * d));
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
uniform highp vec4 _Offsets;
in highp vec2 v_uv;
layout(location = 0) out mediump vec4 _glesFragData;
void main() {
  highp vec2 d = _Offsets.xy;
  _glesFragData = 0.375 * texture(_MainTex, v_uv) + 0.25 * (texture(_MainTex, v_uv + d) + texture(_MainTex, v_uv - d)) +
        0.0625 * (texture(_MainTex, v_uv + 2.0 * d) + texture(_MainTex, v_uv - 2.0 * d));
}
#endif
"
      }
    }
  }
}
Fallback Off
}
