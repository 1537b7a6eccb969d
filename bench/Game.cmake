lexigrid_bench(Game SOURCES GameBench.cpp "${CMAKE_SOURCE_DIR}/src/app/MainScene.cpp"
               DEPS lexigrid_play lexigrid_platform_headless lexigrid_engine lexigrid_engine_testing)
target_include_directories(bench_Game PRIVATE "${CMAKE_SOURCE_DIR}/src")
add_dependencies(bench_Game lexigrid)
target_compile_definitions(bench_Game PRIVATE LEXIGRID_EXECUTABLE="$<TARGET_FILE:lexigrid>")
