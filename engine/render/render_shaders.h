// GLSL sources of the renderer's two programs, one text for desktop GL and WebGL 2: lit/unlit
// geometry with fog and the world bend, drawn instanced (model matrix and colour per instance),
// and the interface (shapes with soft edges and fills, glyphs from the font atlas).
// Owner: static text, internal to the renderer.
#pragma once

namespace engine::shaders {

// Every source below is GLSL that reads the same as version 3.30 core and as ES 3.00; the
// renderer puts this platform's header in front of it when it compiles the shader.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
// GLSL wants the version directive before anything else, so it is kept apart from the sources and
// CompileShader() passes it as the first string. The ES header also states a float precision,
// because ES fragment shaders have no default one; desktop GLSL does not need it.
inline constexpr const char* kHeader = "#version 330 core\n";
#endif

inline constexpr const char* kGeometryVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// Per instance (constant attributes when a draw is not instanced).
layout(location = 4) in mat4 aModel;       // locations 4-7
layout(location = 8) in mat3 aNormalMat;   // locations 8-10
layout(location = 11) in vec4 aTint;       // the material's colour
uniform mat4 uViewProj;
uniform int uBend;      // 0 none, 2 runner, 29 spiral
uniform vec4 uBendA;    // vertical size, vertical offset, horizontal size, horizontal offset
uniform vec2 uBendB;    // twist degrees per unit, twist offset
uniform vec3 uCamPos;
uniform vec3 uCamFwd;   // horizontal forward of the camera, unit
uniform vec3 uCamRight; // horizontal right of the camera, unit
uniform vec4 uTexST;
#if TEXTURE != 0
out vec2 vUV;
#endif
#ifdef VERTEX_LIGHTING
// Shaded per vertex: far fewer vertices than pixels when a CPU rasterises. The colours are
// final but for the fog; vFog is the fog's linear factor, clamped per pixel.
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform int uTwoSided;  // 1 when back faces are drawn too
uniform int uFogMode;   // -1 off, 0 linear, 1 exponential, 2 exponential squared
uniform vec4 uFogParams;
out vec4 vFront, vBack;
out float vFog;
#else
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
out float vDist;
#endif

vec3 Turn(vec3 v, vec3 k, float a) {
  return v * cos(a) + cross(k, v) * sin(a) + k * dot(k, v) * (1.0 - cos(a));
}

#ifdef VERTEX_LIGHTING
// x^40 by squaring: the specular exponent without a logarithm per vertex.
float Pow40(float x) {
  float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
  return x16 * x16 * x8;
}
#endif

void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vec3 n = normalize(aNormalMat * aNormal);
  vec3 rel = w.xyz - uCamPos;
  float dist = length(rel);
  if (uBend != 0) {
    float d = dot(rel, uCamFwd);
    float dv = max(0.0, d - uBendA.y);
    float dh = max(0.0, d - uBendA.w);
    w.y -= uBendA.x * dv * dv;
    w.xyz += uCamRight * (uBendA.z * dh * dh);
    // Tilt the normal with the slope of the fall so lighting follows the curve.
    n = normalize(n + uCamFwd * (2.0 * uBendA.x * dv) * n.y);
    if (uBend == 29) {
      float a = radians(uBendB.x * max(0.0, d - uBendB.y));
      vec3 axisPoint = uCamPos + uCamFwd * dot(w.xyz - uCamPos, uCamFwd);
      w.xyz = axisPoint + Turn(w.xyz - axisPoint, uCamFwd, a);
      n = Turn(n, uCamFwd, a);
    }
  }
#if TEXTURE != 0
  vUV = aUV * uTexST.xy + uTexST.zw;
#endif
  vec4 c = aTint * aColor;
#ifdef VERTEX_LIGHTING
  vec3 front = vec3(1.0), back = vec3(1.0), specFront = vec3(0.0), specBack = vec3(0.0);
  if (uLit == 1) {
    vec3 v = normalize(uCamPos - w.xyz);
    front = back = uAmbient;
    // uLightCount is at least 1 (the renderer adds a key light to a scene without lights). Tested
    // at the end, the loop runs its body exactly that often: a software renderer runs a loop's
    // body once more with every vertex masked off when the test comes first.
    int i = 0;
    do {
      vec3 l = -uLightDir[i];
      float dl = dot(n, l), dh = dot(n, normalize(l + v));
      front += uLightColor[i] * max(dl, 0.0);
      specFront += uLightColor[i] * (Pow40(max(dh, 0.0)) * 0.18);
      back += uLightColor[i] * max(-dl, 0.0);
      specBack += uLightColor[i] * (Pow40(max(-dh, 0.0)) * 0.18);
    } while (++i < uLightCount);
  }
  vFront = vec4(c.rgb * front + specFront, c.a);
  vBack = uTwoSided == 1 ? vec4(c.rgb * back + specBack, c.a) : vFront;
  if (uFogMode == 0) {
    vFog = (uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4);
  } else if (uFogMode == 1) {
    vFog = exp(-uFogParams.z * dist);
  } else if (uFogMode == 2) {
    float x = uFogParams.z * dist;
    vFog = exp(-x * x);
  } else {
    vFog = 1.0;
  }
#else
  vWorld = w.xyz;
  vNormal = n;
  vDist = dist;
  vColor = c;
#endif
  gl_Position = uViewProj * w;
}
)";

