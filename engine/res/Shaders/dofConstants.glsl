// Constants of depth of field shared by its programs, without uniforms, so a program includes only what it uses.

// The gather image has one texel per 4x4 pixels; texel t gathers the disc of pixel 4t + 2.
const int DOF_GATHER_SCALE = 4;
// A disc whose radius spans at least three gather texels takes its colour from them in the full-resolution pass;
// a smaller one is gathered at full resolution.
const float DOF_UPSAMPLE_RADIUS = 12.0;
