#pragma once

// Box2D's side of the 2D physics. Only engine sources include this header: the public ones name these records
// without their definitions, so a game never needs Box2D's headers.

#include "math/angle.hpp"
#include "math/quaternion.hpp"
#include "math/vector.hpp"
#include "physics2d/physics2dcontactlistener.hpp"
#include "utils/console.hpp"
#include "utils/uniqueid.hpp"

#include <box2d/box2d.h>

#include <memory>

namespace Vorn
{
	class ComponentBase;

	struct Physics2DWorldData
	{
		explicit Physics2DWorldData(const b2Vec2& gravity) : Box2DWorld(gravity) {}

		b2World Box2DWorld;
		std::unique_ptr<Physics2DContactListener> ContactListener;
	};

	struct RigidBody2DData
	{
		b2BodyDef BodyDef;
		b2FixtureDef FixtureDef;
		b2Body* Body = nullptr;       // owned by the Box2D world
		b2Fixture* Fixture = nullptr; // owned by the body; null until a collider is found
		// The owner's id, taken when the fixture is made: contact events name it even while the body is destroyed.
		UniqueID OwnerID;
		LogWhenItBegins NoColliderLog;

		// The local values the last write-back gave the entity under an unmoved root, and the X and Y angles they
		// hold: an entity nobody touched since is recognised by these exact values, and its body need not be
		// teleported nor its rotation taken apart again.
		bool HasWrittenState = false;
		Vector WrittenTranslation;
		Quaternion WrittenRotation;
		Angle WrittenAngleX;
		Angle WrittenAngleY;
	};

	// The restitution and friction getters and setters both colliders share; `type` is the collider's shape type.
	namespace Collider2DSurface
	{
		float GetRestitution(const ComponentBase& collider, b2Shape::Type type, float stored);
		float GetFriction(const ComponentBase& collider, b2Shape::Type type, bool hasFriction, float stored);
		void SetRestitution(ComponentBase& collider, const char* colliderName, b2Shape::Type type, float& stored,
		                    float restitution);
		void SetFriction(ComponentBase& collider, const char* colliderName, b2Shape::Type type, bool& hasFriction,
		                 float& stored, float friction);
	} // namespace Collider2DSurface
} // namespace Vorn
