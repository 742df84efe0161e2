# The tests' temporary folder: MODE=make empties FOLDER (making it when missing) before the tests;
# MODE=check fails, naming what is there, when a test left anything in it.
#   cmake -DFOLDER=<folder> -DMODE=make|check -P scratch-folder.cmake
if(MODE STREQUAL "make")
  file(REMOVE_RECURSE ${FOLDER})
  file(MAKE_DIRECTORY ${FOLDER})
elseif(MODE STREQUAL "check")
  if(NOT IS_DIRECTORY ${FOLDER})
    message(FATAL_ERROR "the tests' temporary folder ${FOLDER} is gone")
  endif()
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE ${FOLDER} ${FOLDER}/*)
  if(left)
    list(JOIN left "\n  " listed)
    message(FATAL_ERROR "the tests left in their temporary folder ${FOLDER}:\n  ${listed}")
  endif()
  message(STATUS "the tests' temporary folder ${FOLDER} is empty")
else()
  message(FATAL_ERROR "MODE must be make or check")
endif()
