# Host tree: core tests (plain and with ASan+UBSan), benchmarks, fuzz targets.
enable_testing()

if(YOMIX_HAVE_GTEST AND YOMIX_CORE_TEST_SOURCES)
  add_executable(yomix_tests ${YOMIX_CORE_TEST_SOURCES})
  target_link_libraries(yomix_tests PRIVATE yomix_core gtest gmock gtest_main)
  # tests/data holds the hand-written word list the reading dictionary's tests compile.
  target_compile_definitions(yomix_tests PRIVATE YOMIX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  add_test(NAME core COMMAND yomix_tests)

  # The same suite once more with the address and undefined-behaviour sanitizers.
  set(YOMIX_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  yomix_core_library(yomix_core_asan)
  target_compile_options(yomix_core_asan PUBLIC ${YOMIX_SAN_FLAGS})
  target_link_options(yomix_core_asan PUBLIC ${YOMIX_SAN_FLAGS})
  add_executable(yomix_tests_asan ${YOMIX_CORE_TEST_SOURCES})
  target_link_libraries(yomix_tests_asan PRIVATE yomix_core_asan gtest gmock gtest_main)
  target_compile_definitions(yomix_tests_asan PRIVATE YOMIX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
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

# The reading dictionary YomixReadings.dic beside yomix-tool, compiled from
# the open dictionary that scripts/setup unpacks into the build tree. Rebuilt
# only when its sources or the generator change; without the sources the
# build goes on and the programs run without it.
set(YOMIX_JDIC_DIR ${CMAKE_SOURCE_DIR}/build/third-party/naist-jdic/usr/share/mecab/dic/naist-jdic-eucjp
    CACHE PATH "Folder of naist-jdic.csv and matrix.def")
add_executable(make_readings_dic ${CMAKE_SOURCE_DIR}/gen/make_readings_dic.cpp)
target_link_libraries(make_readings_dic PRIVATE yomix_core)
# The kanji table gives on readings to the kanji the word list lacks; the
# dictionary is built without it when it is missing.
set(YOMIX_KANJI_TABLE ${CMAKE_SOURCE_DIR}/build/third-party/unihan/Unihan_Readings.txt
    CACHE FILEPATH "Unihan_Readings.txt of the Unicode data")
if(EXISTS ${YOMIX_JDIC_DIR}/naist-jdic.csv AND EXISTS ${YOMIX_JDIC_DIR}/matrix.def)
  set(YOMIX_READINGS_DIC ${CMAKE_BINARY_DIR}/bin/YomixReadings.dic)
  set(YOMIX_KANJI_TABLE_INPUT)
  if(EXISTS ${YOMIX_KANJI_TABLE})
    set(YOMIX_KANJI_TABLE_INPUT ${YOMIX_KANJI_TABLE})
  else()
    message(STATUS "No ${YOMIX_KANJI_TABLE}: the reading dictionary goes without the kanji table")
  endif()
  add_custom_command(OUTPUT ${YOMIX_READINGS_DIC}
    COMMAND make_readings_dic ${YOMIX_JDIC_DIR}/naist-jdic.csv ${YOMIX_JDIC_DIR}/matrix.def ${YOMIX_READINGS_DIC}
            ${YOMIX_KANJI_TABLE_INPUT}
    DEPENDS make_readings_dic ${YOMIX_JDIC_DIR}/naist-jdic.csv ${YOMIX_JDIC_DIR}/matrix.def ${YOMIX_KANJI_TABLE_INPUT}
    COMMENT "Compiling the reading dictionary YomixReadings.dic"
    VERBATIM)
  add_custom_target(yomix_readings_dic ALL DEPENDS ${YOMIX_READINGS_DIC})
else()
  message(STATUS "No ${YOMIX_JDIC_DIR}/naist-jdic.csv: building without the reading dictionary")
endif()
