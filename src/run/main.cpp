// zelkor: converts an OpenAir airspace file into a Polish-format map source file.
#include "run/command_line.h"

int main(int argc, char** argv) { return run_zelkor(argc, argv); }
