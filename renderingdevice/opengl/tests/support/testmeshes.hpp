#pragma once

#include <cmath>
#include <sstream>
#include <string>

// A UV sphere of radius 1 with normals and texture coordinates, wound counter-clockwise seen from outside.
inline std::string SphereObj()
{
	constexpr int rings = 24;
	constexpr int segments = 48;
	constexpr double pi = 3.14159265358979323846;
	std::ostringstream obj;
	for (int ring = 0; ring <= rings; ++ring)
	{
		for (int segment = 0; segment <= segments; ++segment)
		{
			const double polar = pi * ring / rings;
			const double azimuth = 2.0 * pi * segment / segments;
			const double x = std::sin(polar) * std::cos(azimuth);
			const double y = std::cos(polar);
			const double z = -std::sin(polar) * std::sin(azimuth);
			obj << "v " << x << " " << y << " " << z << "\n";
			obj << "vn " << x << " " << y << " " << z << "\n";
			obj << "vt " << static_cast<double>(segment) / segments << " " << 1.0 - static_cast<double>(ring) / rings
			    << "\n";
		}
	}
	const auto index = [](int ring, int segment) { return ring * (segments + 1) + segment + 1; };
	const auto face = [&obj](int a, int b, int c)
	{
		obj << "f " << a << "/" << a << "/" << a << " " << b << "/" << b << "/" << b << " " << c << "/" << c << "/" << c
		    << "\n";
	};
	for (int ring = 0; ring < rings; ++ring)
	{
		for (int segment = 0; segment < segments; ++segment)
		{
			const int a = index(ring, segment);
			const int b = index(ring + 1, segment);
			const int c = index(ring + 1, segment + 1);
			const int d = index(ring, segment + 1);
			// The poles would give triangles without area.
			if (ring != rings - 1)
				face(a, b, c);
			if (ring != 0)
				face(a, c, d);
		}
	}
	return obj.str();
}

// A cube of side 1 centred on the origin, one normal per face, wound counter-clockwise seen from outside.
inline std::string CubeObj()
{
	// Each face: its normal and two axes spanning it, chosen so that axisU x axisV = normal.
	const int faces[6][3][3] = {
	    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
	    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
	};
	const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
	std::ostringstream obj;
	for (const auto& face : faces)
		for (const auto& corner : corners)
		{
			obj << "v";
			for (int axis = 0; axis < 3; ++axis)
				obj << " " << 0.5 * (face[0][axis] + corner[0] * face[1][axis] + corner[1] * face[2][axis]);
			obj << "\n";
		}
	for (const auto& face : faces)
		obj << "vn " << face[0][0] << " " << face[0][1] << " " << face[0][2] << "\n";
	obj << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
	for (int face = 0; face < 6; ++face)
	{
		const int first = face * 4 + 1;
		const int normal = face + 1;
		const auto corner = [&](int i)
		{ return std::to_string(first + i) + "/" + std::to_string(i + 1) + "/" + std::to_string(normal); };
		obj << "f " << corner(0) << " " << corner(1) << " " << corner(2) << "\n";
		obj << "f " << corner(0) << " " << corner(2) << " " << corner(3) << "\n";
	}
	return obj.str();
}
