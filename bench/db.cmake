# The export query over 1,000,000 inventory rows: the embedded engine against the sqlite3 shell.
if(TARGET pluvet_bench_support)
  add_executable(db_export_bench ${CMAKE_CURRENT_LIST_DIR}/db_export_bench.cpp ${PLUVET_DB_RESOURCES})
  target_link_libraries(db_export_bench PRIVATE pluvet_bench_support)
endif()
