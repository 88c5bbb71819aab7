# Brevot's export query over 1,000,000 inventory rows: the embedded engine against the sqlite3 shell.
if(TARGET pluvet_bench_support AND TARGET stock_export_lib)
  add_executable(db_export_bench ${CMAKE_CURRENT_LIST_DIR}/db_export_bench.cpp ${PLUVET_DB_RESOURCES})
  target_link_libraries(db_export_bench PRIVATE stock_export_lib pluvet_bench_support)
endif()
