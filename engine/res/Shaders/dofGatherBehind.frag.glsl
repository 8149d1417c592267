#version 430 core

// The gather of depth of field for tiles whose discs hold nothing nearer than their own pixels (the sorting program
// checks each tile's depth against every tile its discs reach): no sample's distance needs reading.
#include "Shaders/depthOfField.glsl"

layout(location = 0) out vec4 oGathered;

void main() { oGathered = GatherTexel(ivec2(gl_FragCoord.xy), true); }
