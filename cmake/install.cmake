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
      "compiler-construction kit: scanner and LALR(1) parser generators")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_GENERATOR DEB)
  # The Debian policy's parts of a package: a maintainer with an address
  # (a placeholder of the reserved example domain until the kit has one),
  # Depends from the programs' libraries, stripped programs, and (by
  # packaging/deb_contents.cmake on the staged files) compressed manual
  # pages, the copyright file and the changelog.
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "compiler-kit maintainers <maintainers@example.org>")
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_DESCRIPTION
      "kestrel turns a scanner description (regular expressions with C actions)\n"
      "into a table-driven C scanner; marten turns an LALR(1) grammar with C\n"
      "actions into a table-driven C parser.  Both also read the standard\n"
      "utilities' command lines (--posix), so that build files naming YACC and\n"
      "LEX can use them.  The CMake package CompilerKit adds generated parsers\n"
      "and scanners to targets.")
  set(CPACK_KIT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
  # The changelog's date: SOURCE_DATE_EPOCH when the builder sets it.
  string(TIMESTAMP CPACK_KIT_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/deb_contents.cmake)
  include(CPack)
endif()
