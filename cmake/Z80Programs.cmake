# Z80 test programs, assembled with pasmo at build time.
find_program(PASMO pasmo REQUIRED)

# add_z80_programs(TARGET SUFFIX [PASMO_OPTION...]): every programs/*.asm of
# the calling source directory becomes programs/NAME.SUFFIX in its binary
# directory, built before TARGET, which finds them in Z80_PROGRAM_DIR.
function(add_z80_programs target suffix)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/programs/*.asm)
  set(directory ${CMAKE_CURRENT_BINARY_DIR}/programs)
  set(outputs)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(output ${directory}/${name}${suffix})
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
      COMMAND ${PASMO} ${ARGN} ${source} ${output}
      DEPENDS ${source}
      COMMENT "Assembling ${name}.asm")
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target}_z80_programs DEPENDS ${outputs})
  add_dependencies(${target} ${target}_z80_programs)
  target_compile_definitions(${target} PRIVATE Z80_PROGRAM_DIR="${directory}")
endfunction()
