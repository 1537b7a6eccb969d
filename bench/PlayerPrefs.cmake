lexigrid_bench(PlayerPrefs SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlayerPrefsBench.cpp DEPS lexigrid_engine)
