# Build helpers shared by the three programs.

# kit_embed_text(<target> <input file> <symbol>)
# Turns a C text kept in the source tree (a skeleton or driver) into a C++
# source that holds its lines, each with its line end, as
#   extern const char *const <symbol>[];  extern const std::size_t <symbol>_count;
function(kit_embed_text target input symbol)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND embed_text ${input} ${out} ${symbol}
    DEPENDS embed_text ${input}
    COMMENT "Embedding ${input}")
  target_sources(${target} PRIVATE ${out})
endfunction()

# kit_case_tables(<prefix> <directory>)
# Registers every *.cases file of the directory as one test run by the
# command-line case runner against the programs in bin/.
# Nothing is registered when the kit's tests are not built.
function(kit_case_tables prefix dir)
  if(NOT KIT_TESTS)
    return()
  endif()
  file(GLOB tables CONFIGURE_DEPENDS ${dir}/*.cases)
  foreach(table ${tables})
    get_filename_component(name ${table} NAME_WE)
    add_test(NAME ${prefix}_cases_${name}
             COMMAND case_runner ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${table})
  endforeach()
endfunction()

# kit_unit_tests(<name> <directory> <libraries...>)
# Builds every *_test.cpp of the directory into one GoogleTest program.
# Nothing is built when the kit's tests are not built.
function(kit_unit_tests name dir)
  if(NOT KIT_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}) # testing/
    target_compile_definitions(${name} PRIVATE
      KIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KIT_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "KIT_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  endif()
endfunction()
