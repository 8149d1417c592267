#version 330 core

// The device's cube around the camera, turned with the camera but never moved by it. The model-space position is
// the direction the fragment looks along.
layout(location = 0) in vec3 aPosition;

uniform mat4 uClipFromWorld;
// For an orthographic camera, (its view direction in world space, 1), and the device's quad is drawn instead of the
// cube: every ray of such a camera is parallel, so the whole viewport sees the sky in that one direction. For a
// perspective camera w is 0.
uniform vec4 uParallelViewDirection;

out vec3 vDirection;

void main()
{
	if (uParallelViewDirection.w != 0.0)
	{
		vDirection = uParallelViewDirection.xyz;
		gl_Position = vec4(aPosition.xy, 1.0, 1.0);
		return;
	}
	vDirection = aPosition;
	// Depth 1 everywhere: the sky only fills what the scene left at the far plane.
	gl_Position = (uClipFromWorld * vec4(aPosition, 1.0)).xyww;
}
