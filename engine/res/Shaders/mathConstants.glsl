// Included by any shader that needs it, as often as its includes bring it in.
#ifndef MATH_CONSTANTS_GLSL
#define MATH_CONSTANTS_GLSL

const float PI = 3.14159265359;

#endif
