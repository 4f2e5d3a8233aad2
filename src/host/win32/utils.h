#pragma once

#include <string>
#include <vector>

// Attaches to the parent's console; under a debugger with none, opens one for both streams.
void CreateAndAttachConsole();

// The arguments after the program name, UTF-8, in order.
std::vector<std::string> GetCommandLineArguments();
std::vector<std::string> CommandLineArguments(const wchar_t *commandLine);

// Empty for null input or text that is not valid UTF-16.
std::string WideToUtf8(const wchar_t *text);
