# Helpers shared by every module's CMakeLists.txt.

# mv_shared_library(<name> SOURCES ... [PUBLIC_INCLUDE dir] [LIBS ...])
# A shared library in bin/, hidden symbols by default, RPATH $ORIGIN.
function(mv_shared_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_INCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/include ${ARG_PUBLIC_INCLUDE})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES BUILD_RPATH "\$ORIGIN" INSTALL_RPATH "\$ORIGIN")
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# mv_test(<name> SOURCES ... LIBS ...)
# A GoogleTest executable under tests/, its cases discovered when ctest runs.
function(mv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(TARGET mvtestsupport)
    target_link_libraries(${name} PRIVATE mvtestsupport)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    MV_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    MV_BIN_DIR="${MV_BIN_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# mv_screen_test_both_modes(<Suite.Name> <script>)
# A screen test of the program run twice, with a window manager and without
# one: <Suite.Name>_wm_UnderXvfb and <Suite.Name>_bare_UnderXvfb, the mode
# given to the script after the program. 77 means skipped.
function(mv_screen_test_both_modes name script)
  foreach(mode wm bare)
    add_test(NAME ${name}_${mode}_UnderXvfb
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/${script} $<TARGET_FILE:movra32> ${mode})
    set_tests_properties(${name}_${mode}_UnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
endfunction()

# mv_bench(<name> SOURCES ... LIBS ...)
function(mv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark ${OpenCV_LIBS})
  target_include_directories(${name} PRIVATE ${OpenCV_INCLUDE_DIRS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# mv_add_components(): adds every sub-folder of the current folder that has a
# CMakeLists.txt, in name order (the program's areas are made of such parts).
function(mv_add_components)
  file(GLOB components LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT components)
  foreach(component IN LISTS components)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${component}/CMakeLists.txt)
      add_subdirectory(${component})
    endif()
  endforeach()
endfunction()

# mv_needs_capture_libraries(<target>)
# The capture libraries the front ends load at run time from the program's
# folder: built before <target>, though nothing links them.
function(mv_needs_capture_libraries target)
  if("capture/board1" IN_LIST MV_MODULES)
    add_dependencies(${target} zephcap)
  endif()
  if("capture/board2dialog" IN_LIST MV_MODULES)
    add_dependencies(${target} qel9700api qel9700cap)
  endif()
endfunction()
