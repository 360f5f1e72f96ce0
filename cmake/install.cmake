# The install layout (`cmake --install`, any prefix):
#   bin/marten  bin/kestrel
#   share/marten/driver.c  share/kestrel/skeleton.c
#   share/man/man1/marten.1  share/man/man1/kestrel.1
#   lib/cmake/CompilerKit/   the package: imported CompilerKit::marten and
#                            CompilerKit::kestrel, and the CMake functions
# and, for the top-level build, a Debian package of that layout
# (`cpack -G DEB` in the build folder).  As a subdirectory of another project
# the kit installs nothing unless KIT_INSTALL is on.
option(KIT_INSTALL "Install the kit with the project that adds it" ${KIT_TOP_LEVEL})
if(NOT KIT_INSTALL)
  return()
endif()
include(CMakePackageConfigHelpers)

set(KIT_PACKAGE_DIR lib/cmake/CompilerKit)

install(TARGETS marten kestrel EXPORT CompilerKitTargets RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/marten/driver.c DESTINATION share/marten)
install(FILES ${PROJECT_SOURCE_DIR}/kestrel/skeleton.c DESTINATION share/kestrel)
install(FILES ${PROJECT_SOURCE_DIR}/man/marten.1 ${PROJECT_SOURCE_DIR}/man/kestrel.1
        DESTINATION share/man/man1)

install(EXPORT CompilerKitTargets NAMESPACE CompilerKit:: DESTINATION ${KIT_PACKAGE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/CompilerKitConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/CompilerKitConfig.cmake
              ${PROJECT_SOURCE_DIR}/cmake/CompilerKitFunctions.cmake
              ${PROJECT_BINARY_DIR}/CompilerKitConfigVersion.cmake
        DESTINATION ${KIT_PACKAGE_DIR})

if(KIT_TOP_LEVEL)
  set(CPACK_PACKAGE_NAME compiler-kit)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Compiler-construction kit: kestrel scanner generator and marten LALR(1) parser generator")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "compiler-kit maintainers")
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  include(CPack)
endif()
