# Tests of the embedded engine: T-SQL in, rows or SQL Server's message out.
set(EMBEDDED_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
pluvet_add_test(NAME tst_embedded_statements
  SOURCES ${EMBEDDED_TEST_DIR}/tst_embedded_statements.cpp ${EMBEDDED_TEST_DIR}/fixture.cpp
  LIBS sql_embedded)
target_compile_definitions(tst_embedded_statements PRIVATE PLUVET_SCHEMA_SQL="${PROJECT_SOURCE_DIR}/db/schema.sql")
if(EXISTS ${EMBEDDED_TEST_DIR}/tst_embedded_semantics.cpp)
pluvet_add_test(NAME tst_embedded_semantics
  SOURCES ${EMBEDDED_TEST_DIR}/tst_embedded_semantics.cpp ${EMBEDDED_TEST_DIR}/fixture.cpp
  LIBS sql_embedded)
target_compile_definitions(tst_embedded_semantics PRIVATE PLUVET_SCHEMA_SQL="${PROJECT_SOURCE_DIR}/db/schema.sql")
endif()
if(EXISTS ${EMBEDDED_TEST_DIR}/tst_embedded_server.cpp)
pluvet_add_test(NAME tst_embedded_server
  SOURCES ${EMBEDDED_TEST_DIR}/tst_embedded_server.cpp ${EMBEDDED_TEST_DIR}/fixture.cpp
  LIBS sql_embedded)
target_compile_definitions(tst_embedded_server PRIVATE PLUVET_SCHEMA_SQL="${PROJECT_SOURCE_DIR}/db/schema.sql")
endif()
