#pragma once
#include <string>
#include <vector>

#include "RecordsServer.h"

namespace records {

struct ParsedCommandLine {
    ServerOptions options;
    bool showHelp = false;
    bool showVersion = false;
    std::string error;  // a usage error, naming the option at fault
};

// The flags of emberkeep-records. Both "--opt VALUE" and "--opt=VALUE" work.
class CommandLine {
public:
    static ParsedCommandLine Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace records
