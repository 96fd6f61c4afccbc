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

# mv_fuzz_seed_tests(<name> SEEDER <source> [SEEDER_ARGS ...] [SEEDER_LIBS ...]
#                    ENTRY <source> [ENTRY_LIBS ...])
# The ctests <name>_seeds, which writes the seed corpus (the fixture
# <name>_corpus; the seeder gets its folder, then SEEDER_ARGS), and <name>_replay, which runs the fuzz entry once on every
# seed under this build's own sanitizers, with or without libFuzzer.
function(mv_fuzz_seed_tests name)
  cmake_parse_arguments(ARG "" "SEEDER;ENTRY" "SEEDER_ARGS;SEEDER_LIBS;ENTRY_LIBS" ${ARGN})
  set(seeds ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds)
  add_executable(${name}_seeds ${ARG_SEEDER})
  target_link_libraries(${name}_seeds PRIVATE ${ARG_SEEDER_LIBS})
  add_executable(${name}_replay ${ARG_ENTRY} ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARG_ENTRY_LIBS})
  set_target_properties(${name}_seeds ${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name}_seeds COMMAND ${name}_seeds ${seeds} ${ARG_SEEDER_ARGS})
  set_tests_properties(${name}_seeds PROPERTIES FIXTURES_SETUP ${name}_corpus)
  add_test(NAME ${name}_replay COMMAND ${name}_replay ${seeds})
  set_tests_properties(${name}_replay PROPERTIES FIXTURES_REQUIRED ${name}_corpus)
endfunction()

# mv_libfuzzer_test(<name> SOURCES ... [HEADERS ...] INCLUDES ... SECONDS <n>)
# Builds tests/<name> with clang, ASan and UBSan, and adds the ctest <name>
# that fuzzes for SECONDS from the seeds of mv_fuzz_seed_tests(<name>); new
# inputs go to a corpus kept in the build folder, crashes to
# <name>_artifacts/. Nothing happens without libFuzzer.
function(mv_libfuzzer_test name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;HEADERS;INCLUDES" ${ARGN})
  mv_probe_libfuzzer()
  if(NOT MV_CLANG_HAS_LIBFUZZER)
    message(STATUS "${name} skipped: no clang++ with libFuzzer (the seed replay still runs)")
    return()
  endif()
  set(fuzzer ${CMAKE_BINARY_DIR}/tests/${name})
  list(TRANSFORM ARG_INCLUDES PREPEND -I)
  add_custom_command(OUTPUT ${fuzzer}
    COMMAND ${MV_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined ${ARG_INCLUDES} ${ARG_SOURCES} -o ${fuzzer}
    DEPENDS ${ARG_SOURCES} ${ARG_HEADERS}
    COMMENT "Building the fuzz target ${name} with ${MV_CLANGXX}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${fuzzer})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(artifacts ${CMAKE_CURRENT_BINARY_DIR}/${name}_artifacts)
  file(MAKE_DIRECTORY ${corpus} ${artifacts})
  add_test(NAME ${name}
    COMMAND ${fuzzer} -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048
            -artifact_prefix=${artifacts}/ ${corpus} ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1")
endfunction()
