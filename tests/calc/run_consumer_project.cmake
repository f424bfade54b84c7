# Configures, builds and runs tests/consumer against this source tree; any failing step fails the test.
foreach(step configure build run)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${CONSUMER_BINARY_DIR}
                -DTALLIX_SOURCE_DIR=${TALLIX_SOURCE_DIR})
  elseif(step STREQUAL "build")
    # Only the consumer and what it links: the parent project must need nothing else of Tallix.
    set(command ${CMAKE_COMMAND} --build ${CONSUMER_BINARY_DIR} --target tallix_consumer)
  else()
    set(command ${CONSUMER_BINARY_DIR}/tallix_consumer)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "consumer project: ${step} failed (${result})")
  endif()
endforeach()
