#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kivo::cli {

// Each command takes the arguments after its name and answers an exit code.
int scanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int annotationsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int setupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int clockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int drivedataCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kivo::cli
