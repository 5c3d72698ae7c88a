# Helpers shared by every layer's CMakeLists.

# With QUILLBOX_FUZZ every library is built with libFuzzer's coverage instrumentation (but
# without its main), so that the fuzzers are guided by the code under test and not only by
# their own small source.
if(QUILLBOX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# quillbox_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(quillbox_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(ARG_PUBLIC_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})
  endif()
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
endfunction()

# quillbox_test(name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable; every test case becomes a CTest test.
function(quillbox_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUILLBOX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUILLBOX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # An end-to-end test runs an X server, a window manager and the program besides itself, and
  # waits on real windows: it counts as three processors, so that a parallel run leaves each
  # one the CPU its waits were measured with.
  set(properties PROCESSORS 1)
  if("e2e" IN_LIST ARG_LABELS)
    set(properties PROCESSORS 3)
  endif()
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# quillbox_benchmark(name SOURCES ... LIBS ...)
function(quillbox_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE QUILLBOX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QUILLBOX_BENCHMARKS ${name})
endfunction()

# quillbox_fuzzer(name SOURCES ... LIBS ... CORPUS dir)
# With QUILLBOX_FUZZ the target is a libFuzzer binary; otherwise it is linked with
# fuzz/replay_main.cpp and a CTest test replays every file of the seed corpus.
function(quillbox_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(QUILLBOX_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(QUILLBOX_TESTS)
      add_test(NAME ${name}.replay COMMAND ${name} ${ARG_CORPUS})
      set_tests_properties(${name}.replay PROPERTIES LABELS fuzz)
    endif()
  endif()
endfunction()
