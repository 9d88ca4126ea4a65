# Helpers that keep every module's CMakeLists.txt a few lines long.
#
# km_module(NAME name SOURCES ... DEPS ... [PKG ...] [LIBS ...])
#   Builds the static library km_<name>. Component types register themselves from static
#   initialisers, so every module is linked whole into executables (see km_link_modules).
# km_link_modules(target)
#   Links every module built so far, whole, into an executable.
# km_test(NAME name SOURCES ... DEPS ...)
#   A GoogleTest binary registered with CTest.

set_property(GLOBAL PROPERTY KM_ALL_MODULES "")

function(km_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS;PKG;LIBS" ${ARGN})
  set(target km_${M_NAME})
  add_library(${target} STATIC ${M_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  foreach(d IN LISTS M_DEPS)
    target_link_libraries(${target} PUBLIC km_${d})
  endforeach()
  foreach(p IN LISTS M_PKG)
    pkg_check_modules(PKG_${p} REQUIRED IMPORTED_TARGET ${p})
    target_link_libraries(${target} PUBLIC PkgConfig::PKG_${p})
  endforeach()
  if(M_LIBS)
    target_link_libraries(${target} PUBLIC ${M_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY KM_ALL_MODULES ${target})
endfunction()

# Links a module library whole, so that its self-registering types are all there. The plain
# link that dependencies bring in later then adds nothing twice.
function(km_link_whole target lib)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive,$<TARGET_FILE:${lib}>,--no-whole-archive")
  target_link_libraries(${target} PRIVATE ${lib})
endfunction()

function(km_link_modules target)
  get_property(mods GLOBAL PROPERTY KM_ALL_MODULES)
  foreach(m IN LISTS mods)
    km_link_whole(${target} ${m})
  endforeach()
endfunction()

function(km_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  foreach(d IN LISTS T_DEPS)
    if(NOT TARGET km_${d})
      message(STATUS "skipping ${T_NAME}: module ${d} is not part of this build")
      return()
    endif()
  endforeach()
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  foreach(d IN LISTS T_DEPS)
    km_link_whole(${T_NAME} km_${d})
  endforeach()
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE KM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "KM_ASSETS=${CMAKE_SOURCE_DIR}/assets;SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
endfunction()
