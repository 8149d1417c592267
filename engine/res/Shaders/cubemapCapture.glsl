// For the fragment shaders of the environment captures, which draw the device's cube from its centre (see
// cubemapCapture.vert.glsl).

// The capture draws the +Y face with a camera looking down and the -Y face with one looking up, which turns
// those two images half a turn about the X axis. Only a Y face shows the cube's top or bottom, so the visible
// side tells which camera is drawing and the direction is turned back there.
vec3 CubemapTexelDirection(vec3 localPosition)
{
	vec3 magnitude = abs(localPosition);
	if (magnitude.y > max(magnitude.x, magnitude.z))
		return normalize(vec3(localPosition.x, -localPosition.y, -localPosition.z));
	return normalize(localPosition);
}
