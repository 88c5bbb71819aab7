# Brevot's whole export (query and RELEST file) over the benchmark data, against the sqlite3 shell.
if(TARGET stock_export_lib AND TARGET pluvet_bench_support)
  add_executable(brevot_export_bench ${CMAKE_CURRENT_LIST_DIR}/brevot_export_bench.cpp)
  target_link_libraries(brevot_export_bench PRIVATE stock_export_lib pluvet_bench_support)
endif()
