# The folders of the Windows build's DLLs: those of the compiler's runtime
# that every program of it loads, and Qt's bin folder. Wine searches them when
# CTest runs a program from the build tree (the Qt DLLs find their plugins
# beside themselves), and the zip's install step takes its DLLs from them.
#   MURMEX_WINDOWS_DLL_DIRS     those folders
set(MURMEX_WINDOWS_DLL_DIRS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
  endif()
  file(REAL_PATH "${path}" path)
  get_filename_component(dir ${path} DIRECTORY)
  list(APPEND MURMEX_WINDOWS_DLL_DIRS ${dir})
endforeach()
if(MURMEX_QT)
  get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(qt_bin ${qt_core} DIRECTORY)
  list(APPEND MURMEX_WINDOWS_DLL_DIRS ${qt_bin})
endif()
list(REMOVE_DUPLICATES MURMEX_WINDOWS_DLL_DIRS)

# Targets made from here on run under Wine with those folders on its path.
list(JOIN MURMEX_WINDOWS_DLL_DIRS ":" dll_path)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh --dll-path ${dll_path})
