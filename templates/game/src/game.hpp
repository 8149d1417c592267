#pragma once

#include <vorn/engine.hpp>
#include <vorn/memory/safeptr.hpp>

namespace Vorn
{
	class Entity;
	class World;
} // namespace Vorn

// The game: a camera over a floor under the default sky, a spinning cube, a score and, on Space, a click and a burst
// of particles. The engine owns it; the launcher creates it through CreateGame below.
class @NAME@Game : public Vorn::IGame
{
public:
	// Degrees a second the cube turns about its vertical axis.
	static constexpr float SPIN_DEGREES_PER_SECOND = 45.0f;
	// Particles in one burst.
	static constexpr int BURST_SIZE = 40;

	void RegisterEngine(Vorn::Engine* engine) override;
	void Init() override;
	void Deinit() override;

	// The spinning cube, and the entity whose particles burst; null once they are gone.
	Vorn::Entity* GetSpinner() const { return Spinner.Get(); }
	Vorn::Entity* GetBurst() const { return Burst.Get(); }
	int GetScore() const { return Score; }

private:
	// The game's one update phase: turns the cube, and on Space scores, clicks and bursts.
	void Update(Vorn::World* world);

	Vorn::Engine* GameEngine = nullptr;
	Vorn::SafePtr<Vorn::Entity> Spinner;
	Vorn::SafePtr<Vorn::Entity> Burst;
	Vorn::SafePtr<Vorn::Entity> ScoreText;
	float SpinDegrees = 0.0f;
	int Score = 0;
};

// The game library's only entry point, looked up by name by the launcher. The caller owns the result.
extern "C" Vorn::IGame* CreateGame();