// Variants of the geometry program, each compiled once at start. TEXTURE is the material's
// procedural texture (0 plain, 1 dots, 2 soft spot, 3 glyphs of the font atlas): a software
// rasteriser runs every branch of a shader for every pixel, so each texture has its own program.
// Without discarding (ALPHA_CUT unset), an opaque surface keeps the early depth test of software
// rasterisers; with it, see-through texels are cut.
inline constexpr const char* kGeometryVariants[] = {
    "#define TEXTURE 0\n",
    "#define TEXTURE 0\n#define ALPHA_CUT 1\n",
    "#define TEXTURE 1\n#define ALPHA_CUT 1\n",
    "#define TEXTURE 2\n#define ALPHA_CUT 1\n",
    "#define TEXTURE 3\n#define ALPHA_CUT 1\n",
};

// Both lighting paths must give the same look, so a change to light or fog here needs its twin in
// the vertex shader. Linear fog with start 30, end 150 and distance 90 gives f = 60 / 120 = 0.5; a
// strength of 0.4 then lifts it to 1 - 0.5 * 0.4 = 0.8, meaning 80 percent surface colour. Texture
// alpha is applied before the ALPHA_CUT test, so empty texels are discarded and write no depth.
// Back faces flip the normal and are lit from their own side. Glyph coverage sits in the red
// channel, as the atlas has one channel.
inline constexpr const char* kGeometryFragment = R"(
#if TEXTURE != 0
in vec2 vUV;
#endif
#if TEXTURE == 3
uniform sampler2D uGlyphs;  // the font atlas, texture unit 0
#endif
uniform vec3 uFogColor;
uniform vec4 uFogParams;    // start, end, density, linear strength 0..1
#ifdef VERTEX_LIGHTING
in vec4 vFront, vBack;
in float vFog;
#else
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
in float vDist;
uniform int uLit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uCamPos;
uniform int uFogMode;       // -1 off, 0 linear, 1 exponential, 2 exponential squared
#endif
out vec4 oColor;

void main() {
#ifdef VERTEX_LIGHTING
  vec4 c = gl_FrontFacing ? vFront : vBack;
#else
  vec4 c = vColor;
#endif
#if TEXTURE == 1
  float r = length(fract(vUV) - 0.5);
  float aa = max(fwidth(r), 1e-4);
  c.a *= 1.0 - smoothstep(0.3 - aa, 0.3 + aa, r);
#elif TEXTURE == 2
  c.a *= clamp(1.0 - length(vUV * 2.0 - 1.0), 0.0, 1.0);
#elif TEXTURE == 3
  c.a *= texture(uGlyphs, vUV).r;
#endif
#ifdef ALPHA_CUT
  if (c.a < 0.004) discard;
#endif
#ifdef VERTEX_LIGHTING
  // Linear fog is linear in the distance, so its factor interpolates exactly; clamped here.
  // uFogParams.w, the linear fog's strength, is 1 for the other modes.
  c.rgb = mix(uFogColor, c.rgb, 1.0 - (1.0 - clamp(vFog, 0.0, 1.0)) * uFogParams.w);
#else
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCamPos - vWorld);
    vec3 light = uAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
      vec3 l = -uLightDir[i];
      light += uLightColor[i] * max(dot(n, l), 0.0);
      vec3 h = normalize(l + v);
      specular += uLightColor[i] * pow(max(dot(n, h), 0.0), 40.0) * 0.18;
    }
    c.rgb = c.rgb * light + specular;
  }
  if (uFogMode >= 0) {
    float f = 1.0;
    if (uFogMode == 0) {
      float span = max(uFogParams.y - uFogParams.x, 1e-4);
      f = clamp((uFogParams.y - vDist) / span, 0.0, 1.0);
      f = 1.0 - (1.0 - f) * uFogParams.w;
    } else if (uFogMode == 1) {
      f = exp(-uFogParams.z * vDist);
    } else {
      float x = uFogParams.z * vDist;
      f = exp(-x * x);
    }
    c.rgb = mix(uFogColor, c.rgb, clamp(f, 0.0, 1.0));
  }
