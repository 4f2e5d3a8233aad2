#pragma once

#include "engine.h"

#include <string>
#include <vector>

// The bundle description for the folder `dirName` beside the program, with the entry arguments.
engine::BundleDescription describeBundle(const QString &dirName, std::vector<std::string> entryArguments);

// The arguments after the program name, in order; one that is not valid UTF-8 becomes an empty
// string in its place.
std::vector<std::string> entryArgumentsFrom(int argc, const char *const *argv);
