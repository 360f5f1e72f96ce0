# CompilerKit: the installed kestrel and marten, for find_package(CompilerKit).
#
# Provides the imported executables CompilerKit::marten and
# CompilerKit::kestrel and the functions marten_add_parser and
# kestrel_add_scanner (see CompilerKitFunctions.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/CompilerKitTargets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CompilerKitFunctions.cmake)
