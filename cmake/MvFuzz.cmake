include_guard(GLOBAL)

# libFuzzer targets. The main build may use gcc, so a fuzz target is built
# aside with clang (when one with libFuzzer is at hand) straight from the
# sources it fuzzes, and ctest runs it briefly on a seed corpus that a test
# of the main build writes first.

# Sets MV_CLANGXX and MV_CLANG_HAS_LIBFUZZER (cached; probed once).
function(mv_probe_libfuzzer)
  find_program(MV_CLANGXX NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
  if(MV_CLANGXX AND NOT DEFINED MV_CLANG_HAS_LIBFUZZER)
    set(probe ${CMAKE_BINARY_DIR}/fuzz_probe)
    file(WRITE ${probe}.cpp
      "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
    execute_process(COMMAND ${MV_CLANGXX} -fsanitize=fuzzer ${probe}.cpp -o ${probe}
                    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
      set(MV_CLANG_HAS_LIBFUZZER ON CACHE INTERNAL "clang links -fsanitize=fuzzer")
    else()
      set(MV_CLANG_HAS_LIBFUZZER OFF CACHE INTERNAL "clang links -fsanitize=fuzzer")
    endif()
  endif()
endfunction()

# mv_platform_file_sources(<var>)
# Sets <var> to the platform layer's files behind every whole-file read and
# write, by full path.
function(mv_platform_file_sources var)
  set(files fileio.cpp atomic_file.cpp in_place_write.cpp save_target.cpp write_steps.cpp)
  list(TRANSFORM files PREPEND ${CMAKE_SOURCE_DIR}/platform/)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# mv_fuzz_sources(<var> [LIBRARIES <target> ...] [FILE_IO] [PLATFORM <file> ...]
#                 [FILES <path> ...])
# Sets <var> to what a fuzz target compiles: every source of the LIBRARIES,
# with FILE_IO the platform layer's whole-file reads and writes, the
# platform layer's files named in PLATFORM, and the further FILES.
function(mv_fuzz_sources var)
  cmake_parse_arguments(ARG "FILE_IO" "" "LIBRARIES;PLATFORM;FILES" ${ARGN})
  set(out)
  foreach(library IN LISTS ARG_LIBRARIES)
    get_target_property(sources ${library} SOURCES)
    get_target_property(dir ${library} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${dir}/)
    list(APPEND out ${sources})
  endforeach()
  list(TRANSFORM ARG_PLATFORM PREPEND ${CMAKE_SOURCE_DIR}/platform/)
  list(APPEND out ${ARG_PLATFORM} ${ARG_FILES})
  if(ARG_FILE_IO)
    mv_platform_file_sources(file_io)
    list(APPEND out ${file_io})
  endif()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# mv_fuzz_seed_tests(<name> SEEDER <source> ... [SEEDER_ARGS ...] [SEEDER_LIBS ...]
#                    ENTRY <source> ... [ENTRY_LIBS ...] [REGRESSIONS <folder>])
# The ctests <name>_seeds, which writes the seed corpus (the fixture
# <name>_corpus; the seeder gets its folder, then SEEDER_ARGS), and
# <name>_replay, which runs the fuzz entry once on every seed, and on every
# kept input in the folder REGRESSIONS when it exists (inputs that once found
# a fault), under this build's own sanitizers, with or without libFuzzer.
function(mv_fuzz_seed_tests name)
  cmake_parse_arguments(ARG "" "REGRESSIONS" "SEEDER;ENTRY;SEEDER_ARGS;SEEDER_LIBS;ENTRY_LIBS" ${ARGN})
  set(seeds ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds)
  add_executable(${name}_seeds ${ARG_SEEDER})
  target_link_libraries(${name}_seeds PRIVATE ${ARG_SEEDER_LIBS})
  add_executable(${name}_replay ${ARG_ENTRY} ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARG_ENTRY_LIBS})
  set_target_properties(${name}_seeds ${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name}_seeds COMMAND ${name}_seeds ${seeds} ${ARG_SEEDER_ARGS})
  set_tests_properties(${name}_seeds PROPERTIES FIXTURES_SETUP ${name}_corpus)
  set(kept)
  if(ARG_REGRESSIONS AND EXISTS ${ARG_REGRESSIONS})
    set(kept ${ARG_REGRESSIONS})
  endif()
  set_property(GLOBAL PROPERTY MV_FUZZ_${name}_KEPT ${kept})
  set_property(GLOBAL PROPERTY MV_FUZZ_${name}_SEEDS ${seeds})
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${seeds} ${kept})
  set_tests_properties(${name}_replay PROPERTIES FIXTURES_REQUIRED ${name}_corpus
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# mv_libfuzzer_test(<name> SOURCES ... INCLUDES ... [QT <component> ...]
#                   SECONDS <n>)
# Builds tests/<name> with clang, ASan and UBSan, and adds the ctest <name>
# that fuzzes for SECONDS from the seeds of mv_fuzz_seed_tests(<name>) and
# its kept inputs; new inputs go to a corpus kept in the build folder,
# crashes to <name>_artifacts/. QT names the Qt 6 components the sources use.
# The targets are made once every folder is read: each source is compiled
# once for all of them, one object per source, so the build runs them side
# by side and follows their headers. Nothing happens without libFuzzer.
function(mv_libfuzzer_test name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;INCLUDES;QT" ${ARGN})
  mv_probe_libfuzzer()
  if(NOT MV_CLANG_HAS_LIBFUZZER)
    message(STATUS "${name} skipped: no clang++ with libFuzzer (the seed replay still runs)")
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY MV_FUZZ_TARGETS ${name})
  set_property(GLOBAL PROPERTY MV_FUZZ_${name}_SOURCES ${ARG_SOURCES})
  set_property(GLOBAL PROPERTY MV_FUZZ_${name}_QT ${ARG_QT})
  set_property(GLOBAL PROPERTY MV_FUZZ_${name}_SECONDS ${ARG_SECONDS})
  set_property(GLOBAL PROPERTY MV_FUZZ_${name}_DIR ${CMAKE_CURRENT_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY MV_FUZZ_INCLUDES ${ARG_INCLUDES})
  set_property(GLOBAL APPEND PROPERTY MV_FUZZ_QT ${ARG_QT})
  get_property(scheduled GLOBAL PROPERTY MV_FUZZ_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY MV_FUZZ_SCHEDULED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL mv_fuzz_make_targets)
  endif()
endfunction()

# The fuzz targets asked for, made at the end of the top folder: every
# source one object (the union of the targets' include folders serves them
# all), then each target linked from its objects. Every command belongs to
# the one target fuzz_targets: Make copies a command into each target that
# needs its output and runs the copies side by side, so an object shared by
# two targets would be compiled twice at once. `--target <name>` builds them all.
function(mv_fuzz_make_targets)
  get_property(targets GLOBAL PROPERTY MV_FUZZ_TARGETS)
  get_property(includes GLOBAL PROPERTY MV_FUZZ_INCLUDES)
  get_property(qt GLOBAL PROPERTY MV_FUZZ_QT)
  list(REMOVE_DUPLICATES includes)
  list(REMOVE_DUPLICATES qt)
  list(TRANSFORM includes PREPEND -I)
  set(flags -std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fPIC)
  foreach(component IN LISTS qt)
    find_package(Qt6 REQUIRED COMPONENTS ${component})
    get_target_property(dirs Qt6::${component} INTERFACE_INCLUDE_DIRECTORIES)
    list(TRANSFORM dirs PREPEND -I)
    list(APPEND flags ${dirs})
  endforeach()
  set(made)
  set(fuzzers)
  foreach(name IN LISTS targets)
    get_property(sources GLOBAL PROPERTY MV_FUZZ_${name}_SOURCES)
    get_property(components GLOBAL PROPERTY MV_FUZZ_${name}_QT)
    get_property(seconds GLOBAL PROPERTY MV_FUZZ_${name}_SECONDS)
    get_property(dir GLOBAL PROPERTY MV_FUZZ_${name}_DIR)
    get_property(seeds GLOBAL PROPERTY MV_FUZZ_${name}_SEEDS)
    get_property(kept GLOBAL PROPERTY MV_FUZZ_${name}_KEPT)
    set(objects)
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
      set(object ${CMAKE_BINARY_DIR}/fuzz_objects/${relative}.o)
      if(NOT object IN_LIST made)
        # Ninja makes an output's folder, Make does not.
        get_filename_component(object_dir ${object} DIRECTORY)
        add_custom_command(OUTPUT ${object}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
          COMMAND ${MV_CLANGXX} ${flags} ${includes} -MD -MF ${object}.d -c ${source} -o ${object}
          DEPENDS ${source}
          DEPFILE ${object}.d
          COMMENT "Compiling ${relative} for the fuzz targets"
          COMMAND_EXPAND_LISTS
          VERBATIM)
        list(APPEND made ${object})
      endif()
      list(APPEND objects ${object})
    endforeach()
    set(libs)
    foreach(component IN LISTS components)
      list(APPEND libs $<TARGET_FILE:Qt6::${component}>)
    endforeach()
    set(fuzzer ${CMAKE_BINARY_DIR}/tests/${name})
    add_custom_command(OUTPUT ${fuzzer}
      COMMAND ${MV_CLANGXX} -fsanitize=fuzzer,address,undefined ${objects} ${libs} -pthread -ldl -o ${fuzzer}
      DEPENDS ${objects}
      COMMENT "Linking the fuzz target ${name}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    list(APPEND fuzzers ${fuzzer})
    add_custom_target(${name})
    add_dependencies(${name} fuzz_targets)
    set(corpus ${dir}/${name}_corpus)
    set(artifacts ${dir}/${name}_artifacts)
    file(MAKE_DIRECTORY ${corpus} ${artifacts})
    add_test(NAME ${name}
      COMMAND ${fuzzer} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048
              -artifact_prefix=${artifacts}/ ${corpus} ${seeds} ${kept})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;QT_QPA_PLATFORM=offscreen")
  endforeach()
  add_custom_target(fuzz_targets ALL DEPENDS ${fuzzers})
endfunction()
