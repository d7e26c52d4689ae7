# Plays one script through the real program in a fresh data folder.
# Scripts named *.fail.txt must fail, and say at which line of which file.
#   cmake -DOMBRIVEL=<program> -DSCRIPT=<file> -DWORK=<folder> [-DARGS=<options>] [-DFROM=<folder>]
#         -P run_script.cmake
# ARGS: options of the test's own (a frame rate), given before the script's; FROM: where it runs.

foreach(var OMBRIVEL SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_script.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(where)
if(DEFINED FROM)
  set(where WORKING_DIRECTORY "${FROM}")
endif()

# A first line "# ombrivel ARGS..." gives the script options of its own (a scene, a language): the
# program reads it itself. ARGS, given here, come on the command line and win over them.
separate_arguments(extra_args UNIX_COMMAND "${ARGS}")
execute_process(
  COMMAND "${OMBRIVEL}" --data "${WORK}" ${extra_args} run "${SCRIPT}"
  ${where}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)

if(SCRIPT MATCHES "\\.fail\\.txt$")
  # The program must have stopped at a line of this script, not merely crashed or refused to start.
  string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" script_pattern "${SCRIPT}")
  if(result EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} was meant to fail, but passed:\n${output}${errors}")
  elseif(NOT result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${SCRIPT}: the program did not exit normally (${result}):\n${output}${errors}")
  elseif(NOT "${output}${errors}" MATCHES "${script_pattern}:[0-9]+: ")
    message(FATAL_ERROR "${SCRIPT} failed (exit ${result}) without naming a line of it:\n${output}${errors}")
  endif()
  message(STATUS "${SCRIPT} failed as it should:\n${errors}")
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (exit ${result}):\n${output}${errors}")
else()
  message(STATUS "${output}")
endif()
