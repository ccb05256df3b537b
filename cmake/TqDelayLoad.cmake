# A DLL that is not one of Windows' KnownDLLs, imported the usual way, is looked for in the
# program's folder first, and so is every DLL it imports in turn (comctl32 imports uxtheme,
# among others), before the program's first line can restrict the search. Delay-loaded, it
# is loaded at its first call instead, after the program has restricted DLL loading to
# System32.
#
# tq_delay_load_library(<target name> <dll base name>) makes an import library target whose
# every function (all those the MinGW import library names) is delay-loaded.
function(tq_delay_load_library target dll)
  find_library(import_lib NAMES lib${dll}.a ${dll} NO_CACHE REQUIRED)
  find_program(TQ_NM NAMES ${CMAKE_NM} x86_64-w64-mingw32-nm REQUIRED)
  find_program(TQ_DLLTOOL NAMES ${CMAKE_DLLTOOL} x86_64-w64-mingw32-dlltool REQUIRED)
  execute_process(COMMAND "${TQ_NM}" "${import_lib}" OUTPUT_VARIABLE symbols
                  COMMAND_ERROR_IS_FATAL ANY ERROR_QUIET)
  string(REGEX MATCHALL "I __imp_[A-Za-z0-9_]+" imports "${symbols}")
  list(TRANSFORM imports REPLACE "I __imp_" "")
  list(REMOVE_DUPLICATES imports)
  list(JOIN imports "\n" exports)
  set(def "${CMAKE_CURRENT_BINARY_DIR}/${dll}-delay.def")
  set(lib "${CMAKE_CURRENT_BINARY_DIR}/lib${dll}-delay.a")
  file(WRITE "${def}" "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
  add_custom_command(OUTPUT "${lib}" COMMAND "${TQ_DLLTOOL}" -d "${def}" -y "${lib}"
                     DEPENDS "${def}" VERBATIM)
  add_custom_target(${target}_build DEPENDS "${lib}")
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${lib}")
  add_dependencies(${target} ${target}_build)
  # The delay-load helper (__delayLoadHelper2) comes with the MinGW runtime.
  target_link_libraries(${target} INTERFACE delayimp)
endfunction()
