# norvale_engine_program_folder(target [folder]): a test or benchmark program that binds the
# engine gets a program folder of its own (default build/tests/<target>/), holding the engine
# libraries beside it, the page library and the test definition file (wbd/kelpbed.inf), so that
# the binding and loadKelpbed find what the tests wrote and never the real definition file.
function(norvale_engine_program_folder target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(folder ${CMAKE_BINARY_DIR}/tests/${target})
  if(ARGC GREATER 1)
    set(folder ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  if(TEST ${target})
    set_tests_properties(${target} PROPERTIES WORKING_DIRECTORY ${folder})
  endif()
  add_dependencies(${target} kelp vxattr htmlscan)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/wbd
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:kelp> $<TARGET_FILE:vxattr> ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:htmlscan> ${folder}/wbd
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/shared/engine/tests/kelpbed.inf ${folder}/wbd/kelpbed.inf)
endfunction()
