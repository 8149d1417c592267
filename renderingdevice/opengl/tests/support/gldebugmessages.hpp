#pragma once

#include "gldebugoutput.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

// Every device of the test programs logs the driver's debug messages, and an error message fails the test that made
// the call (see gldebugmessages.cpp). A test that raises messages on purpose collects them instead while one of
// these lives.
class CollectedGLDebugMessages
{
public:
	CollectedGLDebugMessages()
	    : Previous(Vorn::GLDebugOutput::SetHandler([this](const Vorn::GLDebugMessage& message)
	                                               { Messages.push_back(message); }))
	{
	}
	~CollectedGLDebugMessages() { Vorn::GLDebugOutput::SetHandler(Previous); }
	CollectedGLDebugMessages(const CollectedGLDebugMessages&) = delete;
	CollectedGLDebugMessages& operator=(const CollectedGLDebugMessages&) = delete;

	const std::vector<Vorn::GLDebugMessage>& GetMessages() const { return Messages; }

	std::vector<Vorn::GLDebugMessage> GetErrors() const
	{
		std::vector<Vorn::GLDebugMessage> errors;
		std::copy_if(Messages.begin(), Messages.end(), std::back_inserter(errors),
		             [](const Vorn::GLDebugMessage& message) { return message.Type == GL_DEBUG_TYPE_ERROR; });
		return errors;
	}

private:
	std::vector<Vorn::GLDebugMessage> Messages;
	Vorn::GLDebugOutput::Handler Previous;
};
