// Appends the checksum trailer to the program file after it is linked; the program checks
// its own file against it at start.
#include "shell/crash/file_checksum.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: embed_checksum PROGRAM-FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    if (zavi::shell::crash::HasValidTrailer(content)) return 0;  // already there
    const std::string trailer = zavi::shell::crash::Trailer(content);
    std::ofstream out(argv[1], std::ios::binary | std::ios::app);
    out << trailer;
    return out.good() ? 0 : 1;
}
