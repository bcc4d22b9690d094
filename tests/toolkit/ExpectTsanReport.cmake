# Runs PROGRAM under the thread sanitizer with the project's suppressions
# (SUPPRESSIONS) and passes only when the sanitizer reports a data race whose
# stacks name every function in EXPECT (a comma-separated list): the program
# makes that race on purpose.
#
#   cmake -DPROGRAM=<exe> -DSUPPRESSIONS=<file> -DEXPECT=f,g -P ExpectTsanReport.cmake
set(ENV{TSAN_OPTIONS} "halt_on_error=1 history_size=7 suppressions=${SUPPRESSIONS}")
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(missing "")
if(NOT output MATCHES "WARNING: ThreadSanitizer: data race")
  list(APPEND missing "a data-race report")
endif()
string(REPLACE "," ";" expected "${EXPECT}")
foreach(name IN LISTS expected)
  string(FIND "${output}" "${name}" at)
  if(at EQUAL -1)
    list(APPEND missing "${name}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "The sanitizer did not report the race (missing: ${missing}; exit status ${status}):\n${output}")
endif()
message(STATUS "Reported, as it must be (exit status ${status}).")
