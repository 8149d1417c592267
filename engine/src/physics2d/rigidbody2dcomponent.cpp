/*
 * Owns a Box2D body, created at construction in the world's Physics2DWorldComponent, and a fixture
 * that EnsureInit makes from a sibling box or circle collider. Each frame the physics phase calls
 * PushTransformToBody and EnsureInit before stepping, then PullTransformFromBody after. The
 * write-back cache lets the push and pull skip entities nobody touched. Setters check their input
 * and log and ignore non-finite values. The Collider2DSurface functions shared by both colliders
 * work on the fixture when one of their shape type exists and on the collider's stored values
 * otherwise.
 */
#include "physics2d/rigidbody2dcomponent.hpp"

#include "ecs/entitytransform.hpp"
#include "ecs/world.hpp"
#include "math/quaternion.hpp"
#include "physics2d/box2dcollidercomponent.hpp"
#include "physics2d/circle2dcollidercomponent.hpp"
#include "physics2d/physics2dimpl.hpp"
#include "physics2d/physics2dworldcomponent.hpp"
#include "utils/check.hpp"
#include "utils/console.hpp"

#include <cmath>
#include <cstdint>

VORN_DEFINE_COMPONENT_TYPE(Vorn::RigidBody2DComponent);

namespace Vorn
{
	namespace
	{
		b2BodyType ToBox2DType(eRigidBody2DType type)
		{
			switch (type)
			{
			case eRigidBody2DType::STATIC:
				return b2_staticBody;
			case eRigidBody2DType::KINEMATIC:
				return b2_kinematicBody;
			case eRigidBody2DType::DYNAMIC:
				return b2_dynamicBody;
			default:
				// Any value outside the three enumerators fails here.
				VORN_FAIL("Invalid body type");
			}
		}

		b2World& GetBox2DWorld(World* world)
		{
			return world->GetWorldComponent<Physics2DWorldComponent>()->GetImplData().Box2DWorld;
		}
	} // namespace

	RigidBody2DComponent::RigidBody2DComponent(World* world, eRigidBody2DType type)
	    : OwnerWorld(world), BodyType(type), ImplData(new RigidBody2DData())
	{
		ImplData->BodyDef.type = ToBox2DType(type);
		// The world must already have a Physics2DWorldComponent. The body exists from
		// construction, so velocity and force calls work at once, but it has no fixture and
		// collides with nothing until EnsureInit finds a collider.
		ImplData->Body = GetBox2DWorld(world).CreateBody(&ImplData->BodyDef);
		VORN_CHECK(ImplData->Body != nullptr, "Body failed to create!");
		// Fixtures are made from copies of this definition, which keep this address; the contact
		// listener turns it back into the component.
		ImplData->FixtureDef.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
	}

	RigidBody2DComponent::RigidBody2DComponent(World* world, eRigidBody2DType type, float density, float friction)
	    : RigidBody2DComponent(world, type)
	{
		ImplData->FixtureDef.density = density;
		ImplData->FixtureDef.friction = friction;
	}

	RigidBody2DComponent::RigidBody2DComponent(World* world, eRigidBody2DType type, RigidBody2DSensorTag)
	    : RigidBody2DComponent(world, type)
	{
		ImplData->FixtureDef.isSensor = true;
	}

	// Destroying the body also destroys its fixture; Box2D reports the ends of its contacts now,
	// outside a step, and the world component keeps them pending.
	RigidBody2DComponent::~RigidBody2DComponent() { GetBox2DWorld(OwnerWorld).DestroyBody(ImplData->Body); }

	bool RigidBody2DComponent::IsFiniteInput(const char* what, float x, float y) const
	{
		if (std::isfinite(x) && std::isfinite(y))
			return true;
		// The message names the owner entity, so these checks need the component to be attached.
		gConsole.LogError("RigidBody2DComponent of entity {}: refused a non-finite {} ({}, {}); the body keeps its "
		                  "last valid state",
		                  GetOwner()->GetID().ToString(), what, x, y);
		return false;
	}

