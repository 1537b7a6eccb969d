lexigrid_fuzz(Words SOURCES ${CMAKE_CURRENT_LIST_DIR}/WordsFuzz.cpp DEPS lexigrid_words)
