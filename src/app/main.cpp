// lexigrid-full: every command.
#include "app/Program.h"

int main(int argc, char** argv) { return lexigrid::Program::Run(argc, argv); }
