// The temporal blend: the history (_HistoryTex) is read where _Reprojection puts this pixel in
// the previous frame, clamped to the range of the current image's neighbourhood (widened by
// _BlendParams.w of that range) and mixed in with weight _BlendParams.x, less as the pixel moves
// (to none at 1 / _BlendParams.z pixels). _SourceTexel is the source's texel.
Shader "Hidden/Game/TemporalAA" {
Properties {
  _MainTex ("Image", 2D) = "white" {}
  _HistoryTex ("History", 2D) = "black" {}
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
uniform sampler2D _MainTex;
uniform sampler2D _HistoryTex;
uniform highp mat4 _Reprojection;
uniform highp vec4 _SourceTexel;
uniform highp vec4 _BlendParams;
varying highp vec2 v_uv;
void main() {
  highp vec2 t = _SourceTexel.xy;
  lowp vec4 c = texture2D(_MainTex, v_uv);
  lowp vec4 l = texture2D(_MainTex, v_uv - vec2(t.x, 0.0));
  lowp vec4 r = texture2D(_MainTex, v_uv + vec2(t.x, 0.0));
  lowp vec4 d = texture2D(_MainTex, v_uv - vec2(0.0, t.y));
  lowp vec4 u = texture2D(_MainTex, v_uv + vec2(0.0, t.y));
  lowp vec4 lo = min(c, min(min(l, r), min(d, u)));
  lowp vec4 hi = max(c, max(max(l, r), max(d, u)));
  lowp vec4 pad = (hi - lo) * _BlendParams.w;
  highp vec4 previous = _Reprojection * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
  highp vec2 uv = abs(previous.w) > 1e-6 ? previous.xy / previous.w * 0.5 + 0.5 : v_uv;
  highp float moved = length((uv - v_uv) / max(t, vec2(1e-6)));
  highp float weight = _BlendParams.x * clamp(1.0 - moved * _BlendParams.z, 0.0, 1.0);
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
    weight = 0.0;
  lowp vec4 h = clamp(texture2D(_HistoryTex, uv), lo - pad, hi + pad);
  gl_FragData[0] = mix(c, h, weight);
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
uniform sampler2D _HistoryTex;
uniform highp mat4 _Reprojection;
uniform highp vec4 _SourceTexel;
uniform highp vec4 _BlendParams;
in highp vec2 v_uv;
layout(location = 0) out lowp vec4 _glesFragData;
void main() {
  highp vec2 t = _SourceTexel.xy;
  lowp vec4 c = texture(_MainTex, v_uv);
  lowp vec4 l = texture(_MainTex, v_uv - vec2(t.x, 0.0));
  lowp vec4 r = texture(_MainTex, v_uv + vec2(t.x, 0.0));
  lowp vec4 d = texture(_MainTex, v_uv - vec2(0.0, t.y));
  lowp vec4 u = texture(_MainTex, v_uv + vec2(0.0, t.y));
  lowp vec4 lo = min(c, min(min(l, r), min(d, u)));
  lowp vec4 hi = max(c, max(max(l, r), max(d, u)));
  lowp vec4 pad = (hi - lo) * _BlendParams.w;
  highp vec4 previous = _Reprojection * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
  highp vec2 uv = abs(previous.w) > 1e-6 ? previous.xy / previous.w * 0.5 + 0.5 : v_uv;
  highp float moved = length((uv - v_uv) / max(t, vec2(1e-6)));
  highp float weight = _BlendParams.x * clamp(1.0 - moved * _BlendParams.z, 0.0, 1.0);
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
    weight = 0.0;
  lowp vec4 h = clamp(texture(_HistoryTex, uv), lo - pad, hi + pad);
  _glesFragData = mix(c, h, weight);
}
#endif
"
      }
    }
  }
}
Fallback Off
}
