# Install-time step of the Windows package: puts beside the program every DLL
# that the program or one of its installed plugins imports, directly or
# through another such DLL, and that comes from Qt or the compiler's runtime;
# every other import is Windows' own and stays out.
#
# CMake's own file(GET_RUNTIME_DEPENDENCIES) cannot serve here: for PE files
# it looks a DLL up by its lower-cased name, and on a case-sensitive file
# system it then finds no Qt6Core.dll.
#
# Set before this file is included:
#   MURMEX_DLL_OBJDUMP  the cross objdump, which reads PE import tables
#   MURMEX_DLL_DIRS     the folders the DLLs come from, searched in order
#   MURMEX_DLL_ROOTS    the installed PE files, relative to the install prefix
#   MURMEX_DLL_OURS     a regular expression for the lower-cased DLL names that
#                       must be found there; any other name is Windows' own
#   MURMEX_DLL_STRIP    the cross strip: every installed copy of a root or a
#                       DLL loses its debugging information (the compiler's
#                       runtime DLLs carry 20 MB of it)
# An install script runs under the oldest policies; this file needs IN_LIST.
cmake_policy(VERSION 3.25)
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# Every DLL of those folders by its lower-cased name; the first folder wins.
foreach(dir IN LISTS MURMEX_DLL_DIRS)
  file(GLOB dlls LIST_DIRECTORIES false "${dir}/*.dll" "${dir}/*.DLL")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" key)
    if(NOT DEFINED "found_${key}")
      set("found_${key}" "${dll}")
    endif()
  endforeach()
endforeach()

set(queue "")
foreach(root IN LISTS MURMEX_DLL_ROOTS)
  if(NOT EXISTS "${prefix}/${root}")
    message(FATAL_ERROR "${root} was not installed before its DLLs")
  endif()
  list(APPEND queue "${prefix}/${root}")
endforeach()

set(installed "")
while(queue)
  list(POP_FRONT queue file)
  execute_process(COMMAND "${MURMEX_DLL_STRIP}" --strip-debug "${file}" RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "${MURMEX_DLL_STRIP} cannot strip ${file}: ${error}")
  endif()
  execute_process(COMMAND "${MURMEX_DLL_OBJDUMP}" -p "${file}"
                  OUTPUT_VARIABLE imports RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "${MURMEX_DLL_OBJDUMP} cannot read ${file}: ${error}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${imports}")
  foreach(line IN LISTS names)
    string(REGEX REPLACE "^DLL Name: " "" name "${line}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" key)
    if(key IN_LIST installed OR NOT key MATCHES "${MURMEX_DLL_OURS}")
      continue()
    endif()
    if(NOT DEFINED "found_${key}")
      message(FATAL_ERROR "${file} imports ${name}, which is in none of: ${MURMEX_DLL_DIRS}")
    endif()
    # The file itself, under the name it has there, even where it is reached
    # through a symbolic link.
    file(REAL_PATH "${found_${key}}" real)
    get_filename_component(shipped "${found_${key}}" NAME)
    # file(INSTALL) adds DESTDIR itself.
    file(INSTALL "${real}" DESTINATION "${CMAKE_INSTALL_PREFIX}" RENAME "${shipped}" USE_SOURCE_PERMISSIONS)
    list(APPEND installed "${key}")
    list(APPEND queue "${prefix}/${shipped}")
  endforeach()
endwhile()
