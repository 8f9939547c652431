# Cross compiling for 64-bit Windows with clang and lld against the MinGW-w64
# headers and libraries, the C++ library of the MinGW g++ (posix threads):
# a second compiler for the Windows tree, so that code only one of them
# accepts is caught.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(YOMIX_CLANG_TARGET x86_64-w64-windows-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${YOMIX_CLANG_TARGET})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${YOMIX_CLANG_TARGET})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The MinGW g++ tells where its C++ headers and its libraries are; clang
# does not find them by itself.
set(YOMIX_MINGW_GXX x86_64-w64-mingw32-g++-posix)
execute_process(COMMAND ${YOMIX_MINGW_GXX} -print-libgcc-file-name
  OUTPUT_VARIABLE YOMIX_MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(YOMIX_MINGW_LIB_DIR "${YOMIX_MINGW_LIBGCC}" DIRECTORY)
execute_process(COMMAND ${YOMIX_MINGW_GXX} -x c++ -E -v -
  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE YOMIX_MINGW_SEARCH)
string(REGEX MATCHALL "[^\n ]*/include/c\\+\\+[^\n ]*" YOMIX_MINGW_CXX_INCLUDES "${YOMIX_MINGW_SEARCH}")
set(YOMIX_CLANG_CXX_FLAGS "-nostdinc++")
foreach(dir ${YOMIX_MINGW_CXX_INCLUDES})
  string(APPEND YOMIX_CLANG_CXX_FLAGS " -isystem ${dir}")
endforeach()
set(CMAKE_CXX_FLAGS_INIT "${YOMIX_CLANG_CXX_FLAGS}")
# lld takes libraries in any order, so the thread library may come first.
set(YOMIX_CLANG_LINK_FLAGS "-fuse-ld=lld -L${YOMIX_MINGW_LIB_DIR} -lpthread -Wno-unused-command-line-argument")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${YOMIX_CLANG_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${YOMIX_CLANG_LINK_FLAGS}")
