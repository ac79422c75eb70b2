# The engine's sources: every folder that does without Allegro. The main build and fuzz/ both include this
# file, so a new source file is compiled into both.
get_filename_component(VELA_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(VELA_ENGINE_DIRS core board game formats search eval book search/strong eval/strong)
set(VELA_ENGINE_SOURCES)
foreach(dir ${VELA_ENGINE_DIRS})
  file(GLOB dir_sources CONFIGURE_DEPENDS ${VELA_ROOT}/${dir}/*.cpp)
  list(APPEND VELA_ENGINE_SOURCES ${dir_sources})
endforeach()
