#pragma once
// A program started as a child whose standard input and output are pipes of
// ours: what a test or benchmark writes to in reaches the child's stdin, what
// the child writes to stdout comes out of out.
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

struct TPipedChild {
    pid_t pid = -1;
    int in = -1;  // our end of the child's standard input
    int out = -1; // our end of the child's standard output
};

// Starts program with the arguments; a write to a child that has gone fails
// instead of ending the caller (SIGPIPE is ignored).
inline TPipedChild StartPipedChild(const std::string &program, std::vector<std::string> arguments = {})
{
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
        throw std::runtime_error("pipe");
    TPipedChild child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    child.in = toChild[1];
    child.out = fromChild[0];
    return child;
}
