// The blur radius of depth of field, shared by its programs. Pixels whose distance lies within uDOFrange of uDOFpoint
// stay sharp; beyond that band the blur radius grows smoothly over another uDOFrange of distance up to its full size.
// uDOFsize is the diameter of the full blur disc as a fraction of the image height (0.2 on a 720-pixel screen: a
// 144-pixel disc). uRes is (W, H, 1/W, 1/H) of the screen-sized images.
#include "Shaders/dofConstants.glsl"

uniform vec4 uRes;
uniform float uDOFpoint;
uniform float uDOFrange;
uniform float uDOFsize;

// The blur radius of a surface `offset` away from the focus point (either side); it grows with the offset.
float BlurRadiusAtOffset(float offset)
{
	float outOfFocus = (offset - uDOFrange) / max(uDOFrange, 1e-3);
	return smoothstep(0.0, 1.0, outOfFocus) * uDOFsize * 0.5 * uRes.y;
}

float BlurRadius(float distance) { return BlurRadiusAtOffset(abs(distance - uDOFpoint)); }

// The blur radius, negative for surfaces nearer than the focus point: the full-resolution pass blends only
// gather texels blurred like its pixel and on the same side of the focus, so a blurred object in front never
// mixes with the blurred scene behind it.
float SignedBlurRadius(float distance) { return distance < uDOFpoint ? -BlurRadius(distance) : BlurRadius(distance); }
