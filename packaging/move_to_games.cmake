# Run by cpack after the install into its staging folder: a Debian game keeps its binary in
# /usr/games (the package's section is games), while a plain install keeps bin/ on the PATH.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/keldmark"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/bin/keldmark")
if(NOT staged)
  message(FATAL_ERROR "move_to_games: no bin/keldmark under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(binary IN LISTS staged)
  get_filename_component(bin_dir ${binary} DIRECTORY)
  get_filename_component(usr_dir ${bin_dir} DIRECTORY)
  file(MAKE_DIRECTORY ${usr_dir}/games)
  file(RENAME ${binary} ${usr_dir}/games/keldmark)
  file(GLOB left ${bin_dir}/*)
  if(NOT left)
    file(REMOVE_RECURSE ${bin_dir})
  endif()
endforeach()
