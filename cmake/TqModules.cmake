# One static library per source folder. Sources are globbed so that a new file in a
# module needs no edit here; CONFIGURE_DEPENDS re-runs the glob on every build.
# A folder without sources yet becomes an INTERFACE library, so dependants link anyway.
function(tq_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;LIBS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${M_DEPS} ${M_LIBS})
  endif()
endfunction()

# Copies the shipped language files next to an executable target.
function(tq_ship_languages target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/Languages"
            "$<TARGET_FILE_DIR:${target}>/Languages")
endfunction()

# Copies the help documents and the licence next to an executable target.
function(tq_ship_documentation target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/Documentation"
            "$<TARGET_FILE_DIR:${target}>/Documentation")
endfunction()
