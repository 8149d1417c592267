/*
 * Builds the generator's meshes (a drone, a UV sphere, a cube, a capsule and a plane) by feeding
 * quads and triangles into a MeshBuilder. Each public Build function creates its own builder,
 * calls BeginGroup with a name, then adds that part's primitives after it. The drone's pieces come
 * from box, cylinder and octagonal-body helpers, with texture coordinates taken from the
 * DroneLayout rectangles. The sphere and capsule share AddPoleToPoleBands, which takes a function
 * giving the vertex at each (ring, segment).
 */
#include "models.hpp"

#include <array>

namespace VornAssetGen
{
	namespace
	{
		constexpr float PI = 3.14159265358979f;

		Vertex MakeVertex(const Vec3& position, const Vec3& normal, float u, float v)
		{
			return Vertex{position, normal, u, v};
		}

		// A flat quad of a convex part; its normal points away from the part's centre.
		void AddFlatQuad(MeshBuilder& builder, const std::array<Vec3, 4>& corners, const std::array<float, 8>& uvs,
		                 const Vec3& partCentre)
		{
			// The cross product of two edges gives the face normal for either winding. The dot
			// test against the quad's centre (the midpoint of diagonal 0–2) turns it away from
			// partCentre. Only the normal is flipped; the corners still reach AddQuad in the order
			// given.
			Vec3 normal = Normalized(Cross(corners[1] - corners[0], corners[2] - corners[0]));
			if (Dot(normal, (corners[0] + corners[2]) * 0.5f - partCentre) < 0.0f)
				normal = normal * -1.0f;
			builder.AddQuad(
			    MakeVertex(corners[0], normal, uvs[0], uvs[1]), MakeVertex(corners[1], normal, uvs[2], uvs[3]),
			    MakeVertex(corners[2], normal, uvs[4], uvs[5]), MakeVertex(corners[3], normal, uvs[6], uvs[7]));
		}

