lexigrid_bench(Startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp
               DEPS lexigrid_framework lexigrid_content lexigrid_engine lexigrid_engine_testing)
target_include_directories(bench_Startup PRIVATE "${CMAKE_SOURCE_DIR}/tests")
add_dependencies(bench_Startup lexigrid-backend)
target_compile_definitions(bench_Startup PRIVATE LEXIGRID_BACKEND="$<TARGET_FILE:lexigrid-backend>")
