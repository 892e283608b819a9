// The process entry of VELKOR Thermofluids; everything else lives in the desktop library.
#include "entry.h"
#include "main_app.h"

int main(int argc, char** argv) { velkor::run_main(argc, argv, &velkor::create_main_window_app); }
