pluvet_add_test(NAME test_sql_recordset
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recordset.cpp
  LIBS sql_core)
pluvet_add_test(NAME test_sql_connectionstring
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_connectionstring.cpp
  LIBS sql_core)
pluvet_add_test(NAME test_sql_recordsetmodel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recordsetmodel.cpp
  LIBS sql)
pluvet_add_test(NAME test_sql_parameters
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_parameters.cpp
  LIBS sql_core)
pluvet_add_test(NAME test_sql_odbc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_odbc.cpp
  LIBS sql Qt6::Network)
pluvet_add_test(NAME test_sql_freetds
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_freetds.cpp ${CMAKE_CURRENT_LIST_DIR}/faketdsserver.cpp
          ${CMAKE_CURRENT_LIST_DIR}/faketdsserver.h
  LIBS sql)
