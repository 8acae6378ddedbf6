mvl_add_fuzzer(charset_bytes SOURCES charset_bytes.cc LIBS mvl::core)
