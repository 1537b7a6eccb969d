lexigrid_bench(Services SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServicesBench.cpp DEPS lexigrid_framework lexigrid_engine_testing)
target_include_directories(bench_Services PRIVATE "${CMAKE_SOURCE_DIR}/tests")
