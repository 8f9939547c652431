// Host side of yomix-tool: arguments and streams are bytes as they come.
#ifndef _WIN32

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tool/tool_streams.h"

// Moves bytes between the standard streams and strings with plain read and write, looping until
// end of input or until all is written. A call interrupted by a signal is repeated; other errors
// end the loop with false.
bool ReadStandardInput(std::string& bytes) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

bool WriteStandardStream(ToolStream stream, std::string_view bytes, bool /*utf8*/) {
    int fd = stream == ToolStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the bytes; the rest goes out next time round.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

int main(int argc, char** argv) {
    // With argc 0 the range is empty instead of starting past its end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunTool(args, ToolPlatform{});
}

#endif
