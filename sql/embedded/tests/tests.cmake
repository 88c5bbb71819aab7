# Tests of the embedded engine: T-SQL in, rows or SQL Server's message out. Each runs on a fresh
# server in a temporary folder holding the product schema of db/schema.sql.
foreach(name statements semantics server caches conformance fulldisk files)
  pluvet_add_test(NAME tst_embedded_${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_embedded_${name}.cpp ${CMAKE_CURRENT_LIST_DIR}/fixture.cpp
    LIBS sql_embedded)
  target_compile_definitions(tst_embedded_${name} PRIVATE PLUVET_SCHEMA_SQL="${PROJECT_SOURCE_DIR}/db/schema.sql")
endforeach()
