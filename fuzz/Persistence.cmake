lexigrid_fuzz(PersistenceDecipher SOURCES ${CMAKE_CURRENT_LIST_DIR}/PersistenceDecipherFuzz.cpp
              ${CMAKE_CURRENT_LIST_DIR}/PersistenceFuzzSetup.cpp DEPS lexigrid_persistence)
lexigrid_fuzz(PersistenceNrbf SOURCES ${CMAKE_CURRENT_LIST_DIR}/PersistenceNrbfFuzz.cpp
              ${CMAKE_CURRENT_LIST_DIR}/PersistenceFuzzSetup.cpp DEPS lexigrid_persistence)
lexigrid_fuzz(PersistenceFromJson SOURCES ${CMAKE_CURRENT_LIST_DIR}/PersistenceFromJsonFuzz.cpp
              ${CMAKE_CURRENT_LIST_DIR}/PersistenceFuzzSetup.cpp DEPS lexigrid_persistence)
# The layer under test always gets the undefined-behaviour checks, also when the global fuzz flags
# leave them out.
if(LEXIGRID_FUZZ)
  target_compile_options(lexigrid_persistence PRIVATE -fsanitize=undefined)
  target_compile_options(lexigrid_services PRIVATE -fsanitize=undefined)
endif()
