#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// Runs the built program as a user does from a shell, in a scratch data folder of its own.
struct ProgramRun {
    int status = -1;
    std::string out, err;

    // `args` and `environment` ("NAME=value ..." put before the program, or "env -u NAME ...") are
    // already shell-quoted where needed.
    static ProgramRun Of(const std::string& args, const std::string& environment = "") {
        return OfProgram(LEXIGRID_EXECUTABLE, args, environment);
    }

    // The same for another program file.
    static ProgramRun OfProgram(const std::string& program, const std::string& args,
                                const std::string& environment = "") {
        namespace fs = std::filesystem;
        static int runs = 0;
        const fs::path dir =
            fs::temp_directory_path() / ("lexigrid-run-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        fs::create_directories(dir);
        const std::string command = "XDG_DATA_HOME='" + dir.string() + "' " + environment + " '" + program + "' " +
                                    args + " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() +
                                    "' </dev/null";
        ProgramRun r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(dir / "out");
        r.err = Slurp(dir / "err");
        fs::remove_all(dir);
        return r;
    }

    // `script` run by sh in an empty work folder of its own, "$L" standing for the program (the data
    // folder is beside the work folder). `files` lists the work folder after the run, one name a line.
    static ProgramRun OfScript(const std::string& script, std::string* files = nullptr) {
        namespace fs = std::filesystem;
        static int scripts = 0;
        const fs::path dir = fs::temp_directory_path() /
                             ("lexigrid-script-" + std::to_string(::getpid()) + "-" + std::to_string(++scripts));
        fs::remove_all(dir);
        fs::create_directories(dir / "work");
        std::ofstream(dir / "script.sh") << script;
        const std::string command = "cd '" + (dir / "work").string() +
                                    "' && L='" LEXIGRID_EXECUTABLE "' XDG_DATA_HOME='" + (dir / "data").string() +
                                    "' sh '" + (dir / "script.sh").string() + "' >'" + (dir / "out").string() +
                                    "' 2>'" + (dir / "err").string() + "' </dev/null";
        ProgramRun r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(dir / "out");
        r.err = Slurp(dir / "err");
        if (files) {
            std::set<std::string> names;
            for (const auto& e : fs::directory_iterator(dir / "work")) names.insert(e.path().filename().string());
            files->clear();
            for (const auto& n : names) *files += n + "\n";
        }
        fs::remove_all(dir);
        return r;
    }

    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
