# Character sets and emoji search: the embedded code tables and the JSON reader.
mvl_embed(core-obj CHARSETS_JSON data/charsets.json)
target_link_libraries(core-obj PRIVATE nlohmann_json::nlohmann_json)
