// Stands in for an editor in the launcher's tests: writes its arguments, each followed by a NUL
// byte, to the file that DORVIN_RECORD_FILE names (complete or not at all).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    const char* target = std::getenv("DORVIN_RECORD_FILE");
    if (!target || !*target)
        return 2;
    const std::string partial = std::string(target) + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg(argv[i]);
        std::fwrite(arg.data(), 1, arg.size() + 1, out);
    }
    if (std::fclose(out) != 0)
        return 4;
    return std::rename(partial.c_str(), target) == 0 ? 0 : 5;
}
