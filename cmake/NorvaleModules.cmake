# Web-data modules built from C: compiled with the module flags, packed from one relocatable object
# and signed with the build's module key.

set(NORVALE_WBD_PUBLIC_KEY "" CACHE STRING
  "Ed25519 public key (64 hex digits) that module files must be signed with; empty: a local key pair in the build folder")
set(NORVALE_WBD_SECRET_KEY "" CACHE FILEPATH
  "File with the secret key (hex) matching NORVALE_WBD_PUBLIC_KEY, which signs the modules that the build makes")

set(NORVALE_WBD_KEY_DIR ${CMAKE_BINARY_DIR}/wbd-keys)
if(NORVALE_WBD_PUBLIC_KEY STREQUAL "")
  set(NORVALE_WBD_LOCAL_KEY ON)
  set(NORVALE_WBD_SIGNING_KEY ${NORVALE_WBD_KEY_DIR}/local-module.key)
  set(NORVALE_WBD_TRUSTED_KEY_FILE ${NORVALE_WBD_KEY_DIR}/local-module.pub)
else()
  string(LENGTH "${NORVALE_WBD_PUBLIC_KEY}" key_length)
  if(NOT key_length EQUAL 64 OR NOT NORVALE_WBD_PUBLIC_KEY MATCHES "^[0-9a-fA-F]+$")
    message(FATAL_ERROR "NORVALE_WBD_PUBLIC_KEY must be 64 hex digits")
  endif()
  if(NOT EXISTS "${NORVALE_WBD_SECRET_KEY}")
    message(FATAL_ERROR "NORVALE_WBD_SECRET_KEY must name the secret key file that matches NORVALE_WBD_PUBLIC_KEY")
  endif()
  set(NORVALE_WBD_LOCAL_KEY OFF)
  set(NORVALE_WBD_SIGNING_KEY ${NORVALE_WBD_SECRET_KEY})
  set(NORVALE_WBD_TRUSTED_KEY_FILE ${NORVALE_WBD_KEY_DIR}/trusted.pub)
  file(CONFIGURE OUTPUT ${NORVALE_WBD_TRUSTED_KEY_FILE} CONTENT "${NORVALE_WBD_PUBLIC_KEY}\n")
endif()

# Module code runs from a raw image: no position independence, no stack protector or unwind tables
# (nothing to link them against), and calls of library functions stay calls into the runtime table.
set(NORVALE_WBD_C_FLAGS
  -O2 -std=c11 -Wall -Wextra -Werror -Wno-unused-parameter
  -fno-pic -fno-pie -mcmodel=small -fno-stack-protector -fno-asynchronous-unwind-tables -fno-builtin
  -fno-common)

# norvale_wbd_object(SOURCE file OUTPUT path): compiles one C file with the module flags.
function(norvale_wbd_object)
  cmake_parse_arguments(O "" "SOURCE;OUTPUT" "" ${ARGN})
  get_filename_component(source ${O_SOURCE} ABSOLUTE)
  get_filename_component(folder ${O_OUTPUT} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  add_custom_command(OUTPUT ${O_OUTPUT}
    COMMAND ${CMAKE_C_COMPILER} ${NORVALE_WBD_C_FLAGS} -I${PROJECT_SOURCE_DIR} -MD -MF ${O_OUTPUT}.d
            -c ${source} -o ${O_OUTPUT}
    DEPENDS ${source}
    DEPFILE ${O_OUTPUT}.d
    COMMENT "Compiling module source ${O_SOURCE}"
    VERBATIM)
endfunction()

# norvale_wbd_module(NAME SOURCES files... [OUTPUT_DIRECTORY dir]): NAME.wbd in the program folder's
# wbd/ (or the given folder), built by the target wbd_NAME.
function(norvale_wbd_module name)
  cmake_parse_arguments(M "" "OUTPUT_DIRECTORY" "SOURCES" ${ARGN})
  if(NOT M_OUTPUT_DIRECTORY)
    set(M_OUTPUT_DIRECTORY ${NORVALE_WBD_DIR})
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/wbd-${name})
  set(objects "")
  foreach(source IN LISTS M_SOURCES)
    get_filename_component(stem ${source} NAME_WE)
    norvale_wbd_object(SOURCE ${source} OUTPUT ${work}/${stem}.o)
    list(APPEND objects ${work}/${stem}.o)
  endforeach()
  list(LENGTH objects object_count)
  if(object_count EQUAL 1)
    set(object ${objects})
  else()
    # The packer takes one relocatable object; several sources are joined into one first.
    set(object ${work}/${name}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_LINKER} -r -o ${object} ${objects}
      DEPENDS ${objects}
      VERBATIM)
  endif()
  set(output ${M_OUTPUT_DIRECTORY}/${name}.wbd)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${M_OUTPUT_DIRECTORY}
    COMMAND wbdpack pack ${object} ${work}/${name}.unsigned.wbd
    COMMAND wbdpack sign ${work}/${name}.unsigned.wbd ${NORVALE_WBD_SIGNING_KEY} ${output}
    DEPENDS ${object} wbdpack ${NORVALE_WBD_SIGNING_KEY}
    COMMENT "Packing and signing module ${name}.wbd"
    VERBATIM)
  add_custom_target(wbd_${name} ALL DEPENDS ${output})
  add_dependencies(wbd_${name} wbd_signing_key)
endfunction()
