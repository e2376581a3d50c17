# The floors of the source tree: one object library per floor, and one per
# ui/ folder on top of its floor, declared with jy_floor() bottom to top and
# written for the checks with jy_floor_graph(). Every floor compiles against
# the real src/ folder, so a compiler message names the file the developer
# edits; what a floor may include is enforced by the include check
# (check-layers), which reads the graph from the build folder and runs before
# anything compiles, naming the two floors. The link check then links each
# floor into a shared library that may leave no symbol undefined
# (link-layers names the two floors of a call that goes up). New files below
# src/ are picked up without editing any CMake file.
#
# Set before including: JY_LINK_CHECK (default ON). Sets: JY_ALL_SOURCES,
# JY_FLOORS (the floors' targets, in order), JY_LAYER_GRAPH.
set(JY_SCRIPTS_DIR ${CMAKE_CURRENT_LIST_DIR})

file(GLOB_RECURSE JY_ALL_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)

if(NOT DEFINED JY_LINK_CHECK)
  set(JY_LINK_CHECK ON)
endif()
# The link-check libraries are shared, so every object is position-independent.
if(JY_LINK_CHECK)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

set(JY_LAYER_GRAPH ${CMAKE_BINARY_DIR}/layers.txt)
# Build folders made before the floors compiled against src/ hold a forest of
# header links there; a stale one would only mislead a search.
file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/layers)
set(JY_FLOORS)
set(JY_GRAPH_LINES)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The Qt modules a list of libraries brings, with the ones they stand on.
function(jy_qt_modules out)
  set(todo ${ARGN})
  set(found)
  while(todo)
    list(POP_FRONT todo lib)
    if(lib MATCHES "^Qt6::([A-Za-z]+)$" AND NOT lib MATCHES "Private$")
      string(REGEX REPLACE "^Qt6::" "" module "${lib}")
      if(NOT module IN_LIST found)
        list(APPEND found ${module})
        get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
        if(deps)
          list(APPEND todo ${deps})
        endif()
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# jy_floor(NAME FOLDERS folders... [UI] [BELOW floors...] [BESIDE floors...]
#          [LINKS outside libraries...] [EXTRA files...])
# The sources of the given folders below src/: outside their ui/ folders, or
# with UI only those inside them. A floor may use its own headers, those of
# the floors BELOW it and all they may use, and the headers of the families
# BESIDE it (one way, and not passed on: what a family uses of another is no
# licence for the floors that use the first). It links the outside libraries
# its own code uses, privately; those of the floors below are theirs.
function(jy_floor name)
  cmake_parse_arguments(F "UI" "" "FOLDERS;BELOW;BESIDE;LINKS;EXTRA" ${ARGN})
  set(srcs)
  foreach(f ${JY_ALL_SOURCES})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${f})
    foreach(folder ${F_FOLDERS})
      if(rel MATCHES "^${folder}/")
        string(LENGTH "${folder}/" n)
        string(SUBSTRING "${rel}" ${n} -1 rest)
        if(F_UI AND rest MATCHES "^ui/")
          list(APPEND srcs ${f})
        elseif(NOT F_UI AND NOT rest MATCHES "^ui/")
          list(APPEND srcs ${f})
        endif()
      endif()
    endforeach()
  endforeach()
  add_library(jy_${name} OBJECT ${srcs} ${F_EXTRA})

  set(sees ${name})
  foreach(b ${F_BELOW})
    if(NOT TARGET jy_${b})
      message(FATAL_ERROR "floor ${name}: ${b} is not a floor declared below it")
    endif()
    get_property(below GLOBAL PROPERTY JY_SEES_${b})
    list(APPEND sees ${below})
  endforeach()
  foreach(b ${F_BESIDE})
    if(NOT TARGET jy_${b})
      message(FATAL_ERROR "floor ${name}: ${b} is not a floor declared below it")
    endif()
    list(APPEND sees ${b})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set_property(GLOBAL PROPERTY JY_SEES_${name} ${sees})

  target_include_directories(jy_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(jy_${name} PRIVATE ${F_LINKS})
  add_dependencies(jy_${name} jy_check_layers)

  set(check_links ${F_LINKS})
  foreach(s ${sees})
    if(NOT s STREQUAL name)
      list(APPEND check_links jy_check_${s})
    endif()
  endforeach()
  if(JY_LINK_CHECK)
    add_library(jy_check_${name} SHARED $<TARGET_OBJECTS:jy_${name}>)
    target_link_libraries(jy_check_${name} PRIVATE ${check_links})
    target_link_options(jy_check_${name} PRIVATE -Wl,-z,defs)
    # When a symbol is left undefined, link-layers names the floor or Qt
    # module it belongs to.
    set_target_properties(jy_check_${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linkcheck AUTOMOC OFF AUTORCC OFF
      CXX_LINKER_LAUNCHER "${Python3_EXECUTABLE};${JY_SCRIPTS_DIR}/link-layers;${JY_LAYER_GRAPH}")
  endif()

  jy_qt_modules(qt ${F_LINKS})
  string(REPLACE ";" "," folders "${F_FOLDERS}")
  string(REPLACE ";" "," sees_text "${sees}")
  string(REPLACE ";" "," qt_text "${qt}")
  if(F_UI)
    set(ui 1)
  else()
    set(ui 0)
  endif()
  set(JY_GRAPH_LINES "${JY_GRAPH_LINES}floor\t${name}\tui=${ui}\tfolders=${folders}\tsees=${sees_text}\tqt=${qt_text}\tobjects=$<JOIN:$<TARGET_OBJECTS:jy_${name}>,,>\n" PARENT_SCOPE)
  set(JY_FLOORS ${JY_FLOORS} jy_${name} PARENT_SCOPE)
endfunction()

# jy_floor_graph([QT modules...]): writes the floors and what each may use
# to the build folder, with the include folders and libraries of the given
# Qt modules, so that the checks name a Qt header or symbol by its module.
function(jy_floor_graph)
  set(lines "${JY_GRAPH_LINES}")
  foreach(m ${ARGN})
    get_target_property(dirs Qt6::${m} INTERFACE_INCLUDE_DIRECTORIES)
    set(dir)
    foreach(d ${dirs})
      if(d MATCHES "/Qt${m}$")
        set(dir ${d})
        break()
      endif()
    endforeach()
    set(lines "${lines}qt\t${m}\tinclude=${dir}\tlibrary=$<TARGET_FILE:Qt6::${m}>\n")
  endforeach()
  file(GENERATE OUTPUT ${JY_LAYER_GRAPH} CONTENT
       "# The floors and what each may use, written by jy_floor_graph.\nsource\t${CMAKE_SOURCE_DIR}\n${lines}")
endfunction()

# The include check, before any floor compiles.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.ok
  COMMAND ${Python3_EXECUTABLE} ${JY_SCRIPTS_DIR}/check-layers ${CMAKE_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.ok
  DEPENDS ${JY_ALL_SOURCES} ${JY_LAYER_GRAPH} ${JY_SCRIPTS_DIR}/check-layers ${JY_SCRIPTS_DIR}/layers.py
  COMMENT "Checking the includes against the floors"
  VERBATIM)
add_custom_target(jy_check_layers DEPENDS ${CMAKE_BINARY_DIR}/layers.ok)
