# deb_contents.cmake: run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged
# files of the Debian package before it is built, so that the package holds
# what the Debian policy asks of one while `cmake --install` keeps the plain
# layout: the manual pages compressed, and in /usr/share/doc/compiler-kit
# the copyright file and the compressed changelog.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY ${root}/share/man/man1)
  message(FATAL_ERROR "deb_contents: no manual pages under ${root}")
endif()
file(GLOB pages ${root}/share/man/man1/*.1)
foreach(page ${pages})
  # -n: no name or time stamp in the compressed file, so that the package
  # is the same from one build to the next.
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
set(doc ${root}/share/doc/compiler-kit)
file(MAKE_DIRECTORY ${doc})
file(COPY ${CPACK_KIT_PACKAGING_DIR}/copyright DESTINATION ${doc})
file(WRITE ${doc}/changelog
     "compiler-kit (${CPACK_PACKAGE_VERSION}) unstable; urgency=low\n\n"
     "  * Release ${CPACK_PACKAGE_VERSION} of the kit: kestrel, marten and their\n"
     "    manual pages, skeletons and CMake package.\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${CPACK_KIT_PACKAGE_DATE}\n")
execute_process(COMMAND gzip -9nf ${doc}/changelog RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip ${doc}/changelog failed")
endif()
