# Configures, builds and runs tests/consumer; any failing step fails the test. With TALLIX_SOURCE_DIR it
# takes Tallix in through add_subdirectory, with every package the programs use made unfindable and the
# font files pointed nowhere, so that reaching for any of them fails the configure; with TALLIX_PREFIX it
# finds the package installed there.
if(DEFINED TALLIX_SOURCE_DIR)
  set(how -DTALLIX_SOURCE_DIR=${TALLIX_SOURCE_DIR}
          -DTALLIX_SYSTEM_FONT_FILE=/nonexistent/system-font.pcf.gz -DTALLIX_OEM_FONT_FILE=/nonexistent/oem-font.pcf.gz)
  foreach(package PkgConfig PNG Freetype ZLIB X11 SDL2 GTest benchmark)
    list(APPEND how -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
  endforeach()
elseif(DEFINED TALLIX_PREFIX)
  set(how -DCMAKE_PREFIX_PATH=${TALLIX_PREFIX})
else()
  message(FATAL_ERROR "give TALLIX_SOURCE_DIR or TALLIX_PREFIX")
endif()

file(REMOVE_RECURSE ${CONSUMER_BINARY_DIR})
foreach(step configure build run)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${CONSUMER_BINARY_DIR} ${how})
  elseif(step STREQUAL "build")
    # Everything the parent's build holds: nothing there may need more than the core.
    set(command ${CMAKE_COMMAND} --build ${CONSUMER_BINARY_DIR})
  else()
    set(command ${CONSUMER_BINARY_DIR}/tallix_consumer)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "consumer project: ${step} failed (${result})")
  endif()
endforeach()
