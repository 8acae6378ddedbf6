mvl_add_fuzzer(mvl_cli_loop SOURCES mvl_cli_loop.cc LIBS mvl-cli-lib)
