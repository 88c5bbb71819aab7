# What the benchmark programs share (benchsupport.h). Named to be read before the programs' fragments.
if(TARGET pluvet_demo_maker)
  add_library(pluvet_bench_support STATIC ${CMAKE_CURRENT_LIST_DIR}/benchsupport.cpp ${CMAKE_CURRENT_LIST_DIR}/benchsupport.h)
  target_link_libraries(pluvet_bench_support PUBLIC pluvet_demo_maker Qt6::Core)
endif()
