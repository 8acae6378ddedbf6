# Character sets and emoji search: the embedded code tables and the JSON reader.
mvl_embed(core-obj CHARSETS_JSON data/charsets.json)
target_link_libraries(core-obj PRIVATE nlohmann_json::nlohmann_json)

# The library links the syllable rules; until that component is in the tree an
# empty stand-in keeps the link line valid.
if(NOT TARGET vi-syllable)
  add_library(vi-syllable INTERFACE)
endif()
