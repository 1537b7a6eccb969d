lexigrid_fuzz(ContentPackage SOURCES ${CMAKE_CURRENT_LIST_DIR}/ContentPackageFuzz.cpp DEPS lexigrid_content)
lexigrid_fuzz(TagFile SOURCES ${CMAKE_CURRENT_LIST_DIR}/TagFileFuzz.cpp DEPS lexigrid_localization)
