# What `cmake --install` puts in place besides the programs (app/desktop installs those): tallix_calc with
# <tallix/calc.h> and the CMake package that lets another project say find_package(Tallix) and link
# Tallix::calc; and the licence and the fonts' notices, where packagers look for them.
include(CMakePackageConfigHelpers)

set(TALLIX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tallix)

install(TARGETS tallix_calc EXPORT TallixTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/tallix/calc.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tallix)
install(EXPORT TallixTargets NAMESPACE Tallix:: DESTINATION ${TALLIX_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TallixConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/TallixConfig.cmake INSTALL_DESTINATION ${TALLIX_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TallixConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TallixConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/TallixConfigVersion.cmake
  DESTINATION ${TALLIX_CMAKE_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallix)
