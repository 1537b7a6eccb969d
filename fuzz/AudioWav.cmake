lexigrid_fuzz(AudioWav SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioWavFuzz.cpp DEPS lexigrid_engine)
lexigrid_fuzz(PngSprite SOURCES ${CMAKE_CURRENT_LIST_DIR}/PngSpriteFuzz.cpp DEPS lexigrid_platform_software)
