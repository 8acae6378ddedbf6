# Configuration records: the embedded built-in application profiles.
mvl_embed(engine-obj APP_PROFILES_JSON data/app_profiles.json)

# The engine links the lower layers; while a tree lacks one of them, an empty
# stand-in keeps the configuration code building.
foreach(dep IN ITEMS mvl-core vi-syllable)
  if(NOT TARGET ${dep})
    add_library(${dep} INTERFACE)
  endif()
endforeach()
