# vantorel_stdcall_import(TARGET dll IMPORT_DEF file.def)
# An import library for a DLL whose stdcall functions are exported under
# their plain names (--kill-at): the linker's own import library names the
# plain symbols, but callers reference the decorated ones (Name@bytes).
# IMPORT_DEF lists the decorated names; callers link dll::import.
include_guard(GLOBAL)
# A cache entry, so that every directory that includes this file sees it.
find_program(VANTOREL_DLLTOOL NAMES i686-w64-mingw32-dlltool dlltool REQUIRED)

function(vantorel_stdcall_import)
  cmake_parse_arguments(I "" "TARGET;IMPORT_DEF" "" ${ARGN})
  set(lib ${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/lib${I_TARGET}_stdcall.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${VANTOREL_DLLTOOL} --kill-at --dllname ${I_TARGET}.dll
            --input-def ${CMAKE_CURRENT_SOURCE_DIR}/${I_IMPORT_DEF} --output-lib ${lib}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${I_IMPORT_DEF}
    VERBATIM)
  add_custom_target(${I_TARGET}_import_lib DEPENDS ${lib})
  add_library(${I_TARGET}_import INTERFACE)
  add_dependencies(${I_TARGET}_import ${I_TARGET}_import_lib ${I_TARGET})
  target_link_libraries(${I_TARGET}_import INTERFACE ${lib})
  get_target_property(inc ${I_TARGET} INTERFACE_INCLUDE_DIRECTORIES)
  target_include_directories(${I_TARGET}_import INTERFACE ${inc})
  add_library(${I_TARGET}::import ALIAS ${I_TARGET}_import)
endfunction()
