# Writes the header of the values a build is known by: the commit it was built
# from and its date (SOURCE_DATE_EPOCH when set, else the commit's time, in
# UTC). Runs on every build; configure_file rewrites the header only when a
# value changed, so a build with nothing changed recompiles nothing.
#   cmake -DSOURCE_DIR=… -DTEMPLATE=… -DOUTPUT=… -P BuildInfo.cmake
set(BUILD_COMMIT "")
set(COMMIT_TIME "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse HEAD
    OUTPUT_VARIABLE BUILD_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
  if(git_failed)
    set(BUILD_COMMIT "")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE COMMIT_TIME OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND COMMIT_TIME MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} ${COMMIT_TIME})
endif()
string(TIMESTAMP BUILD_DATE "%Y-%m-%dT%H:%M:%SZ" UTC)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
