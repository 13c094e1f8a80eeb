# Tests of the printed side of the framework (included by this folder's CMakeLists.txt). They look
# at what prints (PDF texts, the logo's picture), so they link the renderer.
erp_add_test(NAME framework_report_listing_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_listing_test.cpp LIBS framework tests_platform_report_support tests_report_renderer)
set_property(TEST framework_report_listing_test APPEND PROPERTY ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/report/lsan.supp")

# Not a test: the first page of a sample listing as a PNG, to look at.
add_executable(report_listing_png ${CMAKE_CURRENT_LIST_DIR}/report_listing_png.cpp)
target_link_libraries(report_listing_png PRIVATE framework platform_report_qt)

pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
erp_add_test(NAME framework_report_forms_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_forms_test.cpp LIBS framework platform_ui_driver tests_platform_report_support tests_report_renderer PkgConfig::FREEXL)
set_property(TEST framework_report_forms_test APPEND PROPERTY ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/report/lsan.supp")

erp_add_test(NAME framework_report_grid_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_grid_test.cpp LIBS framework platform_ui_driver tests_platform_report_support tests_report_renderer PkgConfig::FREEXL)
set_property(TEST framework_report_grid_test APPEND PROPERTY ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/report/lsan.supp")

erp_add_test(NAME framework_report_db_test COST 5
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_db_test.cpp LIBS framework erpdb platform_ui_driver tests_report_renderer)
set_property(TEST framework_report_db_test APPEND PROPERTY ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/report/lsan.supp")
