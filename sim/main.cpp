#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    std::puts("usage: veltrix-sim [--link PATH] [--id N] [--max-code N] [--max-data N] [--no-handshake] [--pace]");
    return argc > 1 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
}
