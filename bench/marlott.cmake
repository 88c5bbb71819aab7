# Marlott: the product search over 200,000 product variants, the embedded engine against the sqlite3 shell.
if(TARGET pluvet_bench_support AND TARGET label_emitter_search)
  add_executable(marlott_search_bench ${CMAKE_CURRENT_LIST_DIR}/marlott_search.cpp ${PLUVET_DB_RESOURCES})
  target_link_libraries(marlott_search_bench PRIVATE label_emitter_search pluvet_bench_support)
endif()
