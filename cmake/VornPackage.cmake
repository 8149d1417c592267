# Install rules and the CMake package a game outside the tree finds with find_package(Vorn): the launcher, the
# libraries, the OpenGL device plug-in, the public headers under include/vorn/, the engine assets under share/vorn/ and
# lib/cmake/Vorn/. The same package is written into the build tree, so -DVorn_DIR=<build> works without installing.
include(CMakePackageConfigHelpers)

set(VORN_INSTALL_CMAKE_DIR lib/cmake/Vorn)

# The headers as <vorn/...> in the build tree: one link per top-level entry of the source folders (their names do not
# overlap).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include/vorn)
foreach(folder core/src engine/src engine/testing/src)
  file(GLOB entries RELATIVE ${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_SOURCE_DIR}/${folder}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}/${entry} OR entry MATCHES "\\.hpp$")
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${entry} ${CMAKE_BINARY_DIR}/include/vorn/${entry} SYMBOLIC)
    endif()
  endforeach()
endforeach()

set_target_properties(VornStandalone PROPERTIES EXPORT_NAME Standalone)
set_target_properties(vornrenderingdevice PROPERTIES EXPORT_NAME RenderingDevice)
install(TARGETS VornCore VornEngine VornTesting VornStandalone vornrenderingdevice
  EXPORT VornTargets
  RUNTIME DESTINATION bin
  LIBRARY DESTINATION lib
  ARCHIVE DESTINATION lib)

# The records that hold Box2D's and Bullet's types are the only headers that include a library's header; only the
# engine's sources use them.
install(DIRECTORY core/src/ engine/src/ engine/testing/src/
  DESTINATION include/vorn
  FILES_MATCHING PATTERN "*.hpp"
  PATTERN "physics2dimpl.hpp" EXCLUDE
  PATTERN "physics2dcontactlistener.hpp" EXCLUDE
  PATTERN "physics3dimpl.hpp" EXCLUDE)

# Inside the tree the headers include each other by their paths under src/ ("ecs/world.hpp"). Installed, those
# includes become <vorn/ecs/world.hpp>, so only include/ is on a game's path and neither a game's header nor the
# engine's can take the other's place.
install(CODE [[
  file(GLOB_RECURSE vornHeaders "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/include/vorn/*.hpp")
  foreach(header IN LISTS vornHeaders)
    file(READ "${header}" text)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "#include <vorn/\\1>" text "${text}")
    file(WRITE "${header}" "${text}")
  endforeach()
]])

# The engine assets as the build lays them out (shaders, font, starter assets), without what a run wrote there.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Engine/Res/
  DESTINATION share/vorn
  PATTERN "Configs" EXCLUDE
  PATTERN "README.md" EXCLUDE)
# The debug config with its defaults, written exactly as the engine writes it: the engine reads it at every start and
# leaves a file that already holds its settings alone, so a game runs from a read-only install without a write.
install(CODE [[
  file(WRITE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/vorn/Configs/DebugConfig.json" "{\n    \"DisplayFPS\": true\n}\n")
]])

install(EXPORT VornTargets NAMESPACE Vorn:: DESTINATION ${VORN_INSTALL_CMAKE_DIR})
export(EXPORT VornTargets NAMESPACE Vorn:: FILE ${CMAKE_BINARY_DIR}/VornTargets.cmake)

write_basic_package_version_file(${CMAKE_BINARY_DIR}/VornConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)

# Installed: every path is found from the config file's own folder, so the prefix can be moved.
set(VORN_CONFIG_ENGINE_ASSETS "\${_vorn_prefix}/share/vorn")
set(VORN_CONFIG_PREFIX_CODE "get_filename_component(_vorn_prefix \"\${CMAKE_CURRENT_LIST_DIR}/../../..\" ABSOLUTE)")
configure_file(cmake/VornConfig.cmake.in ${CMAKE_BINARY_DIR}/install-config/VornConfig.cmake @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install-config/VornConfig.cmake ${CMAKE_BINARY_DIR}/VornConfigVersion.cmake
              cmake/VornGame.cmake
  DESTINATION ${VORN_INSTALL_CMAKE_DIR})

# Build tree: the engine assets the build lays out.
set(VORN_CONFIG_ENGINE_ASSETS "${CMAKE_BINARY_DIR}/Engine/Res")
set(VORN_CONFIG_PREFIX_CODE "")
configure_file(cmake/VornConfig.cmake.in ${CMAKE_BINARY_DIR}/VornConfig.cmake @ONLY)
configure_file(cmake/VornGame.cmake ${CMAKE_BINARY_DIR}/VornGame.cmake COPYONLY)
