# Installs the program into a folder of its own and plays a script with it from another folder, by a
# path relative to there: it must find its scenes beside itself, not in the source tree.
#   cmake -DBUILD=<build folder> -DSCRIPT=<file> -DPLACE=<folder> -DRUN_SCRIPT=<run_script.cmake>
#         -P install_test.cmake

foreach(var BUILD SCRIPT PLACE RUN_SCRIPT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_test.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${PLACE}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PLACE}/prefix"
  RESULT_VARIABLE result
  OUTPUT_QUIET
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${errors}")
endif()

# The script is the only file taken along.
file(COPY "${SCRIPT}" DESTINATION "${PLACE}/elsewhere")
get_filename_component(script_name "${SCRIPT}" NAME)
set(OMBRIVEL "${PLACE}/prefix/bin/ombrivel")
set(WORK "${PLACE}/data")
set(FROM "${PLACE}/elsewhere")
set(SCRIPT "${script_name}")
include("${RUN_SCRIPT}")

# With its scenes gone it says where it looked, rather than falling back on the source tree's.
set(scenes "${PLACE}/prefix/share/ombrivel/scenes")
file(RENAME "${scenes}" "${scenes}-gone")
execute_process(
  COMMAND "${OMBRIVEL}" --data "${WORK}" run "${SCRIPT}"
  WORKING_DIRECTORY "${FROM}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(result EQUAL 0 OR NOT errors MATCHES "cannot start:\n${scenes}: no scene named")
  message(FATAL_ERROR "without ${scenes}, the installed program did (exit ${result}):\n${output}${errors}")
endif()
