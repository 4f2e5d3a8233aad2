/*
 * Gives a windowed program its console streams and its command line as UTF-8. Arguments flow from
 * the system's wide command line through CommandLineArguments, which splits it, to WideToUtf8,
 * which converts each piece in two passes: one to measure, one to fill.
 */
#include "utils.h"

#include "engine_library.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void CreateAndAttachConsole()
{
    // The tests run in order, and AllocConsole is tried only under a debugger when no parent
    // console could be attached.
    if (::AttachConsole(ATTACH_PARENT_PROCESS) || !::IsDebuggerPresent() || !::AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    ZelvoDesktopResyncOutputStreams();
}

std::vector<std::string> CommandLineArguments(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **argv = ::CommandLineToArgvW(commandLine, &count);
    if (!argv)
        return arguments;
    // Index 0 is the program name. An argument that cannot be converted stays as an empty string,
    // so later positions do not shift.
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(argv[i]));
    ::LocalFree(argv);
    return arguments;
}

std::vector<std::string> GetCommandLineArguments()
{
    return CommandLineArguments(::GetCommandLineW());
}

std::string WideToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // The measured size includes the terminating null: "é" measures 3 and leaves a length of 2. A
    // failed call measures 0, which gives -1 and an empty result.
    const int length = size - 1;
    if (length <= 0)
        return {};
    std::string utf8(length, '\0');
    // The explicit input length leaves the terminator out, so the output fills the string exactly.
    const int converted = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, int(wcslen(text)), utf8.data(),
                                                length, nullptr, nullptr);
    if (converted == 0)
        return {};
    return utf8;
}
