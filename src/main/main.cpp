/*
 * Copies the arguments into strings and passes control to host_main, which does not return.
 */
#include "main/host_main.h"

int main(int argc, char** argv) { quirn::host::host_main(std::vector<std::string>(argv, argv + argc)); }
