// The plainest programs that write the walk's points as the export's text: a header line and one
// line "x;y;" a point, each number with 15 significant digits, to standard output. They are the
// baselines of the export row of bench/compare-peers.
//
//   walk_text printf PREFIX.bin     fprintf("%.15g;%.15g;\r\n") of every point
//   walk_text to_chars PREFIX.bin   std::to_chars(general, 15) into a 1 MiB buffer, one write()
//                                   a buffer
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

bool WriteAll(const char* Data, std::size_t Size) {
    while (Size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, Data, Size);
        if (n <= 0)
            return false;
        Data += n;
        Size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "printf") != 0 && std::strcmp(argv[1], "to_chars") != 0)) {
        std::fprintf(stderr, "usage: walk_text printf|to_chars PREFIX.bin\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> pairs(bytes.size() / sizeof(double));
    std::memcpy(pairs.data(), bytes.data(), pairs.size() * sizeof(double));
    bytes = {};
    const char header[] = "walk_X;walk_Y;\r\n";
    if (std::strcmp(argv[1], "printf") == 0) {
        std::fputs(header, stdout);
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
            std::fprintf(stdout, "%.15g;%.15g;\r\n", pairs[i], pairs[i + 1]);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::vector<char> piece((std::size_t{1} << 20) + 128);
    char* const begin = piece.data();
    char* const end = begin + piece.size();
    std::memcpy(begin, header, sizeof header - 1);
    char* at = begin + sizeof header - 1;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        at = std::to_chars(at, end, pairs[i], std::chars_format::general, 15).ptr;
        *at++ = ';';
        at = std::to_chars(at, end, pairs[i + 1], std::chars_format::general, 15).ptr;
        std::memcpy(at, ";\r\n", 3);
        at += 3;
        if (static_cast<std::size_t>(at - begin) >= std::size_t{1} << 20) {
            if (!WriteAll(begin, static_cast<std::size_t>(at - begin)))
                return 1;
            at = begin;
        }
    }
    return WriteAll(begin, static_cast<std::size_t>(at - begin)) ? 0 : 1;
}
