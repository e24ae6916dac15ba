// hash-access-code: makes the values of AccessCodes.ini. Reads one access code per line from
// standard input (the line feed ends a code; every other character, blanks included, is part of
// it) and writes one "pbkdf2-sha256:..." value per code, each with its own random salt.
//
//     hash-access-code [--iterations N] < codes
#include "machines/AccessLock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    int iterations = accesscode::kDefaultIterations;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc) {
            iterations = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: hash-access-code [--iterations N] < codes\n");
            return 2;
        }
    }
    if (iterations < accesscode::kMinIterations || iterations > accesscode::kMaxIterations) {
        std::fprintf(stderr, "hash-access-code: iterations must lie in %d..%d\n", accesscode::kMinIterations,
                     accesscode::kMaxIterations);
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString code = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        std::fill(line.begin(), line.end(), '\0');
        std::printf("%s\n", accesscode::MakeHashEntry(code, iterations).toLatin1().constData());
    }
    return 0;
}
