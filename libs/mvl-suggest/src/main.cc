/*
 * Program entry point; passes the arguments to mvl_suggest::main and returns its status.
 */
#include "mvl_suggest/cli.h"

int main(int argc, char** argv) { return mvl_suggest::main(argc, argv); }
