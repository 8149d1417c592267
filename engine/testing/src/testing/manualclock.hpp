#pragma once

#include "defines.hpp"

namespace Vorn::Testing
{
	// Stands in for the engine's clock while alive, so time advances only when a test says so.
	class ManualClock
	{
	public:
		explicit ManualClock(Vorn::u64 startNanoseconds = 1'000'000'000);
		~ManualClock();
		ManualClock(const ManualClock&) = delete;
		ManualClock& operator=(const ManualClock&) = delete;

		void AdvanceMilliseconds(Vorn::u64 milliseconds) { Now += milliseconds * 1'000'000; }
		void AdvanceNanoseconds(Vorn::u64 nanoseconds) { Now += nanoseconds; }

	private:
		Vorn::u64 Now;
	};
} // namespace Vorn::Testing
