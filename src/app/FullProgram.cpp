#include "app/FullProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "engine/base/ProgramFolders.h"

namespace lexigrid {

std::filesystem::path FullProgram::Path() {
    const auto self = engine::ProgramFolders::Executable();
    return self.empty() ? std::filesystem::path() : self.parent_path() / kFileName;
}

int FullProgram::Exec(char** argv) {
    const auto path = Path();
    if (path.empty()) {
        std::cerr << "lexigrid: cannot find " << kFileName << ": the program's own file is unknown\n";
        return 127;
    }
    ::execv(path.c_str(), argv);
    const int error = errno;
    // The shell's statuses: 127 for a program that is not there, 126 for one that cannot be run.
    std::cerr << "lexigrid: cannot start " << path.string() << ": " << std::strerror(error) << "\n";
    return error == ENOENT ? 127 : 126;
}

}  // namespace lexigrid
