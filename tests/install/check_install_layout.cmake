# Installs BUILD_DIR into PREFIX (emptied first) and fails unless every file below is there; the licence
# texts must be the source tree's own.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result})")
endif()

set(expected
  bin/tallix
  bin/tallix-headless
  share/man/man1/tallix-headless.1
  share/applications/io.github.tallix.Tallix.desktop
  share/metainfo/io.github.tallix.Tallix.metainfo.xml
  share/man/man1/tallix.1
  share/doc/tallix/LICENSE
  share/doc/tallix/NOTICE
  include/tallix/calc.h
  ${LIBDIR}/libtallix_calc.a
  ${LIBDIR}/cmake/Tallix/TallixConfig.cmake
  ${LIBDIR}/cmake/Tallix/TallixConfigVersion.cmake)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tallix.png)
endforeach()
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

foreach(name LICENSE NOTICE)
  file(READ ${SOURCE_DIR}/${name} source)
  file(READ ${PREFIX}/share/doc/tallix/${name} installed)
  if(NOT source STREQUAL installed)
    message(FATAL_ERROR "share/doc/tallix/${name} differs from the source tree's")
  endif()
endforeach()
