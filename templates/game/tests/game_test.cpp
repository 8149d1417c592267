// The game inside an engine with the headless device and a clock that moves only when the test says: no window, no
// GPU, no sound card. VORN_ENGINE_ASSETS_PATH and GAME_ASSETS_PATH come from CMakeLists.txt.
#include "game.hpp"

#include <vorn/ecs/world.hpp>
#include <vorn/particles/particlecomponent.hpp>
#include <vorn/testing/consolecapture.hpp>
#include <vorn/testing/gametestengine.hpp>
#include <vorn/text/screenspacetextcomponent.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Vorn;

namespace
{
	class @NAME@GameTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			auto game = std::make_unique<@NAME@Game>();
			Game = game.get();
			Test =
			    std::make_unique<Testing::GameTestEngine>(std::move(game), VORN_ENGINE_ASSETS_PATH, GAME_ASSETS_PATH);
			ASSERT_TRUE(Test->Init());
		}

		@NAME@Game* Game = nullptr;
		std::unique_ptr<Testing::GameTestEngine> Test;
	};

	// The angle of a rotation about +Y, in degrees from 0 to 360.
	float YawDegrees(const Quaternion& rotation)
	{
		const float degrees = 2.0f * std::atan2(rotation.y, rotation.w) * 180.0f / 3.14159265f;
		return std::fmod(degrees + 720.0f, 360.0f);
	}
} // namespace

TEST_F(@NAME@GameTest, CubeTurnsAtItsSpeedOverSixHundredFrames)
{
	Entity* cube = Game->GetSpinner();
	ASSERT_NE(cube, nullptr);
	const float startYaw = YawDegrees(cube->GetTransform().GetGlobalRotation());

	// 600 frames of 16 ms: 9.6 seconds, 432 degrees at 45 a second, which is 72 degrees past one whole turn.
	Test->RunFrames(600, 16);

	ASSERT_EQ(Game->GetSpinner(), cube);
	const float turned = std::fmod(YawDegrees(cube->GetTransform().GetGlobalRotation()) - startYaw + 360.0f, 360.0f);
	EXPECT_NEAR(turned, std::fmod(9.6f * @NAME@Game::SPIN_DEGREES_PER_SECOND, 360.0f), 0.5f);
}

TEST_F(@NAME@GameTest, SpaceScoresAndBurstsOncePerPress)
{
	Testing::ConsoleCapture log;
	Test->RunFrame();
	Test->PressKey(eKey::SPACE);
	Test->RunFrames(2); // held for two frames: one press
	Test->ReleaseKey(eKey::SPACE);
	Test->RunFrame();

	EXPECT_EQ(Game->GetScore(), 1);
	const ParticleEmitter* sparks = Game->GetBurst()->GetComponent<ParticleComponent>()->GetEmitter();
	EXPECT_EQ(sparks->GetInstancesCount(), static_cast<u64>(@NAME@Game::BURST_SIZE));

	Entity* scoreText = nullptr;
	for (Entity* entity : Test->GetWorld()->GetRoot()->GetChildren())
		if (entity->GetComponent<ScreenSpaceTextComponent>())
			scoreText = entity;
	ASSERT_NE(scoreText, nullptr);
	EXPECT_TRUE(scoreText->GetComponent<ScreenSpaceTextComponent>()->GetText().GetText().StartsWith("Score: 1"));

	// The click and every starter asset loaded: nothing was reported missing.
	EXPECT_FALSE(log.Contains("[ERROR]")) << log.GetText();
	EXPECT_FALSE(log.Contains("[WARNING]")) << log.GetText();
}
