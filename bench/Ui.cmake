lexigrid_bench(Ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/UiBench.cpp DEPS lexigrid_platform_headless lexigrid_gallery lexigrid_engine_testing)
