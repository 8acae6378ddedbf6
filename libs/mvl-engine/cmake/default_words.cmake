# The default word lists as sorted constant arrays, for WordListDictionary::defaults.
add_executable(default_words_gen tools/default_words_gen.cc)
mvl_warnings(default_words_gen)
target_include_directories(default_words_gen PRIVATE ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(default_words_gen PRIVATE mvl-unicode mvl::io)
set(DEFAULT_WORDS ${CMAKE_CURRENT_BINARY_DIR}/generated/default_words.cc)
set(DEFAULT_WORD_LISTS
  ${PROJECT_SOURCE_DIR}/data/wordlists/default-english.txt
  ${PROJECT_SOURCE_DIR}/data/wordlists/default-vietnamese.txt)
add_custom_command(OUTPUT ${DEFAULT_WORDS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND default_words_gen ${DEFAULT_WORD_LISTS} ${DEFAULT_WORDS}
  DEPENDS default_words_gen ${DEFAULT_WORD_LISTS}
  COMMENT "Generating the sorted default word lists")
target_sources(engine-obj PRIVATE ${DEFAULT_WORDS})
