# pluvet_add_test(NAME <name> SOURCES <files...> LIBS <targets...>)
# One QtTest executable, one CTest test. Widgets run on the offscreen platform;
# ODBC looks at a per-test folder, never at /etc.
function(pluvet_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(odbc_dir ${CMAKE_CURRENT_BINARY_DIR}/odbc-${T_NAME})
  file(MAKE_DIRECTORY ${odbc_dir})
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ODBCSYSINI=${odbc_dir};ODBCINI=${odbc_dir}/odbc.ini;LC_ALL=C.UTF-8")
endfunction()
