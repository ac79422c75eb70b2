# The warnings every Vela build asks for, and VELA_WERROR to make them errors (the test script's builds do;
# a player's build does not, so that a newer compiler's new warning never stops it).
option(VELA_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wshadow)
if(VELA_WERROR)
  add_compile_options(-Werror)
endif()
