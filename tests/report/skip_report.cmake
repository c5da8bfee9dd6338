# Writes the build folder's CTestCustom.cmake, which makes ctest list the reasons of skipped and
# reduced tests after its summary.
set(zelkor_list_skips ${CMAKE_CURRENT_LIST_DIR}/list_skips.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CTestCustom.cmake.in ${CMAKE_BINARY_DIR}/CTestCustom.cmake @ONLY)
