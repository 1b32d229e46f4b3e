# Writes version.cpp with the commit of the source tree; run at every build, it rewrites the file
# only when the commit changed, so nothing is rebuilt otherwise.
execute_process(COMMAND git rev-parse --short=12 HEAD WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE EARSEARCH_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT EARSEARCH_COMMIT)
  set(EARSEARCH_COMMIT unknown)
endif()
execute_process(COMMAND git status --porcelain --untracked-files=no WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE changes ERROR_QUIET)
if(changes)
  string(APPEND EARSEARCH_COMMIT "-modified")
endif()
configure_file(${SOURCE_DIR}/base/version.cpp.in ${OUTPUT}.new @ONLY)
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