	void RigidBody2DComponent::ApplyForceToCenter(const Vector& force)
	{
		// The wake flag is true, so a sleeping body is woken by the force.
		if (IsFiniteInput("force", force.x, force.y))
			ImplData->Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
	}

	void RigidBody2DComponent::ApplyImpulseToCenter(const Vector& impulse)
	{
		if (IsFiniteInput("impulse", impulse.x, impulse.y))
			ImplData->Body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
	}

	void RigidBody2DComponent::SetLinearDamping(float damping)
	{
		if (IsFiniteInput("linear damping", damping))
			ImplData->Body->SetLinearDamping(damping);
	}

	void RigidBody2DComponent::SetAngularDamping(float damping)
	{
		if (IsFiniteInput("angular damping", damping))
			ImplData->Body->SetAngularDamping(damping);
	}

	void RigidBody2DComponent::SetFixedRotation(bool isFixed) { ImplData->Body->SetFixedRotation(isFixed); }

	void RigidBody2DComponent::SetDensity(float density)
	{
		if (!IsFiniteInput("density", density))
			return;
		// Zero passes; only negative values are refused here.
		if (density < 0.0f)
		{
			gConsole.LogError("RigidBody2DComponent of entity {}: refused the negative density {}",
			                  GetOwner()->GetID().ToString(), density);
			return;
		}
		// Before the fixture exists, the value goes into the definition that EnsureInit copies.
		if (ImplData->Fixture)
			ImplData->Fixture->SetDensity(density);
		else
			ImplData->FixtureDef.density = density;
	}

	float RigidBody2DComponent::GetDensity() const
	{
		return ImplData->Fixture ? ImplData->Fixture->GetDensity() : ImplData->FixtureDef.density;
	}

	Vector RigidBody2DComponent::GetLinearVelocity() const
	{
		const b2Vec2& velocity = ImplData->Body->GetLinearVelocity();
		return Vector(velocity.x, velocity.y, 0.0f, 1.0f);
	}

	void RigidBody2DComponent::SetLinearVelocity(const Vector& velocity)
	{
		if (IsFiniteInput("linear velocity", velocity.x, velocity.y))
			ImplData->Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
	}

	float RigidBody2DComponent::GetAngularVelocity() const { return ImplData->Body->GetAngularVelocity(); }

	void RigidBody2DComponent::SetAngularVelocity(float velocity)
	{
		if (IsFiniteInput("angular velocity", velocity))
			ImplData->Body->SetAngularVelocity(velocity);
	}

	// Uses global values and skips the cache check, so the body is teleported to the entity at
	// once, whatever the root's state.
	void RigidBody2DComponent::UpdatePosition() { PushTransformToBody(false); }

	void RigidBody2DComponent::PushTransformToBody(bool isRootAligned)
	{
		VORN_CHECK(GetOwner()->IsChildOfRoot(), "Physics cannot be applied to child entity");
		const EntityTransform& transform = GetTransform();
		const Vector& translation = isRootAligned ? transform.GetLocalTranslation() : transform.GetGlobalTranslation();
		const Quaternion& rotation = isRootAligned ? transform.GetLocalRotation() : transform.GetGlobalRotation();
		// Untouched since the last write-back: the body is where the entity is.
		if (isRootAligned && ImplData->HasWrittenState &&
		    transform.HoldsExactly(ImplData->WrittenTranslation, ImplData->WrittenRotation))
			return;

		// Only the Z Euler angle reaches Box2D; rotation about X and Y is not simulated.
		const float angle = rotation.ToEulerAngles().Z.AsRadians();
		if (!IsFiniteInput("position", translation.x, translation.y) || !IsFiniteInput("angle", angle))
			return;
		ImplData->Body->SetTransform(b2Vec2(translation.x, translation.y), angle);
	}

