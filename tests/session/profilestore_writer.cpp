// The second process of the concurrency test: profilestore_writer <path> <tag> <count>.
#include "tests/session/storewriter.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    return WriteConcurrently(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                             std::atoi(argv[3]))
               ? 0
               : 1;
}
