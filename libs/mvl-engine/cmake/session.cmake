# The default English and Vietnamese word lists, embedded into the engine.
mvl_embed(engine-obj default_english_words ${PROJECT_SOURCE_DIR}/data/wordlists/default-english.txt)
mvl_embed(engine-obj default_vietnamese_words ${PROJECT_SOURCE_DIR}/data/wordlists/default-vietnamese.txt)