	void RigidBody2DComponent::PullTransformFromBody(bool isRootAligned)
	{
		const b2Body& body = *ImplData->Body;
		EntityTransform& transform = GetTransform();
		const Vector& translation = isRootAligned ? transform.GetLocalTranslation() : transform.GetGlobalTranslation();
		const Quaternion& rotation = isRootAligned ? transform.GetLocalRotation() : transform.GetGlobalRotation();

		float z = translation.z;
		// Reuses the X and Y angles saved at the last write-back when the entity still holds the
		// written values, so the rotation is not decomposed again.
		EulerAngles angles(ImplData->WrittenAngleX, ImplData->WrittenAngleY, Angle());
		if (!isRootAligned || !ImplData->HasWrittenState ||
		    !transform.HoldsExactly(ImplData->WrittenTranslation, ImplData->WrittenRotation))
			angles = rotation.ToEulerAngles();
		// The global setters work from the current values, so a non-finite transform the body refused is cleared
		// first; the entity then takes the body's state.
		if (!std::isfinite(translation.x) || !std::isfinite(translation.y) || !std::isfinite(z))
		{
			transform.SetLocalTranslation(Vector(0.0f, 0.0f, 0.0f));
			// A finite z is kept, otherwise it becomes 0; x and y come from the body anyway.
			z = std::isfinite(z) ? z : 0.0f;
		}
		if (!std::isfinite(angles.X.AsRadians()) || !std::isfinite(angles.Y.AsRadians()) ||
		    !std::isfinite(angles.Z.AsRadians()))
		{
			transform.SetLocalRotation(Quaternion());
			angles = EulerAngles();
		}

		// Only x, y and the Z angle are simulated; z and the other two angles stay as the entity had them.
		const Vector newTranslation(body.GetPosition().x, body.GetPosition().y, z);
		// For example, saved X and Y angles of 0.3 and 0 with a body angle of 1.2 rad give
		// EulerAngles(0.3, 0, 1.2).
		const Quaternion newRotation(EulerAngles(angles.X, angles.Y, Angle::FromRadians(body.GetAngle())));
		// Under a moved root the globals are written and the cache is dropped, since it holds
		// local values, so the next aligned frame decomposes the rotation afresh.
		if (!isRootAligned)
		{
			transform.SetGlobalTranslation(newTranslation);
			transform.SetGlobalRotation(newRotation);
			ImplData->HasWrittenState = false;
			return;
		}
		transform.SetLocalTranslation(newTranslation);
		transform.SetLocalRotation(newRotation);
		ImplData->HasWrittenState = true;
		// The values are read back after setting, so the later exact comparison is against what
		// the transform actually holds.
		ImplData->WrittenTranslation = transform.GetLocalTranslation();
		ImplData->WrittenRotation = transform.GetLocalRotation();
		ImplData->WrittenAngleX = angles.X;
		ImplData->WrittenAngleY = angles.Y;
	}

	void RigidBody2DComponent::DebugPrintInfo() const
	{
		const b2Vec2& position = ImplData->Body->GetPosition();
		gConsole.LogInfo("{} {} {}", position.x, position.y, ImplData->Body->GetAngle());
	}

	void RigidBody2DComponent::EnsureInit()
	{
		// The fixture is made once; later surface changes reach it through Collider2DSurface, but
		// SetSize changes only the collider's shape.
		if (ImplData->Fixture)
			return;

		// The collider's surface goes into a copy: the body's own friction stays for a collider that sets none.
		b2FixtureDef fixtureDef = ImplData->FixtureDef;
		// One generic lambda serves both collider types: each has Restitution, HasFriction and
		// Friction, which this class can read as their friend.
		const auto takeSurface = [&fixtureDef](const auto& collider)
		{
			fixtureDef.shape = collider.GetShape();
			fixtureDef.restitution = collider.Restitution;
			if (collider.HasFriction)
				fixtureDef.friction = collider.Friction;
		};
		// When both colliders are present, the box is used.
		if (const Box2DColliderComponent* box = GetSibling<Box2DColliderComponent>())
			takeSurface(*box);
		else if (const Circle2DColliderComponent* circle = GetSibling<Circle2DColliderComponent>())
			takeSurface(*circle);
		// Logged only when the search starts failing; EnsureInit runs every phase, so a collider
		// added later still gets its fixture.
		if (ImplData->NoColliderLog.Begins(!fixtureDef.shape))
			gConsole.LogError("There is no collider on rigidbody!");
		if (!fixtureDef.shape)
			return;

		ImplData->FixtureDef.shape = fixtureDef.shape;
		ImplData->OwnerID = GetOwner()->GetID();
		ImplData->Fixture = ImplData->Body->CreateFixture(&fixtureDef);
		VORN_CHECK(ImplData->Fixture != nullptr, "Fixture failed to create!");
	}

