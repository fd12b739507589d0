# Helpers shared by every folder's CMakeLists.txt.

# Adds each listed sub-folder that has a CMakeLists.txt of its own.
function(r208_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# The tests' own print server (scripts/print-server), started and stopped by CTest around the
# tests that print (fixture r208_print_server).
set(R208_PRINT_SERVER_FOLDER ${PROJECT_BINARY_DIR}/print-server)

# r208_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [PRINT_SERVER])
# A Qt Test executable run headless by CTest. Every test process reaches no print server but the
# tests' own, and keeps its user settings in a folder of its own (tests/support/TestEnvironment.cpp);
# PRINT_SERVER: the test prints, so it reaches that server, CTest starts it first and runs such
# tests one at a time. Other tests reach no print server at all.
function(r208_add_test)
  cmake_parse_arguments(T "PRINT_SERVER" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  # A test that does not print reaches no print server at all (a socket nobody listens on), so
  # it sees no printer whether or not the tests' print server runs meanwhile.
  if(T_PRINT_SERVER)
    set(T_CUPS_SERVER ${R208_PRINT_SERVER_FOLDER}/cups.sock)
  else()
    set(T_CUPS_SERVER ${R208_PRINT_SERVER_FOLDER}/no-print-server.sock)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE R208_TEST_CUPS_SERVER="${T_CUPS_SERVER}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # Every test here runs in seconds; a fault that makes one hang or a statement crawl should
  # fail within a minute, not hold CI for CTest's default 1,500 s. A sanitizer build runs
  # several times slower, so its limits are scaled.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  if(R208_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 8")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;R208_SOURCE_DIR=${PROJECT_SOURCE_DIR};R208_BINARY_DIR=${PROJECT_BINARY_DIR};ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;CUPS_SERVER=${T_CUPS_SERVER}")
  if(T_PRINT_SERVER)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED r208_print_server RESOURCE_LOCK r208_print_server)
  endif()
endfunction()
