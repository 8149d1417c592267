// The distance from the camera plane of a pre-pass depth, in world units: what the linearised depth holds. Depth 1
// (nothing drawn) gives the far plane. A perspective projection stores depth hyperbolically, an orthographic one
// linearly between the planes. Depth of field's tile sorting relies on computing it exactly as the linearisation
// does.
uniform float uNear;
uniform float uFar;
// 1 for an orthographic camera, 0 for a perspective one.
uniform int uIsOrthographic;

float ViewDistance(float depth)
{
	if (uIsOrthographic != 0)
		return uNear + depth * (uFar - uNear);
	float ndcDepth = depth * 2.0 - 1.0;
	return 2.0 * uNear * uFar / (uFar + uNear - ndcDepth * (uFar - uNear));
}
