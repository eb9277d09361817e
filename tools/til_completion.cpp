// Build-time writer of kivrel-til's bash completion: the script given, its marks filled from
// the command table (tiltool/completion.h).
#include "tiltool/completion.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: kivrel_til_completion SCRIPT.in SCRIPT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream script;
    script << in.rdbuf();
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::string problem;
    const std::string filled = kivrel::TilBashCompletion(script.str(), problem);
    if (!problem.empty()) {
        std::cerr << argv[1] << ": " << problem << '\n';
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << filled;
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
