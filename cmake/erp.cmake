# The tree's root, also when a folder is built by a project of its own (the fuzz builds).
get_filename_component(ERP_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# erp_headers(<target> [DIRS <folders...>] [FILES <headers...>] [EXCLUDE <names...>])
# Gives <target> an include root of its own under the build tree holding links to the headers of
# the named folders (default: the calling folder, unless FILES are given) and files only, so that
# "platform/core/variant.h" resolves for exactly the targets that link platform_core. Paths are
# relative to the tree's root; EXCLUDE drops file names that a target of their own offers. A new
# header in one of the folders is picked up by the next build.
function(erp_headers target)
  cmake_parse_arguments(H "" "" "DIRS;FILES;EXCLUDE" ${ARGN})
  if(NOT H_DIRS AND NOT H_FILES)
    file(RELATIVE_PATH H_DIRS ${ERP_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(headers ${H_FILES})
  foreach(dir IN LISTS H_DIRS)
    file(GLOB found RELATIVE ${ERP_SOURCE_ROOT} CONFIGURE_DEPENDS ${ERP_SOURCE_ROOT}/${dir}/*.h)
    foreach(h IN LISTS found)
      get_filename_component(name ${h} NAME)
      if(NOT name IN_LIST H_EXCLUDE)
        list(APPEND headers ${h})
      endif()
    endforeach()
  endforeach()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Rebuilt from scratch so that a removed or moved header does not linger.
  file(REMOVE_RECURSE ${root})
  foreach(h IN LISTS headers)
    get_filename_component(dir ${root}/${h} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${ERP_SOURCE_ROOT}/${h} ${root}/${h} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The headers of a test folder (fixtures, fakes) as the interface target <folder>_support, e.g.
# tests_platform_db_support; made on the folder's first test, linked by its tests and by the
# tests of other folders that use them.
function(erp_test_support_target out)
  file(RELATIVE_PATH rel ${ERP_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${rel}_support")
  if(NOT TARGET ${name})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT headers)
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    add_library(${name} INTERFACE)
    erp_headers(${name} DIRS ${rel})
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The targets through which a program draws: a test that links one of them (or a Qt library) on
# purpose is a drawing test; every other test program must run without any Qt library.
set(ERP_DRAWING_TARGETS platform_ui_qt platform_report_qt tests_report_renderer)

# erp_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [COST <seconds>])
# One test executable per tested unit, registered with CTest under its own name. The name begins
# with the folder's path below tests/ (tests/stock_query/order_list: "stock_query_order_list_"), so
# that `ctest -R '^<folder>_'` selects a folder's programs; another name is refused. COST is the
# program's run time in seconds on the dev build (`ctest -j3` prints it), given to the programs of
# 5 s and more: `ctest -j` starts the costliest first, so that a long one does not start last and
# stretch the whole run (a cost here outranks ctest's own record of earlier runs). Programs without
# a cost start after them, in the order they were declared. The sanitized build is some 5-10 times
# slower throughout; the order is what counts.
function(erp_add_test)
  cmake_parse_arguments(T "" "NAME;COST" "SOURCES;LIBS" ${ARGN})
  erp_test_prefix(prefix)
  string(FIND "${T_NAME}" "${prefix}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${T_NAME}: the names of the tests in ${CMAKE_CURRENT_SOURCE_DIR} begin with ${prefix}")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(ERP_SANITIZE)
    # The sanitizers' dynamic-type check makes the tests' own sources (gtest's macros over many
    # classes) compile a third slower; the product's code keeps it, the test code goes without.
    target_compile_options(${T_NAME} PRIVATE -fno-sanitize=vptr)
  endif()
  erp_test_support_target(support)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ${support} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(draws OFF)
  foreach(lib IN LISTS T_LIBS)
    if(lib IN_LIST ERP_DRAWING_TARGETS OR lib MATCHES "^Qt6::")
      set(draws ON)
    endif()
  endforeach()
  if(NOT draws)
    set_property(GLOBAL APPEND PROPERTY ERP_HEADLESS_TESTS ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C")
  if(T_COST)
    set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
  endif()
endfunction()

# The prefix of the test names of the calling folder: its path below tests/, "_" for "/", and "_".
function(erp_test_prefix out)
  file(RELATIVE_PATH rel ${ERP_SOURCE_ROOT}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}_")
  set(${out} ${prefix} PARENT_SCOPE)
endfunction()

# erp_add_bench(NAME <name> SOURCES <files...> LIBS <targets...>): never part of the test run.
function(erp_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${ERP_SOURCE_ROOT}/bench/common)
endfunction()

# erp_check_headless([<program targets...>]): one test that fails when a headless test program
# (one that links no drawing target) or one of the given programs needs a Qt library, read from
# its dynamic section.
function(erp_check_headless)
  get_property(tests GLOBAL PROPERTY ERP_HEADLESS_TESTS)
  set(programs)
  foreach(t IN LISTS tests ARGN)
    list(APPEND programs $<TARGET_FILE:${t}>)
  endforeach()
  add_test(NAME headless_programs COMMAND sh ${ERP_SOURCE_ROOT}/scripts/check_headless.sh ${programs})
  # It reads every program: as long as a long test (see erp_add_test's COST).
  set_tests_properties(headless_programs PROPERTIES COST 14)
endfunction()

# The targets defined in <dir> and the folders below it.
function(erp_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    erp_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# erp_check_private_links(): refuses the build when product code outside a folder links the
# folder's private part (a target named <name>_impl, the form headers meant for the folder's own
# units), or when any product target passes one on to its dependents. Tests (tests/) and
# benchmarks (bench/) check a form's state and keep it.
function(erp_check_private_links)
  erp_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(refused)
  foreach(t IN LISTS targets)
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${ERP_SOURCE_ROOT} ${dir})
    if(rel MATCHES "^(tests|bench)(/|$)")
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(private)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(private ${t} LINK_LIBRARIES)
    endif()
    get_target_property(public ${t} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS private)
      if(lib MATCHES "_impl$" AND TARGET ${lib})
        get_target_property(owner ${lib} SOURCE_DIR)
        if(NOT owner STREQUAL dir)
          file(RELATIVE_PATH where ${ERP_SOURCE_ROOT} ${owner})
          list(APPEND refused "${t} (${rel}) links ${lib}, private to ${where}")
        endif()
      endif()
    endforeach()
    foreach(lib IN LISTS public)
      # A static library's private link reaches its dependents only as $<LINK_ONLY:...>.
      if(lib MATCHES "_impl$" AND NOT lib STREQUAL t)
        list(APPEND refused "${t} (${rel}) passes ${lib} on to whatever links it")
      endif()
    endforeach()
  endforeach()
  if(refused)
    list(JOIN refused "\n  " text)
    message(FATAL_ERROR "Private parts linked by product code (give the caller what it needs through the "
                        "folder's public headers):\n  ${text}")
  endif()
endfunction()
