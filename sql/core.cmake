# sql_core: no engine. sql: Connection, the ODBC engine, the table model.
list(APPEND SQL_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/recordset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connectionstring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameters.cpp)
list(APPEND SQL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recordsetmodel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/odbc/odbcsession.cpp)
list(APPEND SQL_TESTS_CMAKE ${CMAKE_CURRENT_LIST_DIR}/tests/tests.cmake)
