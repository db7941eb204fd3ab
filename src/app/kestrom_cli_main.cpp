#include <cstdio>

int main() {
    std::puts("kestrom-cli");
    return 0;
}
