# Runs TOOL with ARGS (a ";"-list) and checks its exit status against RESULT (0 when not given),
# what it prints against the file EXPECTED (when given) and its error text against the regular
# expression ERROR (when given).
if(NOT DEFINED RESULT)
  set(RESULT 0)
endif()
execute_process(COMMAND ${TOOL} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT status STREQUAL RESULT)
  message(FATAL_ERROR "exit status ${status}, expected ${RESULT}\n${error}")
endif()
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "output differs from ${EXPECTED}:\n${output}")
  endif()
endif()
if(DEFINED ERROR AND NOT error MATCHES "${ERROR}")
  message(FATAL_ERROR "error text does not match \"${ERROR}\":\n${error}")
endif()
