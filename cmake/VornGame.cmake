include_guard(GLOBAL)

# vorn_add_game(<target> SOURCES <file>... [ASSETS <folder>])
#
# Builds the game plug-in <target> (a module that exports `extern "C" Vorn::IGame* CreateGame()`) and lays out its run
# folder, <build>/<target>-run/: the plug-in, a copy of the ASSETS folder as Res/ (copied again at every build) and the
# AssetsPathConfig.json that points the launcher at them, at the package's device plug-in and at its engine assets.
# `cmake --build <build> --target run_<target>` builds and starts the game there (under xvfb-run when there is no
# display).
function(vorn_add_game target)
  cmake_parse_arguments(ARG "" "ASSETS" "SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "vorn_add_game(${target}): no SOURCES given")
  endif()
  set(runFolder ${CMAKE_CURRENT_BINARY_DIR}/${target}-run)

  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE Vorn::Engine)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${runFolder} PREFIX "lib")

  if(ARG_ASSETS)
    get_filename_component(assets ${ARG_ASSETS} ABSOLUTE)
    add_custom_target(${target}_assets ALL
      COMMAND ${CMAKE_COMMAND} -E make_directory ${runFolder}/Res
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${assets} ${runFolder}/Res
      COMMENT "Copying the assets of ${target}"
      VERBATIM)
  else()
    add_custom_target(${target}_assets ALL COMMAND ${CMAKE_COMMAND} -E make_directory ${runFolder}/Res VERBATIM)
  endif()
  add_dependencies(${target} ${target}_assets)

  # The engine rewrites this file at every start with the same content.
  file(GENERATE OUTPUT ${runFolder}/AssetsPathConfig.json CONTENT "{
    \"EngineAssetsPath\": \"${VORN_ENGINE_ASSETS_DIR}/\",
    \"GameAssetsPath\": \"./Res/\",
    \"RenderingDeviceLibPath\": \"$<TARGET_FILE:Vorn::RenderingDevice>\",
    \"GameLibPath\": \"./$<TARGET_FILE_NAME:${target}>\"
}
")

  # Without a display (a server, a container) the launcher runs under Xvfb, as `vorn.sh run` does.
  add_custom_target(run_${target}
    COMMAND sh -c "if [ -z \"$DISPLAY\" ] && command -v xvfb-run > /dev/null; then exec xvfb-run -a -s '-screen 0 1280x720x24' \"$0\"; else exec \"$0\"; fi"
            $<TARGET_FILE:Vorn::Standalone>
    WORKING_DIRECTORY ${runFolder}
    DEPENDS ${target}
    USES_TERMINAL
    VERBATIM
    COMMENT "Running ${target}")
endfunction()
