lexigrid_bench(FrameLoop SOURCES ${CMAKE_CURRENT_LIST_DIR}/FrameLoopBench.cpp DEPS lexigrid_engine lexigrid_engine_testing)
