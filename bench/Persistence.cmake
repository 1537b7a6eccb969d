lexigrid_bench(Persistence SOURCES ${CMAKE_CURRENT_LIST_DIR}/PersistenceBench.cpp DEPS lexigrid_persistence)
