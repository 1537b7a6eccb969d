# Board generation per generator and size: scripts/bench Puzzle
lexigrid_bench(Puzzle SOURCES ${CMAKE_CURRENT_LIST_DIR}/PuzzleBench.cpp
               ${CMAKE_SOURCE_DIR}/tests/puzzle/ReferenceGenerators.cpp
               DEPS lexigrid_puzzle)
target_include_directories(bench_Puzzle PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src"
                           "${CMAKE_BINARY_DIR}/generated")
