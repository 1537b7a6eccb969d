lexigrid_fuzz(DailyRecord SOURCES ${CMAKE_CURRENT_LIST_DIR}/DailyRecordFuzz.cpp
              ${CMAKE_CURRENT_LIST_DIR}/PersistenceFuzzSetup.cpp DEPS lexigrid_daily)
