// The distance from the camera plane of a pre-pass depth written by a perspective projection, in world units: what
// the linearised depth holds. Depth 1 (nothing drawn) gives the far plane. Depth of field's tile sorting relies on
// computing it exactly as the linearisation does.
uniform float uNear;
uniform float uFar;

float ViewDistance(float depth)
{
	float ndcDepth = depth * 2.0 - 1.0;
	return 2.0 * uNear * uFar / (uFar + uNear - ndcDepth * (uFar - uNear));
}
