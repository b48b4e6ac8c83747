/*
 * Entry point: passes arguments and standard streams to TunnexMain, returning its result.
 */
#include <iostream>

#include "CommandLine.h"

int main(int argc, char** argv) {
    return tunnex::TunnexMain(argc, argv, std::cout, std::cerr);
}
