#pragma once

#include <string>

namespace Vorn::Testing
{
	// Routes gConsole into a string while alive and puts standard output back afterwards.
	class ConsoleCapture
	{
	public:
		ConsoleCapture();
		~ConsoleCapture();
		ConsoleCapture(const ConsoleCapture&) = delete;
		ConsoleCapture& operator=(const ConsoleCapture&) = delete;

		const std::string& GetText() const { return Text; }
		bool Contains(const std::string& text) const { return Text.find(text) != std::string::npos; }
		void Clear() { Text.clear(); }

	private:
		std::string Text;
	};
} // namespace Vorn::Testing
