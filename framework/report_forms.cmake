# The printed side of the framework: the standard report page, the listing built from a grid,
# the preview window, the print base form with its exports and the inconsistency report.
target_sources(framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/default_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listagem5.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_form5.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inconsistency_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview_hooks.cpp)
target_link_libraries(framework PUBLIC platform_report platform_report_viewer platform_report_dataset)
