#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Signals.h"

int main(int argc, char** argv) {
    // Standard output keeps its own buffer; the program flushes where a reader needs the lines.
    std::ios::sync_with_stdio(false);
    ombrivel::installStopHandlers();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return ombrivel::runMain(args, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
}
