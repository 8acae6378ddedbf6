# Input session engine.
mvl_add_fuzzer(mvl_engine_config SOURCES mvl_engine_config.cc LIBS mvl::engine)
