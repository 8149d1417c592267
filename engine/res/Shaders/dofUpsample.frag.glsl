#version 430 core

// Depth of field for tiles whose pixels are all blurred widely and alike: each pixel is the filtered read of the
// quarter-resolution gather, which is what the full program gives a pixel whose four nearest texels all match it.
#include "Shaders/dofConstants.glsl"
#include "Shaders/dofGathered.glsl"

layout(location = 0) out vec4 oColor;

void main() { oColor = vec4(texture(uGathered, GatheredUV(GatheredPosition(ivec2(gl_FragCoord.xy)))).rgb, 1.0); }
