lexigrid_fuzz(PlayerPrefsFile SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlayerPrefsFileFuzz.cpp DEPS lexigrid_engine)
lexigrid_fuzz(ProtectedPrefsValue SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProtectedPrefsValueFuzz.cpp DEPS lexigrid_engine)
