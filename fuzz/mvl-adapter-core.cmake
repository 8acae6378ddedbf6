mvl_add_fuzzer(mvl_adapter_plan SOURCES mvl_adapter_plan.cc LIBS mvl::adapter-core)