	namespace Collider2DSurface
	{
		namespace
		{
			bool IsValid(const ComponentBase& collider, const char* colliderName, const char* what, float value)
			{
				if (std::isfinite(value) && value >= 0.0f)
					return true;
				// A collider not yet attached is logged as "none", since GetOwner would fail its
				// check.
				const String owner = collider.HasOwner() ? collider.GetOwner()->GetID().ToString() : String("none");
				gConsole.LogError("{} of entity {}: refused the {} {}; it must be finite and not negative",
				                  colliderName, owner, what, value);
				return false;
			}

			b2Fixture* FindFixture(const ComponentBase& collider, b2Shape::Type type)
			{
				if (!collider.HasOwner())
					return nullptr;
				const RigidBody2DComponent* body = collider.GetSibling<RigidBody2DComponent>();
				b2Fixture* fixture = body ? body->GetImplData().Fixture : nullptr;
				// The type must match: a circle collider beside a fixture made from a box leaves
				// that fixture alone and works on its stored value.
				return fixture && fixture->GetType() == type ? fixture : nullptr;
			}

			// Box2D mixes the two fixtures' values when a contact begins; contacts already there mix them again.
			void RefreshContacts(b2Fixture& fixture)
			{
				for (b2ContactEdge* edge = fixture.GetBody()->GetContactList(); edge; edge = edge->next)
				{
					edge->contact->ResetRestitution();
					edge->contact->ResetFriction();
				}
			}
		} // namespace

		float GetRestitution(const ComponentBase& collider, b2Shape::Type type, float stored)
		{
			const b2Fixture* fixture = FindFixture(collider, type);
			return fixture ? fixture->GetRestitution() : stored;
		}

		float GetFriction(const ComponentBase& collider, b2Shape::Type type, bool hasFriction, float stored)
		{
			if (const b2Fixture* fixture = FindFixture(collider, type))
				return fixture->GetFriction();
			if (hasFriction)
				return stored;
			// The friction the body would make the fixture with.
			const RigidBody2DComponent* body =
			    collider.HasOwner() ? collider.GetSibling<RigidBody2DComponent>() : nullptr;
			// Without a sibling body, a fresh b2FixtureDef's friction is given.
			return body ? body->GetImplData().FixtureDef.friction : b2FixtureDef().friction;
		}

		void SetRestitution(ComponentBase& collider, const char* colliderName, b2Shape::Type type, float& stored,
		                    float restitution)
		{
			if (!IsValid(collider, colliderName, "restitution", restitution))
				return;
			// Stored even when no fixture exists yet, so a fixture EnsureInit makes later starts
			// with this value.
			stored = restitution;
			if (b2Fixture* fixture = FindFixture(collider, type))
			{
				fixture->SetRestitution(restitution);
				RefreshContacts(*fixture);
			}
		}

		void SetFriction(ComponentBase& collider, const char* colliderName, b2Shape::Type type, bool& hasFriction,
		                 float& stored, float friction)
		{
			if (!IsValid(collider, colliderName, "friction", friction))
				return;
			// Marks the friction as set, so EnsureInit then uses it in place of the body's own.
			hasFriction = true;
			stored = friction;
			if (b2Fixture* fixture = FindFixture(collider, type))
			{
				fixture->SetFriction(friction);
				RefreshContacts(*fixture);
			}
		}
	} // namespace Collider2DSurface
} // namespace Vorn
