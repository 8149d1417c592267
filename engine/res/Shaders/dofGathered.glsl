// Reading the quarter-resolution gather image at full resolution, shared by the programs of the depth of field's
// last step.
uniform sampler2D uGathered;
// The texels of uGathered this viewport wrote, (minX, minY, maxX, maxY), both ends included.
uniform vec4 uGatheredRect;

// Where `pixel` lies in the gather image, in texels, kept within the viewport's texels.
vec2 GatheredPosition(ivec2 pixel)
{
	vec2 position = (vec2(pixel) - float(DOF_GATHER_SCALE / 2)) / float(DOF_GATHER_SCALE);
	return clamp(position, uGatheredRect.xy, uGatheredRect.zw);
}

// The texture coordinate of a position from GatheredPosition, for filtered reads and gathers.
vec2 GatheredUV(vec2 position) { return (position + 0.5) / vec2(textureSize(uGathered, 0)); }
