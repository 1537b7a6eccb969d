lexigrid_fuzz(WordsFile SOURCES ${CMAKE_CURRENT_LIST_DIR}/WordsFileFuzz.cpp DEPS lexigrid_words)
