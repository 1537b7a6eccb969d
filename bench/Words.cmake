lexigrid_bench(Words SOURCES ${CMAKE_CURRENT_LIST_DIR}/WordsBench.cpp DEPS lexigrid_words)
