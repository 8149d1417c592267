#version 430 core

// Depth of field for tiles wholly in the focus band: the image passes unchanged.
uniform sampler2D uImage;

layout(location = 0) out vec4 oColor;

void main() { oColor = vec4(texelFetch(uImage, ivec2(gl_FragCoord.xy), 0).rgb, 1.0); }
