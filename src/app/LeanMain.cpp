// lexigrid: the commands that need no window, network or database run here; every other command line
// goes to the full program.
#include "app/FullProgram.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    if (!lexigrid::Program::RunsHere(argc, argv)) return lexigrid::FullProgram::Exec(argv);
    return lexigrid::Program::Run(argc, argv);
}
