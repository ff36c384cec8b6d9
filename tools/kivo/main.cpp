#include "player/ffmpeg_ptr.h"
#include "tools/kivo/command_line.h"
#include "tools/kivo/commands.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kHelp = "usage: kivo COMMAND [ARGS]\n"
                              "  scan FOLDER [--json] [--lang N]\n"
                              "  annotations RECORDING --duration SECONDS [--memo TEXT]\n"
                              "              [--add-bookmark S]... [--remove-bookmark S]... "
                              "[--json]\n"
                              "  setup show FOLDER [--json]\n"
                              "  setup set FOLDER KEY=VALUE... [--summer-time]\n"
                              "        (saves as the setup window does: setup.xml, and time.cfg\n"
                              "         written or deleted by sysTimeEnable)\n"
                              "  clock FOLDER --time \"HH : MM : SS\" | --off\n"
                              "  drivedata RECORDING [--json]\n"
                              "  export RECORDING|FOLDER --format gpx|csv [--output FILE]\n";

} // namespace

int main(int argc, char** argv) {
    using namespace kivo::cli;
    av_log_set_level(AV_LOG_ERROR);
    if (argc < 2) {
        std::cerr << kHelp;
        return kExitUsage;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "scan") {
        return scanCommand(args, std::cout, std::cerr);
    }
    if (command == "annotations") {
        return annotationsCommand(args, std::cout, std::cerr);
    }
    if (command == "setup") {
        return setupCommand(args, std::cout, std::cerr);
    }
    if (command == "clock") {
        return clockCommand(args, std::cout, std::cerr);
    }
    if (command == "drivedata") {
        return drivedataCommand(args, std::cout, std::cerr);
    }
    if (command == "export") {
        return exportCommand(args, std::cout, std::cerr);
    }
    if (command == "--help" || command == "help") {
        std::cout << kHelp;
        return kExitOk;
    }
    std::cerr << "kivo: unknown command " << command << "\n" << kHelp;
    return kExitUsage;
}
