# Host tree: core tests (plain and with ASan+UBSan), benchmarks, fuzz targets.
enable_testing()

if(YOMIX_HAVE_GTEST AND YOMIX_CORE_TEST_SOURCES)
  add_executable(yomix_tests ${YOMIX_CORE_TEST_SOURCES})
  target_link_libraries(yomix_tests PRIVATE yomix_core gtest gmock gtest_main)
  add_test(NAME core COMMAND yomix_tests)

  # The same suite once more with the address and undefined-behaviour sanitizers.
  set(YOMIX_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  yomix_core_library(yomix_core_asan)
  target_compile_options(yomix_core_asan PUBLIC ${YOMIX_SAN_FLAGS})
  target_link_options(yomix_core_asan PUBLIC ${YOMIX_SAN_FLAGS})
  add_executable(yomix_tests_asan ${YOMIX_CORE_TEST_SOURCES})
  target_link_libraries(yomix_tests_asan PRIVATE yomix_core_asan gtest gmock gtest_main)
  add_test(NAME core_asan COMMAND yomix_tests_asan)
endif()

file(GLOB YOMIX_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
find_package(benchmark QUIET)
if(benchmark_FOUND AND YOMIX_BENCH_SOURCES)
  add_executable(yomix_bench ${YOMIX_BENCH_SOURCES})
  target_link_libraries(yomix_bench PRIVATE yomix_core benchmark::benchmark benchmark::benchmark_main)
endif()

# libFuzzer targets need clang; each fuzz/<name>.cpp becomes fuzz_<name>.
file(GLOB YOMIX_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND YOMIX_FUZZ_SOURCES)
  # Undefined behaviour ends the run as a crash, like a failed check.
  set(YOMIX_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
  yomix_core_library(yomix_core_fuzz)
  target_compile_options(yomix_core_fuzz PUBLIC ${YOMIX_FUZZ_FLAGS})
  foreach(src ${YOMIX_FUZZ_SOURCES})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(fuzz_${stem} ${src})
    target_link_libraries(fuzz_${stem} PRIVATE yomix_core_fuzz)
    target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  endforeach()
endif()
