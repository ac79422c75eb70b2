# The engine's sources: every folder that does without Allegro. The main build and fuzz/ both include this
# file, so a new source file is compiled into both.
#
# The folders are layers, each using only those below it (tools/check_layers.sh lists the includes against
# them): core < board < game < eval < search, with book on board and formats on game beside the search.
# VELA_LAYER_BELOW_<dir> names the layers a folder links directly; the main build makes each a library.
get_filename_component(VELA_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(VELA_ENGINE_DIRS core board game eval search book formats)
set(VELA_LAYER_BELOW_core)
set(VELA_LAYER_BELOW_board core)
set(VELA_LAYER_BELOW_game board)
set(VELA_LAYER_BELOW_eval game)
set(VELA_LAYER_BELOW_search eval)
set(VELA_LAYER_BELOW_book board)
set(VELA_LAYER_BELOW_formats game)
set(VELA_ENGINE_SOURCES)
foreach(dir ${VELA_ENGINE_DIRS})
  # A folder inside a layer (search/strong, eval/strong) belongs to that layer.
  file(GLOB_RECURSE VELA_SOURCES_${dir} CONFIGURE_DEPENDS ${VELA_ROOT}/${dir}/*.cpp)
  list(APPEND VELA_ENGINE_SOURCES ${VELA_SOURCES_${dir}})
endforeach()
