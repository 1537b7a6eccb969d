lexigrid_fuzz(TimeAnswers SOURCES ${CMAKE_CURRENT_LIST_DIR}/TimeAnswersFuzz.cpp DEPS lexigrid_framework)