		// A box `halfLength` long along its local X, turned by `yaw` about Y; the long faces take the whole
		// `uv` region along the length, the end faces a sliver of it.
		void AddBox(MeshBuilder& builder, const Vec3& centre, const Vec3& halfExtents, float yaw, const UvRect& uv)
		{
			// Each ±1 sign picks a corner of the unit box. It is scaled by the half extents,
			// turned by yaw and then moved to centre. For example, (1, 1, 1) with half extents
			// (0.85, 0.08, 0.12) gives the local point (0.85, 0.08, 0.12) before the rotation.
			auto corner = [&](float sx, float sy, float sz) {
				return centre + RotatedY({sx * halfExtents.x, sy * halfExtents.y, sz * halfExtents.z}, yaw);
			};
			const std::array<float, 8> along{uv.U(0), uv.V(0), uv.U(1), uv.V(0), uv.U(1), uv.V(1), uv.U(0), uv.V(1)};
			// End faces use only the first 5% of the region's width (u from U(0) to U(0.05)) over
			// its full height.
			const std::array<float, 8> end{uv.U(0),     uv.V(0), uv.U(0.05f), uv.V(0),
			                               uv.U(0.05f), uv.V(1), uv.U(0),     uv.V(1)};
			// Top, bottom and the two sides run along the length.
			AddFlatQuad(builder, {corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1)}, along,
			            centre);
			AddFlatQuad(builder, {corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1)}, along,
			            centre);
			AddFlatQuad(builder, {corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1)}, along,
			            centre);
			AddFlatQuad(builder, {corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1)}, along,
			            centre);
			// These last two faces sit at local X = -1 and X = +1, the two ends of the length.
			AddFlatQuad(builder, {corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1)}, end,
			            centre);
			AddFlatQuad(builder, {corner(1, -1, -1), corner(1, -1, 1), corner(1, 1, 1), corner(1, 1, -1)}, end, centre);
		}

		// An upright cylinder with smooth sides and flat caps. The caps are projected from above onto a disc
		// inscribed in `capUv`; the sides wrap once around `sideUv`.
		void AddCylinder(MeshBuilder& builder, const Vec3& baseCentre, float height, float radius, int segments,
		                 const UvRect& sideUv, const UvRect& capUv)
		{
			const Vec3 up{0.0f, 1.0f, 0.0f};
			const Vec3 topCentre = baseCentre + up * height;
			auto rim = [&](int segment)
			{
				// Angle 0 gives +X and a quarter turn gives -Z. segment == segments comes back to
				// the start, which closes the ring with the last side quad.
				const float angle = 2.0f * PI * static_cast<float>(segment) / static_cast<float>(segments);
				return Vec3{std::cos(angle), 0.0f, -std::sin(angle)};
			};
			auto capVertex = [&](const Vec3& position, const Vec3& normal, const Vec3& offset) {
				// offset is the unit rim direction, or zero at the cap centre. The 0.48 factor
				// keeps the disc just inside capUv: offset.x = 1 maps to U(0.98) and the centre to
				// U(0.5). Offsets towards -Z map towards V1.
				return MakeVertex(position, normal, capUv.U(0.5f + 0.48f * offset.x), capUv.V(0.5f - 0.48f * offset.z));
			};
			for (int segment = 0; segment < segments; ++segment)
			{
				const Vec3 a = rim(segment);
				const Vec3 b = rim(segment + 1);
				// Side u runs from 0 to 1 around the ring. The seam therefore has separate
				// vertices, with u = 1 on the last quad and u = 0 on the first.
				const float s0 = static_cast<float>(segment) / static_cast<float>(segments);
				const float s1 = static_cast<float>(segment + 1) / static_cast<float>(segments);
				builder.AddQuad(MakeVertex(baseCentre + a * radius, a, sideUv.U(s0), sideUv.V(0)),
				                MakeVertex(baseCentre + b * radius, b, sideUv.U(s1), sideUv.V(0)),
				                MakeVertex(topCentre + b * radius, b, sideUv.U(s1), sideUv.V(1)),
				                MakeVertex(topCentre + a * radius, a, sideUv.U(s0), sideUv.V(1)));
				// Each segment also adds one wedge of each cap, fanned from the cap centre with
				// flat ±Y normals, while the sides use the rim directions as smooth normals. With
				// 12 segments this gives 12 quads and 24 triangles.
				builder.AddTriangle(capVertex(topCentre, up, {}), capVertex(topCentre + a * radius, up, a),
				                    capVertex(topCentre + b * radius, up, b));
				builder.AddTriangle(capVertex(baseCentre, up * -1.0f, {}),
				                    capVertex(baseCentre + a * radius, up * -1.0f, a),
				                    capVertex(baseCentre + b * radius, up * -1.0f, b));
			}
		}

		// Octagonal body, widest at its waist, with its top plate mapped onto the body quadrant.
		void AddBody(MeshBuilder& builder)
		{
			struct Ring
			{
				float Y;
				float Radius;
			};
			// The rings are the bottom, the waist and the top. The waist at Y = -0.05 is the
			// widest, with radius 1.0. centre sits on the waist so that AddFlatQuad turns every
			// facet outward.
			const Ring rings[] = {{-0.30f, 0.85f}, {-0.05f, 1.0f}, {0.20f, 0.8f}};
			const Vec3 centre{0.0f, -0.05f, 0.0f};
			const UvRect& sides = DroneLayout::BODY_SIDES;
			const std::array<float, 8> sideUvs{sides.U(0), sides.V(0), sides.U(1), sides.V(0),
			                                   sides.U(1), sides.V(1), sides.U(0), sides.V(1)};
			auto point = [](const Ring& ring, int corner)
			{
				// Corners sit at 22.5° plus multiples of 45°, so the eight facets face the axes
				// and the diagonals. Corner 8 falls on corner 0's angle, which closes the ring.
				const float angle = PI / 8.0f + static_cast<float>(corner) * PI / 4.0f;
				return Vec3{ring.Radius * std::cos(angle), ring.Y, -ring.Radius * std::sin(angle)};
			};
			for (int corner = 0; corner < 8; ++corner)
			{
				for (int band = 0; band < 2; ++band)
				{
					AddFlatQuad(builder,
					            {point(rings[band], corner), point(rings[band], corner + 1),
					             point(rings[band + 1], corner + 1), point(rings[band + 1], corner)},
					            sideUvs, centre);
				}

				// The top plate is a fan from its centre, projected straight down onto the BODY
				// quadrant. The top radius is 0.8, so x / 1.7 stays within ±0.47 and u within
				// 0.03..0.97 of the quadrant.
				const Vec3 top[3] = {{0.0f, rings[2].Y, 0.0f}, point(rings[2], corner), point(rings[2], corner + 1)};
				Vertex topVertices[3];
				for (int k = 0; k < 3; ++k)
				{
					// The plate's projection fills the quadrant, front (-Z) towards its top edge.
					topVertices[k] = MakeVertex(top[k], {0.0f, 1.0f, 0.0f}, DroneLayout::BODY.U(0.5f + top[k].x / 1.7f),
					                            DroneLayout::BODY.V(0.5f - top[k].z / 1.7f));
				}
				builder.AddTriangle(topVertices[0], topVertices[1], topVertices[2]);

				const Vec3 down{0.0f, -1.0f, 0.0f};
				// The bottom plate is also a fan. It maps into BODY_SIDES with the centre at the
				// patch's middle and the two rim corners at opposite patch corners, so no
				// projection is kept.
				builder.AddTriangle(MakeVertex({0.0f, rings[0].Y, 0.0f}, down, sides.U(0.5f), sides.V(0.5f)),
				                    MakeVertex(point(rings[0], corner), down, sides.U(0), sides.V(0)),
				                    MakeVertex(point(rings[0], corner + 1), down, sides.U(1), sides.V(1)));
			}
			// The nose pod spans z -1.13 to -0.77 and y -0.25 to -0.05. It starts inside the body
			// and juts out past the front facet.
			AddBox(builder, {0.0f, -0.15f, -0.95f}, {0.15f, 0.1f, 0.18f}, 0.0f, DroneLayout::NOSE);
		}
	} // namespace

	MeshBuilder BuildDrone()
	{
		MeshBuilder builder;
		builder.BeginGroup("Body");
		AddBody(builder);

		constexpr float motorDistance = 2.6f;
		const float diagonals[] = {PI / 4.0f, 3.0f * PI / 4.0f, 5.0f * PI / 4.0f, 7.0f * PI / 4.0f};

		builder.BeginGroup("Arms");
		for (float yaw : diagonals)
		{
			// The arm's centre is at radius 1.6 with a half length of 0.85, so it runs from 0.75
			// to 2.45 along its diagonal. The same yaw turns both the position and the box's local
			// X, so the box points outward. Its outer end lies inside the motor, which spans radii
			// 2.3 to 2.9.
			const Vec3 middle = RotatedY({(0.75f + 2.45f) * 0.5f, -0.05f, 0.0f}, yaw);
			AddBox(builder, middle, {(2.45f - 0.75f) * 0.5f, 0.08f, 0.12f}, yaw, DroneLayout::ARMS);
		}

		builder.BeginGroup("Motors");
		for (float yaw : diagonals)
		{
			// The motor runs from y -0.18 up to 0.20.
			const Vec3 base = RotatedY({motorDistance, -0.18f, 0.0f}, yaw);
			AddCylinder(builder, base, 0.38f, 0.3f, 12, DroneLayout::MOTOR_SIDES, DroneLayout::MOTOR_CAPS);
		}

		// The discs stand for spinning propellers; their blades are painted on the texture.
		builder.BeginGroup("Rotors");
		for (float yaw : diagonals)
		{
			// Each rotor disc is 0.04 thick, from y 0.26 to 0.30. Its radius of 1.4 puts the tip
			// at 2.6 + 1.4 = 4.0 along the diagonal.
			const Vec3 base = RotatedY({motorDistance, 0.26f, 0.0f}, yaw);
			AddCylinder(builder, base, 0.04f, 1.4f, 16, DroneLayout::ROTOR_RIM, DroneLayout::ROTORS);
		}
		return builder;
	}

	// The surface between two poles from `vertex(ring, segment)`, ring 0 and ring `rings` being the poles: a fan of
	// triangles at each pole and quads between.
	template <typename VertexAt>
	void AddPoleToPoleBands(MeshBuilder& builder, int rings, int segments, const VertexAt& vertex)
	{
		// Ring 0 and ring `rings` are single points, each fanned out to its neighbouring ring.
		// rings must be at least 2 for the two fans to be distinct; with rings = 2 only the fans
		// are built. vertex is called with segment values up to and including segments, and at the
		// poles once per segment.
		for (int ring = 0; ring < rings; ++ring)
		{
			for (int segment = 0; segment < segments; ++segment)
			{
				if (ring == 0)
					builder.AddTriangle(vertex(0, segment), vertex(1, segment), vertex(1, segment + 1));
				else if (ring == rings - 1)
					builder.AddTriangle(vertex(ring, segment), vertex(ring + 1, segment), vertex(ring, segment + 1));
				else
					builder.AddQuad(vertex(ring, segment), vertex(ring + 1, segment), vertex(ring + 1, segment + 1),
					                vertex(ring, segment + 1));
			}
		}
	}

	MeshBuilder BuildSphere(int segments, int rings)
	{
		MeshBuilder builder;
		builder.BeginGroup("Sphere");
		auto vertex = [segments, rings](int ring, int segment)
		{
			// Polar 0 is the top pole (y = 1) and polar π is the bottom one. With rings = 8, ring
			// 4 lands on the equator at y = 0, where v = 0.5.
			const float polar = PI * static_cast<float>(ring) / static_cast<float>(rings);
			const float azimuth = 2.0f * PI * static_cast<float>(segment) / static_cast<float>(segments);
			const Vec3 position{std::sin(polar) * std::cos(azimuth), std::cos(polar),
			                    -std::sin(polar) * std::sin(azimuth)};
			// On a unit sphere the position is already the unit normal. v runs from 1 at the top
			// pole to 0 at the bottom.
			return MakeVertex(position, position, static_cast<float>(segment) / static_cast<float>(segments),
			                  1.0f - static_cast<float>(ring) / static_cast<float>(rings));
		};
		AddPoleToPoleBands(builder, rings, segments, vertex);
		return builder;
	}

	MeshBuilder BuildLowPolySphere() { return BuildSphere(16, 8); }

	MeshBuilder BuildCube()
	{
		MeshBuilder builder;
		builder.BeginGroup("Cube");
		// A default UvRect covers the whole texture, 0..1 in u and v.
		const UvRect whole;
		// AddBox gives the ±X faces only the u range 0..0.05; the other four faces get the full
		// square.
		AddBox(builder, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0.0f, whole);
		return builder;
	}

	MeshBuilder BuildCapsule(float radius, float cylinderHeight, int segments, int capRings)
	{
		MeshBuilder builder;
		builder.BeginGroup("Capsule");
		// Rings from the top pole (0) to the bottom pole (2 * capRings + 1): the upper half-sphere's rings, then the
		// lower one's; the band between ring capRings and capRings + 1 is the cylinder.
		const int rings = 2 * capRings + 1;
		// The +1 ring is the cylinder band, which has no cap ring of its own.
		const float halfHeight = 0.5f * cylinderHeight;
		const float totalHeight = cylinderHeight + 2.0f * radius;
		auto vertex = [=](int ring, int segment)
		{
			const bool upper = ring <= capRings;
			// Rings after the equator step back by one cap ring. With capRings = 4, ring 4 (upper,
			// polar π/2, centre +halfHeight) and ring 5 (lower, cap ring 4, centre -halfHeight)
			// bound the straight cylinder band.
			const int capRing = upper ? ring : ring - 1;
			const float polar = 0.5f * PI * static_cast<float>(capRing) / static_cast<float>(capRings);
			const float azimuth = 2.0f * PI * static_cast<float>(segment) / static_cast<float>(segments);
			const Vec3 normal{std::sin(polar) * std::cos(azimuth), std::cos(polar),
			                  -std::sin(polar) * std::sin(azimuth)};
			const Vec3 centre{0.0f, upper ? halfHeight : -halfHeight, 0.0f};
			const Vec3 position = centre + normal * radius;
			// v follows height over the whole capsule, 1 at the top pole and 0 at the bottom. With
			// radius 0.5 and cylinderHeight 1, the total is 2, so y = 0.5 gives v = 0.75.
			return MakeVertex(position, normal, static_cast<float>(segment) / static_cast<float>(segments),
			                  (position.y + 0.5f * totalHeight) / totalHeight);
		};
		AddPoleToPoleBands(builder, rings, segments, vertex);
		return builder;
	}

	MeshBuilder BuildPlane()
	{
		MeshBuilder builder;
		builder.BeginGroup("Plane");
		const Vec3 up{0.0f, 1.0f, 0.0f};
		// u grows towards +X and v towards -Z.
		builder.AddQuad(MakeVertex({-1.0f, 0.0f, 1.0f}, up, 0.0f, 0.0f), MakeVertex({1.0f, 0.0f, 1.0f}, up, 1.0f, 0.0f),
		                MakeVertex({1.0f, 0.0f, -1.0f}, up, 1.0f, 1.0f),
		                MakeVertex({-1.0f, 0.0f, -1.0f}, up, 0.0f, 1.0f));
		return builder;
	}
} // namespace VornAssetGen
