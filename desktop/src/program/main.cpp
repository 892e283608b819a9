// The process entry of VELKOR Thermofluids: the start-up layer runs the program's parts.
#include "entry.h"
#include "program.h"

int main(int argc, char** argv) { velkor::run_main(argc, argv, velkor::program_parts()); }
