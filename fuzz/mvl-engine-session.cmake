mvl_add_fuzzer(mvl_engine_session SOURCES mvl_engine_session.cc LIBS mvl::engine)
