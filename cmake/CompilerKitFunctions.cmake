# marten_add_parser and kestrel_add_scanner: a generated parser or scanner
# as a source of a target.
#
#   marten_add_parser(<target> <grammar> [OUTPUT <file.c>] [HEADER <file.h>]
#                     [LANGUAGE C|CXX] [OPTIONS <option>...])
#   kestrel_add_scanner(<target> <description> [OUTPUT <file.c>]
#                       [LANGUAGE C|CXX] [OPTIONS <option>...])
#
# Each adds a custom command that runs the generator whenever the description
# or the generator changes, adds the generated C file to the target and the
# folders of the generated files to its include directories.  Relative
# descriptions are taken from the current source folder, relative outputs
# go to the current binary folder.  The default names are distinct for one
# stem, so that calc.y and calc.l live side by side: calc_parser.c with the
# header calc_parser.h (always written; the scanner includes it), and
# calc_scanner.c.  OPTIONS are passed to the generator before the file name.
# LANGUAGE is the compiler the generated file goes to: C when the project
# enables C, else CXX (a project(x CXX) compiles it as C++, which the
# generated code is written for too).  The generators run with -q, so that a
# build prints no banners.
#
# The generators are the targets CompilerKit::marten and CompilerKit::kestrel:
# the imported programs of an installed kit (find_package(CompilerKit)), or the
# programs built by the kit's source tree when it is added with
# add_subdirectory.

function(_compiler_kit_output_path out_var file default_name)
  if(NOT file)
    set(file ${default_name})
  endif()
  if(NOT IS_ABSOLUTE ${file})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${file})
  endif()
  set(${out_var} ${file} PARENT_SCOPE)
endfunction()

function(_compiler_kit_source_path out_var file)
  if(NOT IS_ABSOLUTE ${file})
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endif()
  set(${out_var} ${file} PARENT_SCOPE)
endfunction()

# The language of the generated file: the one asked for, else C when the
# project enables it, else CXX.
function(_compiler_kit_language out_var asked caller)
  if(asked)
    if(NOT asked MATCHES "^(C|CXX)$")
      message(FATAL_ERROR "${caller}: LANGUAGE is C or CXX, not ${asked}")
    endif()
    set(language ${asked})
  else()
    get_property(enabled GLOBAL PROPERTY ENABLED_LANGUAGES)
    if("C" IN_LIST enabled)
      set(language C)
    else()
      set(language CXX)
    endif()
  endif()
  set(${out_var} ${language} PARENT_SCOPE)
endfunction()

# The generated C file (and header) as sources of <target> in the language
# given, their folders on its include path.
function(_compiler_kit_add_generated target language c_file)
  set_source_files_properties(${c_file} PROPERTIES LANGUAGE ${language})
  target_sources(${target} PRIVATE ${c_file} ${ARGN})
  foreach(file ${c_file} ${ARGN})
    get_filename_component(dir ${file} DIRECTORY)
    target_include_directories(${target} PRIVATE ${dir})
  endforeach()
endfunction()

function(marten_add_parser target grammar)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "OUTPUT;HEADER;LANGUAGE" "OPTIONS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "marten_add_parser: unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  _compiler_kit_language(language "${ARG_LANGUAGE}" marten_add_parser)
  _compiler_kit_source_path(grammar ${grammar})
  get_filename_component(stem ${grammar} NAME_WLE)
  _compiler_kit_output_path(output "${ARG_OUTPUT}" ${stem}_parser.c)
  _compiler_kit_output_path(header "${ARG_HEADER}" ${stem}_parser.h)
  add_custom_command(
    OUTPUT ${output} ${header}
    COMMAND CompilerKit::marten -q ${ARG_OPTIONS} -D${header} -C${output} ${grammar}
    DEPENDS ${grammar} CompilerKit::marten $<TARGET_FILE:CompilerKit::marten>
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Generating ${output} from ${grammar} with marten"
    VERBATIM)
  _compiler_kit_add_generated(${target} ${language} ${output} ${header})
endfunction()

function(kestrel_add_scanner target description)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "OUTPUT;LANGUAGE" "OPTIONS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kestrel_add_scanner: unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  _compiler_kit_language(language "${ARG_LANGUAGE}" kestrel_add_scanner)
  _compiler_kit_source_path(description ${description})
  get_filename_component(stem ${description} NAME_WLE)
  _compiler_kit_output_path(output "${ARG_OUTPUT}" ${stem}_scanner.c)
  add_custom_command(
    OUTPUT ${output}
    COMMAND CompilerKit::kestrel -q ${ARG_OPTIONS} -C${output} ${description}
    DEPENDS ${description} CompilerKit::kestrel $<TARGET_FILE:CompilerKit::kestrel>
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Generating ${output} from ${description} with kestrel"
    VERBATIM)
  _compiler_kit_add_generated(${target} ${language} ${output})
endfunction()
