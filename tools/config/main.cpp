#include "tools/config/ConfigCipher.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

constexpr int kUsageStatus = 2;

int fail(const std::string& message) {
    std::cerr << "velm-config: " << message << '\n';
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv) {
    enum Argument { Command = 1, Input, Output, Count };
    const std::string command = argc == Count ? argv[Command] : "";
    if (command != "encipher" && command != "decipher") {
        std::cerr << "usage: velm-config encipher config.xml config.enc\n"
                     "       velm-config decipher config.enc config.xml\n";
        return kUsageStatus;
    }

    std::ifstream input(argv[Input], std::ios::binary);
    if (!input || std::filesystem::is_directory(argv[Input])) {
        return fail(std::string("cannot read ") + argv[Input]);
    }
    const std::string bytes(std::istreambuf_iterator<char>(input), {});
    const auto result = command == "encipher" ? ConfigCipher::encipher(bytes) : ConfigCipher::decipher(bytes);
    if (!result) {
        return fail(std::string(argv[Input]) + " is not a configuration enciphered with this build's key");
    }
    std::ofstream output(argv[Output], std::ios::binary);
    return (output << *result).flush() ? EXIT_SUCCESS : fail(std::string("cannot write ") + argv[Output]);
}
