lexigrid_fuzz(LocalAnswers SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalAnswersFuzz.cpp DEPS lexigrid_services)
