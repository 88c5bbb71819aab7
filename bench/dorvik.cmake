# Dorvik: "500 volumes to a finished PDF" inside one process, median and spread of several runs and their painting.
if(TARGET pluvet_bench_support AND TARGET customer_labels)
  add_executable(dorvik_bench ${CMAKE_CURRENT_LIST_DIR}/dorvik_labels.cpp ${PLUVET_DB_RESOURCES})
  target_link_libraries(dorvik_bench PRIVATE customer_labels_ui pluvet_bench_support Qt6::Widgets)
endif()
