# Windows tree: Yomix.exe, Yomix.dll, the core tests and the window tests.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# MinGW: no runtime DLLs beside the programs, and wide entry points
# (wWinMain, wmain). MSVC finds a wide entry point by itself.
if(MINGW)
  set(YOMIX_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
  set(YOMIX_WIDE_ENTRY -municode)
endif()

# tests/data (the reading dictionary's word list) as the test programs see
# it: through drive Z: when they run under Wine on a Linux host.
if(CMAKE_HOST_WIN32)
  set(YOMIX_WIN_TEST_DATA_DIR "${CMAKE_SOURCE_DIR}/tests/data")
else()
  set(YOMIX_WIN_TEST_DATA_DIR "Z:${CMAKE_SOURCE_DIR}/tests/data")
endif()

if(YOMIX_HAVE_GTEST AND YOMIX_CORE_TEST_SOURCES)
  add_executable(yomix_core_tests ${YOMIX_CORE_TEST_SOURCES})
  target_link_libraries(yomix_core_tests PRIVATE yomix_core gtest gmock gtest_main)
  target_link_options(yomix_core_tests PRIVATE ${YOMIX_STATIC_RUNTIME})
  target_compile_definitions(yomix_core_tests PRIVATE YOMIX_TEST_DATA_DIR="${YOMIX_WIN_TEST_DATA_DIR}")
endif()

if(YOMIX_HOOK_SOURCES AND EXISTS ${CMAKE_SOURCE_DIR}/src/hook/yomix_hook.def)
  add_library(YomixHook SHARED ${YOMIX_HOOK_SOURCES} ${CMAKE_SOURCE_DIR}/src/hook/yomix_hook.def)
  set_target_properties(YomixHook PROPERTIES OUTPUT_NAME Yomix PREFIX "")
  target_include_directories(YomixHook PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_options(YomixHook PRIVATE ${YOMIX_STATIC_RUNTIME})
  # The portable pieces the hook uses, from a small library of their own:
  # the program's core would bring along far more than the hook needs.
  add_library(yomix_hook_portable STATIC ${CMAKE_SOURCE_DIR}/src/text/sjis.cpp ${CMAKE_SOURCE_DIR}/src/hook/hook_match.cpp)
  target_include_directories(yomix_hook_portable PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(YomixHook PRIVATE yomix_hook_portable user32)
endif()

file(GLOB YOMIX_RC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/res/*.rc)
# The icon, bitmaps and manifest the resource scripts take in: a changed one
# compiles the scripts again.
file(GLOB YOMIX_RC_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/res/*.ico ${CMAKE_SOURCE_DIR}/src/res/*.bmp
     ${CMAKE_SOURCE_DIR}/src/res/*.manifest)
set_source_files_properties(${YOMIX_RC_SOURCES} PROPERTIES OBJECT_DEPENDS "${YOMIX_RC_INPUTS}")
if(YOMIX_WIN_SOURCES)
  enable_language(RC)
  # The program's window code minus its entry point is shared with the window tests.
  set(YOMIX_WIN_LIB_SOURCES ${YOMIX_WIN_SOURCES})
  list(FILTER YOMIX_WIN_LIB_SOURCES EXCLUDE REGEX "/src/app/main_win32\\.cpp$")
  add_library(yomix_win STATIC ${YOMIX_WIN_LIB_SOURCES})
  # Only libraries Windows always takes from the system folder (and the
  # common controls, which the manifest binds to the system's copy): an
  # imported library is looked for before any code of ours runs, beside the
  # program first when it is not one of those. The version library is
  # therefore loaded at run time (app/version_info_win32.cpp).
  target_link_libraries(yomix_win PUBLIC yomix_core comctl32 comdlg32 shell32 imm32 ole32 oleaut32 gdi32 user32 advapi32)
  if(TARGET YomixHook)
    target_link_libraries(yomix_win PUBLIC YomixHook)
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/app/main_win32.cpp)
    add_executable(Yomix WIN32 ${CMAKE_SOURCE_DIR}/src/app/main_win32.cpp ${YOMIX_DLL_SEARCH_SOURCE} ${YOMIX_RC_SOURCES})
    target_link_libraries(Yomix PRIVATE yomix_win)
    target_link_options(Yomix PRIVATE ${YOMIX_STATIC_RUNTIME} ${YOMIX_WIDE_ENTRY})
  endif()

  file(GLOB YOMIX_WIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*.cpp)
  if(YOMIX_HAVE_GTEST AND YOMIX_WIN_TEST_SOURCES)
    add_executable(yomix_win_tests ${YOMIX_WIN_TEST_SOURCES} ${YOMIX_RC_SOURCES})
    target_link_libraries(yomix_win_tests PRIVATE yomix_win gtest gmock gtest_main version)
    target_link_options(yomix_win_tests PRIVATE ${YOMIX_STATIC_RUNTIME})
    # The ruby dialog's tests propose readings from the core tests' word list.
    target_compile_definitions(yomix_win_tests PRIVATE YOMIX_TEST_DATA_DIR="${YOMIX_WIN_TEST_DATA_DIR}")
  endif()
endif()

# A small Windows helper that end-to-end scripts use to read and drive windows
# (the editor's text, the clipboard, dialogs) from outside the program.
file(GLOB YOMIX_PROBE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/probe/*.cpp)
if(YOMIX_PROBE_SOURCES)
  add_executable(yomix_probe ${YOMIX_PROBE_SOURCES})
  target_link_libraries(yomix_probe PRIVATE yomix_core user32 gdi32)
  target_link_options(yomix_probe PRIVATE ${YOMIX_STATIC_RUNTIME} ${YOMIX_WIDE_ENTRY})
endif()

# The help file Yomix.chm beside Yomix.exe, compiled from docs/help when the
# CHM compiler (chmcmd) is there. It works on a copy, since the compiler
# writes its output beside the project file.
find_program(YOMIX_CHMCMD chmcmd)
file(GLOB_RECURSE YOMIX_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/help/*)
if(YOMIX_CHMCMD AND YOMIX_HELP_SOURCES)
  set(YOMIX_HELP_WORK ${CMAKE_BINARY_DIR}/help)
  # The front page shows the project's version.
  set(YOMIX_HELP_INDEX ${CMAKE_BINARY_DIR}/help-version/index.html)
  configure_file(${CMAKE_SOURCE_DIR}/docs/help/index.html ${YOMIX_HELP_INDEX} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/Yomix.chm
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/help ${YOMIX_HELP_WORK}
    COMMAND ${CMAKE_COMMAND} -E copy ${YOMIX_HELP_INDEX} ${YOMIX_HELP_WORK}/index.html
    # The compiler reports success either way; a stale file must not pass.
    COMMAND ${CMAKE_COMMAND} -E rm -f ${YOMIX_HELP_WORK}/Yomix.chm
    COMMAND ${CMAKE_COMMAND} -E chdir ${YOMIX_HELP_WORK} ${YOMIX_CHMCMD} --verbosity 0 Yomix.hhp
    COMMAND ${CMAKE_COMMAND} -E copy ${YOMIX_HELP_WORK}/Yomix.chm ${CMAKE_BINARY_DIR}/bin/Yomix.chm
    DEPENDS ${YOMIX_HELP_SOURCES} ${YOMIX_HELP_INDEX}
    COMMENT "Compiling the help file Yomix.chm"
    VERBATIM)
  add_custom_target(yomix_help ALL DEPENDS ${CMAKE_BINARY_DIR}/bin/Yomix.chm)
endif()

# A benchmark of the entry list under the program's own main window; built
# with the rest, run by hand (not by the test script).
file(GLOB YOMIX_WINBENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/winbench/*.cpp)
if(TARGET yomix_win AND YOMIX_WINBENCH_SOURCES)
  add_executable(yomix_winbench ${YOMIX_WINBENCH_SOURCES} ${YOMIX_RC_SOURCES})
  target_link_libraries(yomix_winbench PRIVATE yomix_win psapi)
  target_link_options(yomix_winbench PRIVATE ${YOMIX_STATIC_RUNTIME} ${YOMIX_WIDE_ENTRY})
endif()

# The reading dictionary beside Yomix.exe: the host tree compiles it (its
# generator runs on the build machine); copied when the host tree has one.
set(YOMIX_HOST_READINGS_DIC ${CMAKE_SOURCE_DIR}/build/host/bin/YomixReadings.dic
    CACHE FILEPATH "YomixReadings.dic compiled by the host tree")
if(EXISTS ${YOMIX_HOST_READINGS_DIC})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/YomixReadings.dic
    COMMAND ${CMAKE_COMMAND} -E copy ${YOMIX_HOST_READINGS_DIC} ${CMAKE_BINARY_DIR}/bin/YomixReadings.dic
    DEPENDS ${YOMIX_HOST_READINGS_DIC}
    VERBATIM)
  add_custom_target(yomix_readings_dic ALL DEPENDS ${CMAKE_BINARY_DIR}/bin/YomixReadings.dic)
else()
  message(STATUS "No ${YOMIX_HOST_READINGS_DIC} (build the host tree first): Yomix.exe goes without the reading dictionary")
endif()

# A library that the end-to-end test of the DLL search order plants under a
# system library's name beside the program; loading it leaves a trace.
file(GLOB YOMIX_PLANT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/plant/*.cpp)
if(YOMIX_PLANT_SOURCES)
  add_library(yomix_planted SHARED ${YOMIX_PLANT_SOURCES})
  set_target_properties(yomix_planted PROPERTIES PREFIX "")
  target_link_options(yomix_planted PRIVATE ${YOMIX_STATIC_RUNTIME})
endif()