#endif
  oColor = c;
}
)";

// Maps logical pixels to clip space: on a 1080 x 1920 screen the point (270, 1920) becomes (-0.5,
// 1). uScreen must not be zero, which DrawInterface() ensures by sending at least 1. Depth is a
// constant 0 because the interface is drawn in list order with the depth test off. vLocal runs
// from (0, 0) at the lower left corner of the element to its full size at the upper right, so the
// fragment shader can measure distances to the outline in pixels. The locations must agree with
// InterfaceLayout().
inline constexpr const char* kInterfaceVertex = R"(
layout(location = 0) in vec2 aPos;    // logical screen pixels, origin bottom-left
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;  // pixels within the element's rectangle
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
void main() {
  vUV = aUV;
  vColor = aColor;
  vLocal = aLocal;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each shape yields a signed distance d, negative inside, and coverage 0.5 - d / aa turns it into
// an edge about one pixel wide: exactly on the outline it is 0.5. A rounded corner is capped at
// half the shorter side. Linear fills cut at a pixel position, so an amount of 0.3 on a width of
// 200 ends at 60. The radial fill swaps the usual atan arguments, so t is 0 at the top and 0.25 at
// the right; its test for an amount above 0 keeps an empty fill from showing the ray at t = 0.
inline constexpr const char* kInterfaceFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
uniform int uMode;          // 0 shape, 1 glyphs
uniform sampler2D uAtlas;
uniform int uShape;         // 0 rect, 1 rounded rect, 2 circle, 3 star, 4 diamond
uniform vec2 uSize;         // pixels
uniform float uRadius;      // corner radius, pixels
uniform int uFill;          // -1 none, 0 horizontal, 1 vertical, 2 radial from the top clockwise
uniform float uFillAmount;
out vec4 oColor;

float Star5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

void main() {
  if (uMode == 1) {
    float a = texture(uAtlas, vUV).r * vColor.a;
    if (a < 0.003) discard;
    oColor = vec4(vColor.rgb, a);
    return;
  }
  vec2 half_ = uSize * 0.5;
  vec2 p = vLocal - half_;
  float a = 1.0;
  if (uShape != 0) {
    float d;
    if (uShape == 1) {
      float r = min(uRadius, min(half_.x, half_.y));
      vec2 q = abs(p) - half_ + vec2(r);
      d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    } else if (uShape == 2) {
      d = length(p) - min(half_.x, half_.y);
    } else if (uShape == 3) {
      float r = min(half_.x, half_.y);
      d = Star5(p + vec2(0.0, r * 0.1), r, 0.45);
    } else {
      vec2 q = abs(p) / max(half_, vec2(1e-3));
      d = (q.x + q.y - 1.0) * min(half_.x, half_.y) * 0.7071;
    }
    float aa = max(fwidth(d), 1e-3);
    a = clamp(0.5 - d / aa, 0.0, 1.0);
  }
  if (uFill == 0) {
    a *= clamp((uFillAmount * uSize.x - vLocal.x) / max(fwidth(vLocal.x), 1e-3) + 0.5, 0.0, 1.0);
  } else if (uFill == 1) {
    a *= clamp((uFillAmount * uSize.y - vLocal.y) / max(fwidth(vLocal.y), 1e-3) + 0.5, 0.0, 1.0);
  } else if (uFill == 2) {
    float t = atan(p.x, p.y) / 6.2831853;
    if (t < 0.0) t += 1.0;
    a *= (uFillAmount > 0.0 && t <= uFillAmount) ? 1.0 : 0.0;
  }
  a *= vColor.a;
  if (a < 0.003) discard;
  oColor = vec4(vColor.rgb, a);
}
)";

}  // namespace engine::shaders
