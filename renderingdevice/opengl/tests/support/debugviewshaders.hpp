#pragma once

#include <string>

// Shader files of debug views no renderer loads: only the tests that check the views draw with them.
inline bool IsDebugViewShader(const std::string& fileName) { return fileName.rfind("debugQuadLightCulling.", 0) == 0; }
