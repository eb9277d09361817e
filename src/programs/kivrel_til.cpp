// kivrel-til: tile sets on the command line. Its commands, their options and help are one
// table in tiltool (tiltool/command_table.h), which also reads the command line and does the
// work; here the program only prepares the process for it.
#include "platform/dos.h"
#include "tileset/set_versions.h"
#include "tiltool/command_line.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) then fails a write with EFBIG, which is reported, and the
    // temporary file is removed, instead of the signal ending the program half way.
    std::signal(SIGXFSZ, SIG_IGN);
    // What a command replaces in a set is kept as a version in the user's state directory.
    kivrel::KeepSetVersionsIn(kivrel::HostStateDirectory());
    return kivrel::RunTilCommandLine(argc, argv);
}
