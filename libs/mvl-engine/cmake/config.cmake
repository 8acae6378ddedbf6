# Configuration records: the embedded built-in application profiles.
mvl_embed(engine-obj APP_PROFILES_JSON data/app_profiles.json)

# The engine links the transform core; while a tree lacks it, an empty
# stand-in keeps the configuration code building.
if(NOT TARGET mvl-core)
  add_library(mvl-core INTERFACE)
endif()
