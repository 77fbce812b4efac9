# vantorel_stdcall_import(TARGET dll IMPORT_DEF file.def)
# An import library for a DLL whose stdcall functions are exported under
# their plain names (--kill-at): the linker's own import library names the
# plain symbols, but callers reference the decorated ones (Name@bytes).
# IMPORT_DEF lists the decorated names; callers link dll::import.
#
# vantorel_def(OUT_VAR file.def)
# The .def file for this architecture: as written for i686; on x86_64, where
# stdcall names carry no "@bytes", a copy without the decorations.
include_guard(GLOBAL)
# A cache entry, so that every directory that includes this file sees it.
find_program(VANTOREL_DLLTOOL NAMES ${TOOLCHAIN_PREFIX}-dlltool dlltool REQUIRED)

function(vantorel_def out_var def)
  get_filename_component(src ${def} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    get_filename_component(name ${def} NAME)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" rel "${rel}")
    set(dst ${CMAKE_BINARY_DIR}/defs/${rel}_${name})
    file(READ ${src} text)
    # "Name@12" -> "Name"; ordinals (" @1") have no name before the "@".
    string(REGEX REPLACE "([A-Za-z0-9_])@[0-9]+" "\\1" text "${text}")
    file(CONFIGURE OUTPUT ${dst} CONTENT "${text}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    set(${out_var} ${dst} PARENT_SCOPE)
  else()
    set(${out_var} ${src} PARENT_SCOPE)
  endif()
endfunction()

function(vantorel_stdcall_import)
  cmake_parse_arguments(I "" "TARGET;IMPORT_DEF" "" ${ARGN})
  set(lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${I_TARGET}_stdcall.a)
  vantorel_def(def ${I_IMPORT_DEF})
  add_custom_command(OUTPUT ${lib}
    COMMAND ${VANTOREL_DLLTOOL} --kill-at --dllname ${I_TARGET}.dll
            --input-def ${def} --output-lib ${lib}
    DEPENDS ${def}
    VERBATIM)
  add_custom_target(${I_TARGET}_import_lib DEPENDS ${lib})
  add_library(${I_TARGET}_import INTERFACE)
  add_dependencies(${I_TARGET}_import ${I_TARGET}_import_lib ${I_TARGET})
  target_link_libraries(${I_TARGET}_import INTERFACE ${lib})
  get_target_property(inc ${I_TARGET} INTERFACE_INCLUDE_DIRECTORIES)
  target_include_directories(${I_TARGET}_import INTERFACE ${inc})
  add_library(${I_TARGET}::import ALIAS ${I_TARGET}_import)
endfunction()
