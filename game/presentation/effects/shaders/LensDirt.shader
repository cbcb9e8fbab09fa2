// The lens dirt: pass 0 keeps the image's bright parts (over _Threshold, scaled by _Gain and
// _BrightScale), pass 1 averages four texels (_Offset the source's texel), pass 2 adds the blurred
// light (_Bloom) times _Strength and _Tint, through _DirtTexture when DIRT_TEXTURE_ON, and pass 3
// blurs along _Offset with five taps.
Shader "Hidden/Game/LensDirt" {
Properties {
  _MainTex ("Image", 2D) = "white" {}
  _Bloom ("Bloom", 2D) = "black" {}
  _DirtTexture ("Dirt", 2D) = "white" {}
  _Gain ("Gain", Float) = 1
  _Threshold ("Threshold", Float) = 1
  _BrightScale ("Bright scale", Float) = 1
  _Strength ("Strength", Float) = 1
  _Tint ("Tint", Color) = (1, 1, 1, 1)
}
SubShader {
  Pass {
    ZTest LEqual Cull Off ZWrite Off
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
uniform sampler2D _MainTex;
uniform highp float _Gain;
uniform highp float _Threshold;
uniform highp float _BrightScale;
varying highp vec2 v_uv;
void main() {
  lowp vec4 c = texture2D(_MainTex, v_uv);
  highp float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragData[0] = vec4(c.rgb * max(luma * _Gain - _Threshold * 0.5, 0.0) * _BrightScale, 1.0);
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
uniform sampler2D _MainTex;
uniform highp float _Gain;
uniform highp float _Threshold;
uniform highp float _BrightScale;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 c = texture(_MainTex, v_uv);
  highp float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  _glesFragData = vec4(c.rgb * max(luma * _Gain - _Threshold * 0.5, 0.0) * _BrightScale, 1.0);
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
uniform sampler2D _MainTex;
uniform highp vec4 _Offset;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = _Offset.xy;
  gl_FragData[0] = 0.25 * (texture2D(_MainTex, v_uv + vec2(d.x, d.y)) + texture2D(_MainTex, v_uv + vec2(-d.x, d.y)) +
                texture2D(_MainTex, v_uv + vec2(d.x, -d.y)) + texture2D(_MainTex, v_uv - d));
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
uniform sampler2D _MainTex;
uniform highp vec4 _Offset;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 d = _Offset.xy;
  _glesFragData = 0.25 * (texture(_MainTex, v_uv + vec2(d.x, d.y)) + texture(_MainTex, v_uv + vec2(-d.x, d.y)) +
                texture(_MainTex, v_uv + vec2(d.x, -d.y)) + texture(_MainTex, v_uv - d));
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
      SubProgram "gles " { Keywords { "DIRT_TEXTURE_ON" } Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
      SubProgram "gles3 " { Keywords { "DIRT_TEXTURE_ON" } Bind "vertex" vertex Bind "texcoord" texcoord0 "" }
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
uniform sampler2D _MainTex;
uniform sampler2D _Bloom;
uniform sampler2D _DirtTexture;
uniform highp float _Strength;
uniform lowp vec4 _Tint;
varying highp vec2 v_uv;
void main() {
  lowp vec4 c = texture2D(_MainTex, v_uv);
  lowp vec3 light = texture2D(_Bloom, v_uv).rgb * _Strength * _Tint.rgb;
#ifdef DIRT_TEXTURE_ON
  light *= texture2D(_DirtTexture, v_uv).rgb;
#endif
  gl_FragData[0] = vec4(c.rgb + light, c.a);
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
uniform sampler2D _MainTex;
uniform sampler2D _Bloom;
uniform sampler2D _DirtTexture;
uniform highp float _Strength;
uniform lowp vec4 _Tint;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 c = texture(_MainTex, v_uv);
  lowp vec3 light = texture(_Bloom, v_uv).rgb * _Strength * _Tint.rgb;
#ifdef DIRT_TEXTURE_ON
  light *= texture(_DirtTexture, v_uv).rgb;
#endif
  _glesFragData = vec4(c.rgb + light, c.a);
}
#endif
"
      }
      SubProgram "gles " {
      Keywords { "DIRT_TEXTURE_ON" }
"#define DIRT_TEXTURE_ON 1
#ifdef VERTEX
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
uniform sampler2D _MainTex;
uniform sampler2D _Bloom;
uniform sampler2D _DirtTexture;
uniform highp float _Strength;
uniform lowp vec4 _Tint;
varying highp vec2 v_uv;
void main() {
  lowp vec4 c = texture2D(_MainTex, v_uv);
  lowp vec3 light = texture2D(_Bloom, v_uv).rgb * _Strength * _Tint.rgb;
#ifdef DIRT_TEXTURE_ON
  light *= texture2D(_DirtTexture, v_uv).rgb;
#endif
  gl_FragData[0] = vec4(c.rgb + light, c.a);
}
#endif
"
      }
      SubProgram "gles3 " {
      Keywords { "DIRT_TEXTURE_ON" }
"#version 300 es
#define DIRT_TEXTURE_ON 1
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
uniform sampler2D _MainTex;
uniform sampler2D _Bloom;
uniform sampler2D _DirtTexture;
uniform highp float _Strength;
uniform lowp vec4 _Tint;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  lowp vec4 c = texture(_MainTex, v_uv);
  lowp vec3 light = texture(_Bloom, v_uv).rgb * _Strength * _Tint.rgb;
#ifdef DIRT_TEXTURE_ON
  light *= texture(_DirtTexture, v_uv).rgb;
#endif
  _glesFragData = vec4(c.rgb + light, c.a);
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
uniform sampler2D _MainTex;
uniform highp vec4 _Offset;
varying highp vec2 v_uv;
void main() {
  highp vec2 d = _Offset.xy;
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
uniform sampler2D _MainTex;
uniform highp vec4 _Offset;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 d = _Offset.xy;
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
